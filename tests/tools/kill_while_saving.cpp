// Kills the save of the results table at random moments and checks that
// "DURIX.RES" then holds the old table or the new one, whole, never anything
// else. Each round saves from a child process that is sent a signal (SIGKILL
// unless --signal names another) a random time after it starts, somewhere
// across the length of a save; the save's length is measured first. Counts
// where the signals landed and how many temporary files they left behind. A
// signal the save can hold (USR1, ALRM, ...) must leave none; those SIGKILL
// leaves must be gone after the next save (the old table written back).
//
//   kill_while_saving [--rounds N] [--seconds S] [--dir DIR] [--signal NAME]
//
// Runs in a new directory under DIR (default: $TMPDIR or /tmp), removed at
// the end unless something went wrong. Exit 0 when every round passed.
//
//   kill_while_saving --watch DIR PID MAX_US
//
// For the real program (tests/window/kill_while_saving.sh): waits until a
// temporary of the table appears in DIR, then kills PID a random 0..MAX_US
// microseconds later. Prints the delay; exit 1 when PID ended first.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "results/results_file.h"
#include "results/top_ten_table.h"

namespace {

constexpr int kCalibrationRounds = 30;

std::int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

TopTenTable MakeTable(int count, std::int16_t firstScore, const char* name) {
  TopTenTable table;
  ClearTopTen(table);
  for (int i = 0; i < count; ++i) {
    EnterResult(table, static_cast<std::int16_t>(firstScore - 3 * i), name,
                static_cast<int>(std::strlen(name)));
  }
  return table;
}

std::string Bytes(const TopTenTable& table) {
  std::uint8_t bytes[kResultsMaxBytes];
  const std::size_t size = FormatResults(table, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The whole file; false when it cannot be read.
bool ReadFile(const char* path, std::string& content) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  content.clear();
  char buffer[256];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

// The name of a temporary the save makes: the table's name, a dot, six characters.
bool IsTemporary(const char* name) {
  const std::size_t prefix = std::strlen(kResultsFileName);
  return std::strlen(name) == prefix + 7 && std::strncmp(name, kResultsFileName, prefix) == 0 &&
         name[prefix] == '.';
}

// Names in the directory other than the table; temporaries are counted, and
// removed when remove is set.
struct Leftovers {
  int temporaries = 0;
  std::vector<std::string> others;
};

Leftovers Sweep(bool remove) {
  Leftovers found;
  DIR* dir = opendir(".");
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == kResultsFileName) continue;
    if (IsTemporary(name.c_str())) {
      ++found.temporaries;
      if (remove) unlink(name.c_str());
    } else {
      found.others.push_back(name);
    }
  }
  closedir(dir);
  return found;
}

struct Round {
  bool completed;        // the save ended before the signal
  std::int64_t savedNs;  // how long it took, when completed
};

struct SignalName {
  const char* name;
  int number;
};
constexpr SignalName kSignals[] = {
    {"KILL", SIGKILL}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"ALRM", SIGALRM},
    {"TERM", SIGTERM}, {"INT", SIGINT},   {"HUP", SIGHUP},   {"VTALRM", SIGVTALRM},
    {"PROF", SIGPROF}, {"PIPE", SIGPIPE}, {"QUIT", SIGQUIT},
};

// Saves table in a child and sends it the signal killAfterNs after it starts
// (never, when negative).
bool SaveInChild(const TopTenTable& table, std::int64_t killAfterNs, int signal, Round& round) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(ready[0]);
    const char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(3);
    _exit(ReplaceResults(table) ? 0 : 1);
  }
  close(ready[1]);
  char go = 0;
  const bool started = read(ready[0], &go, 1) == 1;
  close(ready[0]);
  const std::int64_t start = NowNs();
  if (started && killAfterNs >= 0) {
    // A busy wait: a sleep would land tens of microseconds late.
    while (NowNs() - start < killAfterNs) {
    }
    kill(child, signal);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  round.savedNs = NowNs() - start;
  round.completed = WIFEXITED(status);
  if (round.completed && WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "kill_while_saving: a save failed (status %d)\n", WEXITSTATUS(status));
    return false;
  }
  return started;
}

