#include "results/results_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "pc/host.h"
#include "results/results_file_system.h"

namespace {

// The new table is written under the file's own name, a dot and six
// characters, in the same directory so that the rename stays within one file
// system.
constexpr int kTempSuffixLength = 6;
constexpr int kTempAttempts = 100;
// A save holds the lock for milliseconds (a slow disk's flush, a second or
// so); one that waits this long waits for something that is not a save.
constexpr std::int64_t kLockWaitUs = 5'000'000;
constexpr std::uint16_t kLockPollMs = 20;
static_assert(kTempSuffixLength + 2 <= 8, "the temporary name must fit beside the path");

char resultsPath[kResultsPathMax] = "DURIX.RES";

// The directory that holds the file, for syncing the rename.
void DirectoryOf(const char* path, char* out) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::strcpy(out, ".");
  } else if (slash == path) {
    std::strcpy(out, "/");
  } else {
    const std::size_t length = static_cast<std::size_t>(slash - path);
    std::memcpy(out, path, length);
    out[length] = '\0';
  }
}

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The six characters of a new file's name: letters and digits, with at least
// one capital, one small letter and one digit, so that a name such as
// "DURIX.RES.backup" is never taken for a save's leftover.
bool IsTempSuffix(const char* suffix) {
  bool upper = false, lower = false, digit = false;
  for (int i = 0; i < kTempSuffixLength; ++i) {
    const char c = suffix[i];
    if (!IsUpper(c) && !IsLower(c) && !IsDigit(c)) return false;
    upper = upper || IsUpper(c);
    lower = lower || IsLower(c);
    digit = digit || IsDigit(c);
  }
  return suffix[kTempSuffixLength] == '\0' && upper && lower && digit;
}

// Plenty of names to try; these are not the game's random numbers, whose
// sequence must not be disturbed.
void FillTempSuffix(char* suffix) {
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state = (static_cast<std::uint64_t>(getpid()) << 32) ^
            static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
            static_cast<std::uint64_t>(now.tv_nsec) ^ 0x9E3779B97F4A7C15u;
  }
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  suffix[kTempSuffixLength] = '\0';
  do {
    state += 0x9E3779B97F4A7C15u;  // splitmix64
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    for (int i = 0; i < kTempSuffixLength; ++i) {
      suffix[i] = kLetters[z % (sizeof kLetters - 1)];
      z /= sizeof kLetters - 1;
    }
  } while (!IsTempSuffix(suffix));
}

