#include "app/record_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/options.h"
#include "record/record_text.h"
#include "record/watch_tables.h"
#include "results/results_file.h"

namespace {

// Every record this program writes begins so.
constexpr std::string_view kRecordStart = "# Durix record";

int recordFd = -1;
int recordErrno = 0;
std::string recordPath;

std::string Named(const char* option, const std::string& path) {
  return std::string("durix: ") + option + ": '" + Printable(path) + "' ";
}

// Reads a regular file of at most limit bytes whole. False with errno set
// (EFBIG when too long, EINVAL when not a regular file).
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string& bytes) {
  // Non-blocking: a pipe under the name cannot hang the program.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    ok = false;
  }
  if (ok && static_cast<unsigned long long>(info.st_size) > limit) {
    errno = EFBIG;
    ok = false;
  }
  bytes.clear();
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ok = false;
    } else if (got == 0) {
      break;
    } else if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      errno = EFBIG;  // it grew while read
      ok = false;
    } else {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

bool StartsAsRecord(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  char start[kRecordStart.size()];
  std::size_t got = 0;
  while (got < sizeof start) {
    const ssize_t n = read(fd, start + got, sizeof start - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return std::string_view(start, got) == kRecordStart;
}

// Where a name leads: its folder's real path and its last part.
std::string Resolved(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char real[PATH_MAX];
  if (realpath(folder.c_str(), real) == nullptr) return path;
  return std::string(real) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Whether two names are one file, or would be once made.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return Resolved(a) == Resolved(b);
}

std::string Why(int error) {
  if (error == EFBIG) return "is longer than any record";
  if (error == EINVAL) return "is not a regular file";
  return std::string("cannot be read: ") + std::strerror(error);
}

}  // namespace

bool OpenRecordOutput(const std::string& path, std::string& error, const char* table) {
  if (table != nullptr && SameFile(path, table)) {
    error = Named("--record", path) + "is where the results table is kept";
    return false;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = Named("--record", path) + "is not a regular file";
      return false;
    }
    if (info.st_size > 0 && !StartsAsRecord(path)) {
      error = Named("--record", path) + "is there and is not a record: not overwritten";
      return false;
    }
  }
  recordFd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (recordFd < 0) {
    error = Named("--record", path) + "cannot be written: " + std::strerror(errno);
    return false;
  }
  recordPath = path;
  recordErrno = 0;
  return true;
}

void WriteRecordLine(const char* text, std::size_t length) {
  if (recordFd < 0 || recordErrno != 0) return;
  while (length > 0) {
    const ssize_t wrote = write(recordFd, text, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      recordErrno = wrote < 0 ? errno : EIO;
      return;
    }
    text += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
}

bool CloseRecordOutput(std::string& error) {
  if (recordFd < 0) return true;
  if (close(recordFd) != 0 && recordErrno == 0) recordErrno = errno;
  recordFd = -1;
  if (recordErrno == 0) return true;
  error = Named("--record", recordPath) + "was not written whole: " + std::strerror(recordErrno);
  return false;
}

bool LoadRecordFile(const std::string& path, Record& record, std::vector<TopTenTable>& tables,
                    std::string& error) {
  std::string text;
  if (!ReadSmallFile(path, kRecordMaxBytes, text)) {
    error = Named("--replay", path) + Why(errno);
    return false;
  }
  std::string why;
  if (!ParseRecordText(text, record, why)) {
    error = Named("--replay", path) + "is not a record this program plays: " + Printable(why);
    return false;
  }
  tables.clear();
  if (!record.resultsFixture.empty()) {
    const std::size_t slash = path.rfind('/');
    const std::string beside =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
        record.resultsFixture;
    std::string bytes;
    if (!ReadSmallFile(beside, kResultsMaxBytes, bytes) || bytes.size() % kRecordSize != 0) {
      error = Named("--replay", beside) + "is not a table of results beside the record";
      return false;
    }
    TopTenTable table;
    ParseResults(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), table);
    tables.push_back(table);
  }
  AppendWatchTables(record.tables, tables);
  return true;
}
