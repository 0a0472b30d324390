#include "results/results_file.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "results/results_file_system.h"

namespace {

// The new table is written under the file's own name, a dot and six
// characters, in the same directory so that the rename stays within one file
// system.
constexpr int kTempSuffixLength = 6;
constexpr int kTempAttempts = 100;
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
  state += 0x9E3779B97F4A7C15u;  // splitmix64
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  for (int i = 0; i < kTempSuffixLength; ++i) {
    suffix[i] = kLetters[z % (sizeof kLetters - 1)];
    z /= sizeof kLetters - 1;
  }
  suffix[kTempSuffixLength] = '\0';
}

// A new file that nobody else has: created exclusively, never through a link.
// Its mode is that of any new file of the user (0666 less the umask).
int CreateTempFile(ResultsFileSystem& fs, char* name) {
  const std::size_t length = std::strlen(resultsPath);
  std::memcpy(name, resultsPath, length);
  name[length] = '.';
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    FillTempSuffix(name + length + 1);
    const int fd =
        fs.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Rewriting in place kept the file's permissions; a replacement takes them
// over, so that a table shared through group rights stays shared.
void KeepPermissions(ResultsFileSystem& fs, int fd) {
  struct stat old {};
  if (fs.Stat(resultsPath, &old) != 0 || !S_ISREG(old.st_mode)) return;
  fs.Fchmod(fd, old.st_mode & 0777);  // the table matters more than its mode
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
bool SyncDirectory(ResultsFileSystem& fs) {
  char directory[kResultsPathMax];
  DirectoryOf(resultsPath, directory);
  const int dir = fs.Open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) return true;
  const bool synced = Sync(fs, dir);
  const int syncError = errno;
  fs.Close(dir);
  return synced || syncError == EINVAL || syncError == ENOTSUP;
}

std::size_t ReadUpTo(ResultsFileSystem& fs, int fd, std::uint8_t* bytes, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = fs.Read(fd, bytes + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end, or a read error: what came so far is the table
    total += static_cast<std::size_t>(got);
  }
  return total;
}

}  // namespace

bool SetResultsPath(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length == 0 || length > kResultsPathMax - 8) return false;
  std::memcpy(resultsPath, path, length + 1);
  return true;
}

const char* ResultsPath() { return resultsPath; }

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

bool LoadResults(TopTenTable& table) {
  ClearTopTen(table);
  ResultsFileSystem& fs = CurrentResultsFileSystem();
  // Opened for writing too, although the table is saved under a new file: a
  // write-protected table stops the program instead of being replaced.
  // Non-blocking so that a pipe under the name cannot hang the game.
  constexpr int kOpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Twice: another run may create the file between the two calls.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = fs.Open(resultsPath, kOpenFlags, 0);
    if (fd >= 0) {
      std::uint8_t bytes[kResultsMaxBytes];
      const std::size_t size = ReadUpTo(fs, fd, bytes, sizeof bytes);
      fs.Close(fd);  // nothing was written through it: nothing to lose
      ParseResults(bytes, size, table);
      return true;
    }
    if (errno != ENOENT) return false;
    const int created = fs.Open(
        resultsPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (created >= 0) return CloseFile(fs, created);
    if (errno != EEXIST) return false;
  }
  // The name is taken by a link to nowhere: the table starts empty and the
  // save puts a real file in the link's place.
  return true;
}

bool SaveResults(const TopTenTable& table) {
  ResultsFileSystem& fs = CurrentResultsFileSystem();
  std::uint8_t bytes[kResultsMaxBytes];
  const std::size_t size = FormatResults(table, bytes);

  char tempName[kResultsPathMax];
  const int fd = CreateTempFile(fs, tempName);
  if (fd < 0) return false;
  KeepPermissions(fs, fd);
  bool saved = WriteAll(fs, fd, bytes, size) && Sync(fs, fd);
  saved = CloseFile(fs, fd) && saved;
  // The rename replaces whatever has the name, a link included, without
  // writing through it.
  if (!saved || fs.Rename(tempName, resultsPath) != 0) {
    fs.Unlink(tempName);
    return false;
  }
  return SyncDirectory(fs);
}