// The longest name the table's directory allows.
long NameMax(const char* target) {
  char directory[kResultsPathMax];
  DirectoryOf(target, directory);
  const long limit = pathconf(directory, _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

// A new file that nobody else has, beside the table: created exclusively,
// never through a link, readable by its owner alone until it takes over the
// table's owner and permissions. Its name is the table's, cut where the name
// and the suffix would not fit the directory's limit.
int CreateTempFile(ResultsFileSystem& fs, const char* target, char* name) {
  const std::size_t length = std::strlen(target);
  const char* slash = std::strrchr(target, '/');
  const std::size_t base = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
  const std::size_t room = static_cast<std::size_t>(NameMax(target)) - 1 - kTempSuffixLength;
  const std::size_t kept = length - base > room ? base + room : length;
  std::memcpy(name, target, kept);
  name[kept] = '.';
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    FillTempSuffix(name + kept + 1);
    const int fd =
        fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A save ended outright (SIGKILL, a power cut) leaves its new file behind.
// Under the table's lock no other save is writing one, so a file beside the
// table named by the save's own pattern is such a leftover: removed when it
// is a regular file of the player's, no larger than a table. A name cut to
// fit the directory's limit is never swept: it could be another table's.
void RemoveStaleTemporaries(ResultsFileSystem& fs, const char* target) {
  const char* slash = std::strrchr(target, '/');
  const char* base = slash == nullptr ? target : slash + 1;
  const std::size_t baseLength = std::strlen(base);
  const std::size_t nameLength = baseLength + 1 + kTempSuffixLength;
  if (static_cast<long>(nameLength) > NameMax(target)) return;
  char directory[kResultsPathMax];
  DirectoryOf(target, directory);
  DIR* dir = opendir(directory);
  if (dir == nullptr) return;
  const uid_t me = fs.Geteuid();
  const std::size_t prefix = static_cast<std::size_t>(base - target);
  char path[kResultsPathMax];
  std::memcpy(path, target, prefix);
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strlen(name) != nameLength || std::strncmp(name, base, baseLength) != 0 ||
        name[baseLength] != '.' || !IsTempSuffix(name + baseLength + 1)) {
      continue;
    }
    std::memcpy(path + prefix, name, nameLength + 1);
    struct stat info {};
    if (fs.Lstat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == me &&
        info.st_size <= kResultsMaxBytes) {
      fs.Unlink(path);
    }
  }
  closedir(dir);
}

bool WriteAll(ResultsFileSystem& fs, int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = fs.Write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {  // no progress: as good as a full disk
      errno = ENOSPC;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool Sync(ResultsFileSystem& fs, int fd) {
  while (fs.Fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// After a close interrupted by a signal the descriptor is gone all the same.
bool CloseFile(ResultsFileSystem& fs, int fd) {
  return fs.Close(fd) == 0 || errno == EINTR;
}

// Makes the rename itself last. A directory that cannot be opened for reading,
// or a file system that does not sync directories, leaves nothing to do.
bool SyncDirectory(ResultsFileSystem& fs, const char* target) {
  char directory[kResultsPathMax];
  DirectoryOf(target, directory);
  const int dir = fs.Open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) return true;
  const bool synced = Sync(fs, dir);
  const int syncError = errno;
  fs.Close(dir);
  return synced || syncError == EINVAL || syncError == ENOTSUP;
}

// Reads up to size bytes; failed tells whether a read error ended it early.
std::size_t ReadUpTo(ResultsFileSystem& fs, int fd, std::uint8_t* bytes, std::size_t size,
                     bool* failed = nullptr) {
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = fs.Read(fd, bytes + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && failed != nullptr) *failed = true;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// Whether a link may be followed: only the player's own. Root too follows no
// link it did not lay: whoever may write a directory root plays in could
// otherwise aim its save at any file (the kernel's rule for shared
// directories covers sticky ones alone, and the game resolves links itself).
bool MayFollow(const struct stat& link, uid_t me) {
  return link.st_uid == me;
}

// Whether the open file may be taken for the table. A file named like the
// table is the table, damaged or not: the game's own rule. One reached through
// a link must be able to be a table (a regular file of whole records, ten at
// most; empty is fine) and, for anyone but root, the player's own: a link is
// no way to have another file read as names or cut to a table.
bool MayBeTheTable(const struct stat& file, bool followed, uid_t me) {
  if (!followed) return true;
  return S_ISREG(file.st_mode) && file.st_size <= kResultsMaxBytes &&
         file.st_size % kRecordSize == 0 && (me == 0 || file.st_uid == me);
}

// The file the table lives in: the name itself, or the file at the end of its
// symbolic links, each of them one that may be followed (see MayFollow). A
// link to nowhere is no table: nothing is made through it. followed tells
// whether a link was followed; the file itself is judged once it is open (see
// MayBeTheTable), opened without following a link, so that a link laid in its
// place meanwhile fails the save. target holds kResultsPathMax bytes.
bool ResolveTarget(ResultsFileSystem& fs, char* target, bool& followed) {
  constexpr int kMostLinks = 40;  // as the kernel allows
  const uid_t me = fs.Geteuid();
  std::strcpy(target, resultsPath);
  followed = false;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat link {};
    if (fs.Lstat(target, &link) != 0 || !S_ISLNK(link.st_mode)) {
      if (!followed) return true;  // a missing table is made where it is named
      struct stat file {};
      if (fs.Stat(target, &file) != 0) return false;
      // Saved beside the file itself, by the name it has in its directory.
      char resolved[PATH_MAX];
      if (realpath(target, resolved) == nullptr || std::strlen(resolved) > kResultsPathMax - 8) {
        return false;
      }
      std::strcpy(target, resolved);
      return true;
    }
    if (!MayFollow(link, me)) return false;
    char leads[kResultsPathMax];
    const ssize_t got = fs.Readlink(target, leads, sizeof leads - 1);
    if (got <= 0) return false;
    leads[got] = '\0';
    char next[kResultsPathMax];
    if (leads[0] == '/' || std::strchr(target, '/') == nullptr) {
      std::strcpy(next, leads);
    } else {
      // Relative to the link's own directory.
      char directory[kResultsPathMax];
      DirectoryOf(target, directory);
      if (std::strlen(directory) + 1 + static_cast<std::size_t>(got) > kResultsPathMax - 8) {
        return false;
      }
      std::strcpy(next, directory);
      std::strcat(next, "/");
      std::strcat(next, leads);
    }
    if (std::strlen(next) > kResultsPathMax - 8) return false;
    std::strcpy(target, next);
    followed = true;
  }
  return false;  // a loop of links
}

// Takes the file's lock, waiting for another copy's save at most until
// giveUpUs. Anyone who may read the table may hold its lock for ever; the
// player must not be held with it: the window is looked after meanwhile
// (closing it ends the program) and no signal is held.
bool TakeLock(ResultsFileSystem& fs, int fd, std::int64_t giveUpUs) {
  for (;;) {
    if (fs.Flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    if (fs.MonotonicUs() >= giveUpUs) return false;
    fs.Pause(kLockPollMs);
  }
}

// Opens the table for reading and writing and takes its lock. Another copy
// may replace the file while this one waits for the lock: then the lock is
// on a file that no longer has the name, and it is taken again on the new
// one. A missing file is made where it is named, never where a link led.
// Under the lock the open file is judged (see MayBeTheTable). -1 on failure;
// info describes the file.
int OpenLocked(ResultsFileSystem& fs, const char* target, bool followed, struct stat& info) {
  const std::int64_t giveUpUs = fs.MonotonicUs() + kLockWaitUs;
  const uid_t me = fs.Geteuid();
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    int fd = fs.Open(target, kFlags, 0);
    if (fd < 0 && errno == ENOENT && !followed) {
      fd = fs.Open(target, kFlags | O_CREAT | O_EXCL, 0666);
    }
    if (fd < 0) {
      if (errno == EEXIST) continue;  // made by another copy in between
      return -1;
    }
    if (!TakeLock(fs, fd, giveUpUs)) {
      const int error = errno;
      fs.Close(fd);
      errno = error;
      return -1;
    }
    struct stat named {};
    if (fs.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !MayBeTheTable(info, followed, me)) {
      fs.Close(fd);
      return -1;
    }
    if (fs.Lstat(target, &named) == 0 && named.st_dev == info.st_dev &&
        named.st_ino == info.st_ino) {
      return fd;
    }
    fs.Close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// kNoRoom: the disk (or the user's quota) has no room for a new file.
enum class Replaced { kDone, kFailed, kNotHere, kNoRoom };

bool IsNoRoom(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// Whether the new file carries exactly the old one's extended attributes (an
// access ACL is one): a new file gets only what its directory gives, and a
// table shared through an ACL must stay shared.
bool SameAttributes(ResultsFileSystem& fs, int oldFd, int newFd) {
  constexpr std::size_t kRoom = 4096;
  char oldNames[kRoom];
  char newNames[kRoom];
  const ssize_t oldSize = fs.Flistxattr(oldFd, oldNames, sizeof oldNames);
  const ssize_t newSize = fs.Flistxattr(newFd, newNames, sizeof newNames);
  if (oldSize < 0 || newSize < 0) {
    // A file system without them has none to lose.
    return oldSize < 0 && newSize < 0 && errno == ENOTSUP;
  }
  if (oldSize != newSize) return false;
  for (ssize_t at = 0; at < oldSize; at += static_cast<ssize_t>(std::strlen(oldNames + at)) + 1) {
    const char* name = oldNames + at;
    char oldValue[kRoom];
    char newValue[kRoom];
    const ssize_t oldLength = fs.Fgetxattr(oldFd, name, oldValue, sizeof oldValue);
    const ssize_t newLength = fs.Fgetxattr(newFd, name, newValue, sizeof newValue);
    if (oldLength < 0 || oldLength != newLength ||
        std::memcmp(oldValue, newValue, static_cast<std::size_t>(oldLength)) != 0) {
      return false;
    }
  }
  return true;
}

// The new table through a new file renamed over the old, where the new file
// keeps everything the old one had: its owner, group and permissions (a table
// that someone else owns or shares through its group must stay theirs), its
// extended attributes, and its other names (a hard link must go on sharing).
Replaced ReplaceTable(ResultsFileSystem& fs, const char* target, int oldFd, const struct stat& old,
                      const std::uint8_t* bytes, std::size_t size) {
  if (old.st_nlink > 1) return Replaced::kNotHere;
  char tempName[kResultsPathMax];
  const int fd = CreateTempFile(fs, target, tempName);
  if (fd < 0) {
    // A directory the player may not write: the file itself may still be.
    // A name the directory cannot take (its limit unknown) is no reason either.
    if (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG) return Replaced::kNotHere;
    return IsNoRoom(errno) ? Replaced::kNoRoom : Replaced::kFailed;
  }
  // Giving a file its own owner and group again changes nothing and is
  // always allowed.
  const bool kept = fs.Fchown(fd, old.st_uid, old.st_gid) == 0 &&
                    fs.Fchmod(fd, old.st_mode & 07777) == 0 && SameAttributes(fs, oldFd, fd);
  if (!kept) {
    fs.Close(fd);
    fs.Unlink(tempName);
    return Replaced::kNotHere;
  }
  bool saved = WriteAll(fs, fd, bytes, size) && Sync(fs, fd);
  int error = errno;
  if (!CloseFile(fs, fd) && saved) {
    saved = false;
    error = errno;
  }
  if (!saved) {
    fs.Unlink(tempName);
    return IsNoRoom(error) ? Replaced::kNoRoom : Replaced::kFailed;
  }
  // The rename replaces the name's file without writing through it.
  if (fs.Rename(tempName, target) != 0) {
    error = errno;
    fs.Unlink(tempName);
    // A sticky directory keeps others' files from being replaced.
    return error == EACCES || error == EPERM ? Replaced::kNotHere : Replaced::kFailed;
  }
  return SyncDirectory(fs, target) ? Replaced::kDone : Replaced::kFailed;
}

// The game's own way: the whole table in one write over the old, the rest cut.
bool WriteInPlace(ResultsFileSystem& fs, int fd, const std::uint8_t* bytes, std::size_t size) {
  return fs.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fs, fd, bytes, size) &&
         fs.Ftruncate(fd, static_cast<off_t>(size)) == 0 && Sync(fs, fd);
}

// Holds the signals that end a program unless it handles them (SIGINT,
// SIGTERM, SIGHUP, SIGUSR1, SIGALRM and the others; not the faults, which
// come from the program itself) for the length of a save, for every thread of
// the program (the audio thread would otherwise take them), and delivers
// those that came once the save is over, the first first. Interrupted calls
// go on where they can.
class HeldSignals {
 public:
  HeldSignals() {
    struct sigaction hold {};
    hold.sa_handler = Note;
    hold.sa_flags = SA_RESTART;
    sigemptyset(&hold.sa_mask);
    count = 0;
    firstArrived = 0;
    for (const int signal : kNamed) Hold(signal, hold);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Hold(signal, hold);
#endif
  }
  ~HeldSignals() {
    const int held = count.load();
    for (int i = 0; i < held; ++i) sigaction(signals[i], &previous[i], nullptr);
    const int first = firstArrived.exchange(0);
    if (first != 0) raise(first);
    for (int i = 0; i < held; ++i) {
      if (arrived[i].exchange(false) && signals[i] != first) raise(signals[i]);
    }
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  static constexpr int kNamed[] = {
      SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
      SIGALRM,   SIGPIPE, SIGPROF, SIGXCPU, SIGXFSZ, SIGVTALRM,
#ifdef SIGPOLL
      SIGPOLL,
#endif
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  static constexpr int kMost = 96;

  void Hold(int signal, const struct sigaction& hold) {
    const int at = count.load();
    if (at == kMost) return;
    signals[at] = signal;
    arrived[at] = false;
    count = at + 1;  // before the handler is in place: it looks the signal up
    if (sigaction(signal, &hold, &previous[at]) != 0) count = at;
  }
  // Any thread may take a signal: lock-free atomics are safe in a handler.
  static void Note(int signal) {
    const int held = count.load();
    for (int i = 0; i < held; ++i) {
      if (signals[i] == signal) arrived[i] = true;
    }
    int none = 0;
    firstArrived.compare_exchange_strong(none, signal);
  }
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
  static inline int signals[kMost];
  static inline std::atomic<bool> arrived[kMost];
  static inline std::atomic<int> count = 0;
  static inline std::atomic<int> firstArrived = 0;
  struct sigaction previous[kMost];
};

// Under the lock: the table as the file holds it now with the result entered
// (or exactly the table given), written back.
bool SaveLocked(const TopTenTable* exact, const ResultEntry* entered) {
  ResultsFileSystem& fs = CurrentResultsFileSystem();
  char target[kResultsPathMax];
  bool followed = false;
  if (!ResolveTarget(fs, target, followed)) return false;
  struct stat old {};
  const int fd = OpenLocked(fs, target, followed, old);
  if (fd < 0) return false;
  RemoveStaleTemporaries(fs, target);

  TopTenTable table;
  if (exact != nullptr) {
    table = *exact;
  } else {
    // A table that cannot be read whole is not written over.
    std::uint8_t current[kResultsMaxBytes];
    bool failed = false;
    const std::size_t size = ReadUpTo(fs, fd, current, sizeof current, &failed);
    if (failed) {
      fs.Close(fd);
      return false;
    }
    ParseResults(current, size, table);
    if (entered != nullptr && EarnsPlace(table, entered->score)) {
      EnterResult(table, entered->score, entered->name, entered->nameLength);
    }
  }
  std::uint8_t bytes[kResultsMaxBytes];
  const std::size_t size = FormatResults(table, bytes);

  // Signals wait for the writing alone, so that they leave no temporary file
  // and no half-written table behind; the wait for the lock is not held up.
  HeldSignals held;
  Replaced replaced = ReplaceTable(fs, target, fd, old, bytes, size);
  // Without room for a new file the old one's own blocks still take the table.
  const bool fits = static_cast<std::uint64_t>(old.st_blocks) * 512 >= size;
  if (replaced == Replaced::kNotHere || (replaced == Replaced::kNoRoom && fits)) {
    replaced = WriteInPlace(fs, fd, bytes, size) ? Replaced::kDone : Replaced::kFailed;
  }
  // Closing lets go of the lock.
  const bool closed = CloseFile(fs, fd);
  const bool saved = replaced == Replaced::kDone && closed;
  // Tools that only save a table have no host.
  if (saved && HasHost()) CurrentHost().FileWritten(target);
  return saved;
}

}  // namespace

bool SetResultsPath(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length == 0 || length > kResultsPathMax - 8) return false;
  std::memcpy(resultsPath, path, length + 1);
  return true;
}

const char* ResultsPath() {
  return resultsPath;
}

void ParseResults(const std::uint8_t* bytes, std::size_t size, TopTenTable& table) {
  ClearTopTen(table);
  while (table.count < kTopTenSize &&
         size >= static_cast<std::size_t>(table.count + 1) * kRecordSize) {
    const std::uint8_t* record = bytes + static_cast<std::size_t>(table.count) * kRecordSize;
    ResultEntry& entry = table.entries[table.count];
    entry.nameLength = record[0] > kNameLength ? kNameLength : record[0];
    std::memcpy(entry.name, record + 1, kNameLength);
    entry.score = static_cast<std::int16_t>(record[9] | (record[10] << 8));
    ++table.count;
  }
}

std::size_t FormatResults(const TopTenTable& table, std::uint8_t* out) {
  const int count = table.count < 0 ? 0 : (table.count > kTopTenSize ? kTopTenSize : table.count);
  for (int p = 0; p < count; ++p) {
    const ResultEntry& entry = table.entries[p];
    std::uint8_t* record = out + static_cast<std::size_t>(p) * kRecordSize;
    record[0] = entry.nameLength > kNameLength ? kNameLength : entry.nameLength;
    std::memcpy(record + 1, entry.name, kNameLength);
    const auto score = static_cast<std::uint16_t>(entry.score);
    record[9] = static_cast<std::uint8_t>(score & 0xFF);
    record[10] = static_cast<std::uint8_t>(score >> 8);
  }
  return static_cast<std::size_t>(count) * kRecordSize;
}

namespace {

bool inMemory = false;
const TopTenTable* memoryReadings = nullptr;
int memoryReadingsLeft = 0;
TopTenTable memoryTable;
ResultsReadListener readListener = nullptr;

bool LoadFromFile(TopTenTable& table);

}  // namespace

void KeepResultsInMemory(const TopTenTable* tables, int count) {
  inMemory = true;
  memoryReadings = tables;
  memoryReadingsLeft = tables != nullptr ? count : 0;
  ClearTopTen(memoryTable);
}

void KeepResultsInFile() {
  inMemory = false;
  memoryReadings = nullptr;
  memoryReadingsLeft = 0;
}

void SetResultsReadListener(ResultsReadListener listener) {
  readListener = listener;
}

bool LoadResults(TopTenTable& table) {
  if (inMemory) {
    if (memoryReadingsLeft > 0) {
      const TopTenTable& reading = *memoryReadings++;
      --memoryReadingsLeft;
      bool same = reading.count == memoryTable.count;
      for (int i = 0; same && i < reading.count; ++i)
        same = reading.entries[i].score == memoryTable.entries[i].score;
      if (!same) memoryTable = reading;
    }
    table = memoryTable;
    return true;
  }
  if (!LoadFromFile(table)) return false;
  if (readListener != nullptr) readListener(table);
  return true;
}

namespace {

bool LoadFromFile(TopTenTable& table) {
  ClearTopTen(table);
  ResultsFileSystem& fs = CurrentResultsFileSystem();
  char target[kResultsPathMax];
  bool followed = false;
  if (!ResolveTarget(fs, target, followed)) return false;
  // Opened for writing too: a table the player may not write stops the
  // program before the table rather than after the name. Non-blocking so
  // that a pipe under the name cannot hang the game.
  constexpr int kOpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  // Twice: another run may create the file between the two calls.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = fs.Open(target, kOpenFlags, 0);
    if (fd >= 0) {
      // What the save would refuse is not shown either.
      struct stat info {};
      if (followed && (fs.Fstat(fd, &info) != 0 || !MayBeTheTable(info, true, fs.Geteuid()))) {
        fs.Close(fd);
        return false;
      }
      std::uint8_t bytes[kResultsMaxBytes];
      // A read error ends it: what came so far is the table on the screen.
      const std::size_t size = ReadUpTo(fs, fd, bytes, sizeof bytes);
      fs.Close(fd);  // nothing was written through it: nothing to lose
      ParseResults(bytes, size, table);
      return true;
    }
    if (errno != ENOENT || followed) return false;
    const int created =
        fs.Open(target, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (created >= 0) return CloseFile(fs, created);
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool SaveResults(const ResultEntry* entered) {
  if (inMemory) {
    if (entered != nullptr && EarnsPlace(memoryTable, entered->score))
      EnterResult(memoryTable, entered->score, entered->name, entered->nameLength);
    return true;
  }
  return SaveLocked(nullptr, entered);
}

bool ReplaceResults(const TopTenTable& table) {
  return SaveLocked(&table, nullptr);
}
