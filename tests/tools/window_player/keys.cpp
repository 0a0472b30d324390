#include "keys.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Fixed arguments only, no shell: every word comes from this program.
bool RunXdotool(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SendKeys(unsigned long window, const std::vector<std::string>& keys) {
  std::vector<std::string> words = {"xdotool", "key", "--window", std::to_string(window),
                                    "--delay", "30"};
  words.insert(words.end(), keys.begin(), keys.end());
  return RunXdotool(words);
}

bool ReleaseKey(const std::string& key) {
  return RunXdotool({"xdotool", "keyup", key});
}

bool ClickAt(int rootX, int rootY, int button) {
  // The server takes the move and the click in order, so the click lands
  // where the pointer went. (--sync would wait out a pointer already there.)
  return RunXdotool({"xdotool", "mousemove", std::to_string(rootX), std::to_string(rootY), "click",
                     std::to_string(button)});
}

bool ResizeWindow(unsigned long window, int width, int height) {
  return RunXdotool({"xdotool", "windowsize", std::to_string(window), std::to_string(width),
                     std::to_string(height)});
}