int Watch(const char* dir, pid_t pid, std::int64_t maxUs) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, dir, IN_CREATE) < 0) {
    std::perror("kill_while_saving: inotify");
    return 2;
  }
  std::printf("watching\n");
  std::fflush(stdout);
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 100) == 0) {
      if (kill(pid, 0) != 0) return 1;
      continue;
    }
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got <= 0) return 2;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && IsTemporary(event->name)) {
        std::mt19937_64 random(static_cast<std::uint64_t>(NowNs()));
        const std::int64_t delayNs =
            std::uniform_int_distribution<std::int64_t>(0, maxUs)(random) * 1000;
        const std::int64_t start = NowNs();
        while (NowNs() - start < delayNs) {
        }
        if (kill(pid, SIGKILL) != 0) return 1;
        std::printf("killed %.3f ms after %s appeared\n", delayNs / 1e6, event->name);
        return 0;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--watch") == 0) {
    return Watch(argv[2], static_cast<pid_t>(std::atol(argv[3])), std::atoll(argv[4]));
  }
  int rounds = 500;
  double seconds = 60;
  int signal = SIGKILL;
  const char* signalName = "KILL";
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || *base == '\0') base = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      base = argv[++i];
    } else if (std::strcmp(argv[i], "--signal") == 0 && i + 1 < argc) {
      signalName = argv[++i];
      signal = 0;
      for (const SignalName& known : kSignals) {
        if (std::strcmp(known.name, signalName) == 0) signal = known.number;
      }
      if (signal == 0) {
        std::fprintf(stderr, "kill_while_saving: unknown signal '%s'\n", signalName);
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: kill_while_saving [--rounds N] [--seconds S] [--dir DIR] "
                   "[--signal NAME]\n");
      return 2;
    }
  }
  std::string dir = std::string(base) + "/durix-kill.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) {
    std::perror("kill_while_saving: scratch directory");
    return 2;
  }

  // The two tables differ in length and in every record.
  const TopTenTable oldTable = MakeTable(5, 40, "OLD");
  const TopTenTable newTable = MakeTable(6, 50, "NEWER");
  const std::string oldBytes = Bytes(oldTable);
  const std::string newBytes = Bytes(newTable);

  // How long a whole save takes here, unkilled; no temporary may stay behind.
  std::vector<std::int64_t> lengths;
  for (int i = 0; i < kCalibrationRounds; ++i) {
    Round round{};
    if (!SaveInChild(newTable, -1, signal, round) || !round.completed) return 2;
    lengths.push_back(round.savedNs);
    const Leftovers left = Sweep(false);
    if (left.temporaries != 0 || !left.others.empty()) {
      std::fprintf(stderr, "FAIL: a completed save left files behind in %s\n", dir.c_str());
      return 1;
    }
  }
  std::sort(lengths.begin(), lengths.end());
  const std::int64_t median = lengths[lengths.size() / 2];
  const std::int64_t slow = lengths[lengths.size() * 9 / 10];
  // Kills from the start of the child's save to a little past a slow one.
  const std::int64_t window = slow + slow / 4;
  std::printf("a save takes %.3f ms (median of %d; 90 %% within %.3f ms); SIG%s within %.3f ms\n",
              median / 1e6, kCalibrationRounds, slow / 1e6, signalName, window / 1e6);
  // SIGKILL cannot be held: its leftovers are for the next save to sweep.
  const bool held = signal != SIGKILL;

  std::mt19937_64 random(static_cast<std::uint64_t>(NowNs()));
  std::uniform_int_distribution<std::int64_t> killAfter(0, window);
  int completed = 0, keptOld = 0, oldWithTemporary = 0, gotNew = 0, temporaries = 0;
  int played = 0;
  const std::int64_t endNs = NowNs() + static_cast<std::int64_t>(seconds * 1e9);
  for (; played < rounds && NowNs() < endNs; ++played) {
    if (!ReplaceResults(oldTable)) {
      std::perror("kill_while_saving: writing the old table");
      return 2;
    }
    if (Sweep(false).temporaries != 0) {
      std::fprintf(stderr, "FAIL: round %d: a save left the temporaries of a killed one in %s\n",
                   played, dir.c_str());
      return 1;
    }
    Round round{};
    if (!SaveInChild(newTable, killAfter(random), signal, round)) return 2;
    std::string content;
    if (!ReadFile(kResultsFileName, content)) {
      std::fprintf(stderr, "FAIL: round %d: no readable %s in %s\n", played, kResultsFileName,
                   dir.c_str());
      return 1;
    }
    const Leftovers left = Sweep(false);
    if (content != oldBytes && content != newBytes) {
      std::fprintf(stderr, "FAIL: round %d: %s holds %zu bytes, neither table, in %s\n", played,
                   kResultsFileName, content.size(), dir.c_str());
      return 1;
    }
    if (!left.others.empty()) {
      std::fprintf(stderr, "FAIL: round %d: unexpected file %s in %s\n", played,
                   left.others.front().c_str(), dir.c_str());
      return 1;
    }
    temporaries += left.temporaries;
    if (held && left.temporaries != 0) {
      std::fprintf(stderr, "FAIL: round %d: SIG%s during a save left a temporary in %s\n", played,
                   signalName, dir.c_str());
      return 1;
    }
    if (round.completed) {
      ++completed;
      if (content != newBytes || left.temporaries != 0) {
        std::fprintf(stderr, "FAIL: round %d: a completed save left %s old or a temporary\n",
                     played, kResultsFileName);
        return 1;
      }
    } else if (content == newBytes) {
      ++gotNew;
    } else if (left.temporaries > 0) {
      ++oldWithTemporary;
    } else {
      ++keptOld;
    }
  }
  if (held) {
    std::printf(
        "%d rounds: %d saves ended before SIG%s; ended by it: %d before the save wrote "
        "(old table), %d held until the save was over (new table); %d temporaries left "
        "behind in all\n",
        played, completed, signalName, keptOld, gotNew, temporaries);
  } else {
    std::printf(
        "%d rounds: %d saves ended before the kill; killed: %d before the new file, "
        "%d while writing it (old table kept, temporary left), %d after the rename "
        "(new table); %d temporaries left behind in all, each swept by the next save\n",
        played, completed, keptOld, oldWithTemporary, gotNew, temporaries);
  }
  std::printf("every round: %s held the old table or the new one\n", kResultsFileName);
  Sweep(true);
  unlink(kResultsFileName);
  if (chdir("..") == 0) rmdir(dir.c_str());
  return 0;
}
