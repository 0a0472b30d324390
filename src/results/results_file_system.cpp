#include "results/results_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

ResultsFileSystem posixFileSystem;
ResultsFileSystem* current = &posixFileSystem;

}  // namespace

int ResultsFileSystem::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t ResultsFileSystem::Read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t ResultsFileSystem::Write(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}
int ResultsFileSystem::Fsync(int fd) {
  return ::fsync(fd);
}
int ResultsFileSystem::Close(int fd) {
  return ::close(fd);
}
int ResultsFileSystem::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int ResultsFileSystem::Unlink(const char* path) {
  return ::unlink(path);
}
int ResultsFileSystem::Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}
int ResultsFileSystem::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

ResultsFileSystem& CurrentResultsFileSystem() {
  return *current;
}

void SetResultsFileSystem(ResultsFileSystem* fileSystem) {
  current = fileSystem != nullptr ? fileSystem : &posixFileSystem;
}
