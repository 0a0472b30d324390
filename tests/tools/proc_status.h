// One field of a /proc/.../status file (VmHWM, Threads, ...), for the measuring tools.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The number after "field:" in the status file at path; -1 when missing.
inline long ProcStatusValue(const char* path, const char* field) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  char line[256];
  long value = -1;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
  }
  std::fclose(f);
  return value;
}
