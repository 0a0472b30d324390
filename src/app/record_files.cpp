#include "app/record_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "app/options.h"
#include "record/record_text.h"
#include "record/watch_tables.h"

namespace {

// The record being written (--record).
int recordFd = -1;
int recordErrno = 0;
bool recordMade = false;   // made by this run, not found
bool recordBegun = false;  // emptied, taking lines
std::size_t recordInputs = 0;
std::size_t recordBytes = 0;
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

// Whether the open file begins as a record: comment or blank lines, then
// its maker's whole line.
bool BeginsAsRecord(int fd) {
  char start[4096];
  std::size_t got = 0;
  while (got < sizeof start) {
    const ssize_t n = pread(fd, start + got, sizeof start - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string_view text(start, got);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // no whole line
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    return IsRecordMakerLine(line);
  }
  return false;
}

// Root follows a folder's link only if it is root's own or the folder
// owner's (as for the results table): a link someone else laid in a shared
// folder must not lead root's record into a folder of root's.
bool FolderLinksAreTrusted(const std::string& path) {
  if (geteuid() != 0) return true;
  std::size_t slash = path.find('/', 1);
  while (slash != std::string::npos) {
    const std::string folder = path.substr(0, slash);
    struct stat link {};
    if (lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != 0) {
      const std::size_t up = folder.rfind('/');
      const std::string parent =
          up == std::string::npos ? "." : (up == 0 ? "/" : folder.substr(0, up));
      struct stat owner {};
      if (stat(parent.c_str(), &owner) != 0 || owner.st_uid != link.st_uid) return false;
    }
    slash = path.find('/', slash + 1);
  }
  return true;
}

// Closes a record's file unchanged; one made by this run is removed, while
// its name still holds it.
void Release(int fd, bool made, const std::string& path) {
  struct stat info {};
  struct stat named {};
  if (made && fstat(fd, &info) == 0 && lstat(path.c_str(), &named) == 0 &&
      info.st_dev == named.st_dev && info.st_ino == named.st_ino) {
    unlink(path.c_str());
  }
  close(fd);
}

std::string Why(int error) {
  if (error == EFBIG) return "is longer than any record";
  if (error == EINVAL) return "is not a regular file";
  return std::string("cannot be read: ") + std::strerror(error);
}

}  // namespace

bool OpenRecordOutput(const std::string& path, std::string& error, const char* table, bool* busy) {
  if (busy != nullptr) *busy = false;
  auto refuse = [&](const std::string& why) {
    error = Named("--record", path) + why;
    return false;
  };
  if (path.empty()) return refuse("is no file name");
  if (!FolderLinksAreTrusted(path)) {
    return refuse("leads through another user's link: not followed");
  }
  // Looked at first so that a device or a pipe is never even opened; the
  // open file is checked again below.
  struct stat named {};
  if (lstat(path.c_str(), &named) == 0) {
    if (S_ISLNK(named.st_mode)) return refuse("is a symbolic link: name the file itself");
    if (!S_ISREG(named.st_mode)) return refuse("is not a regular file");
  }
  // Opened as it is, without following a link and without cutting it: the
  // file is emptied only once the window is up.
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  int fd = -1;
  bool made = false;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      made = fd >= 0;
    }
    if (fd < 0 && errno != EEXIST) break;  // EEXIST: made by someone else in between
  }
  if (fd < 0) {
    if (errno == ELOOP) return refuse("is a symbolic link: name the file itself");
    if (errno == EISDIR || errno == ENXIO) return refuse("is not a regular file");
    return refuse(std::string("cannot be written: ") + std::strerror(errno));
  }
  std::string why;
  struct stat info {};
  struct stat kept {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "is not a regular file";
  } else if (table != nullptr && stat(table, &kept) == 0 && kept.st_dev == info.st_dev &&
             kept.st_ino == info.st_ino) {
    // Under any name, and through a link of the table's that led nowhere
    // until the record was made.
    why = "is where the results table is kept";
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    // Another copy's record. A file system without locks records unlocked.
    why = "is being written by another durix";
    if (busy != nullptr) *busy = true;
  } else if (info.st_size > 0 && !BeginsAsRecord(fd)) {
    why = "is there and is not a record: not overwritten";
  }
  if (!why.empty()) {
    Release(fd, made, path);
    return refuse(why);
  }
  AbandonRecordOutput();  // one opened before (tests)
  recordFd = fd;
  recordMade = made;
  recordPath = path;
  recordErrno = 0;
  recordBegun = false;
  recordInputs = 0;
  recordBytes = 0;
  return true;
}

void BeginRecordOutput() {
  if (recordFd < 0 || recordBegun) return;
  recordBegun = true;
  if (ftruncate(recordFd, 0) != 0) recordErrno = errno;
}

void AbandonRecordOutput() {
  if (recordFd < 0) return;
  Release(recordFd, recordMade, recordPath);
  recordFd = -1;
  recordMade = false;
}

void WriteRecordLine(const char* text, std::size_t length) {
  if (recordFd < 0 || !recordBegun || recordErrno != 0) return;
  if (length > 0 && text[0] >= '0' && text[0] <= '9') ++recordInputs;
  recordBytes += length;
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

bool CloseRecordOutput(std::string& error, std::string* note) {
  if (note != nullptr) note->clear();
  if (recordFd < 0) return true;
  if (!recordBegun) {
    AbandonRecordOutput();
    return true;
  }
  if (close(recordFd) != 0 && recordErrno == 0) recordErrno = errno;
  recordFd = -1;
  recordMade = false;
  if (recordErrno != 0) {
    error = Named("--record", recordPath) + "was not written whole: " + std::strerror(recordErrno);
    return false;
  }
  if (note != nullptr && (recordInputs > kRecordMaxInputs || recordBytes > kRecordMaxBytes)) {
    *note = Named("--record", recordPath) + "holds " + std::to_string(recordInputs) +
            " inputs in " + std::to_string(recordBytes) + " bytes, more than --replay reads (" +
            std::to_string(kRecordMaxInputs) + " inputs, " + std::to_string(kRecordMaxBytes) +
            " bytes): kept whole all the same";
  }
  return true;
}

bool LoadRecordFile(const std::string& path, Record& record, std::vector<TopTenTable>& tables,
                    std::string& error, std::vector<std::string>* notes) {
  std::string text;
  if (!ReadSmallFile(path, kRecordMaxBytes, text)) {
    error = Named("--replay", path) + Why(errno);
    return false;
  }
  std::string why;
  std::string leftOut;
  RecordReading how;
  how.notes = notes != nullptr ? &leftOut : nullptr;
  if (!ParseRecordText(text, record, why, how)) {
    error = Named("--replay", path) + "is not a record this program plays: " + Printable(why);
    return false;
  }
  if (notes != nullptr) {
    notes->clear();
    std::size_t at = 0;
    while (at < leftOut.size()) {
      const std::size_t end = leftOut.find('\n', at);
      notes->push_back(Named("--replay", path) + Printable(leftOut.substr(at, end - at)));
      at = end + 1;
    }
  }
  tables.clear();
  AppendWatchTables(record.tables, tables);
  return true;
}
