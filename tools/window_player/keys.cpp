#include "keys.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

bool SendKeys(unsigned long window, const std::vector<std::string>& keys) {
  // Fixed arguments only, no shell: key names come from this program.
  std::vector<std::string> words = {"xdotool", "key", "--window", std::to_string(window),
                                    "--delay", "30"};
  words.insert(words.end(), keys.begin(), keys.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
