// Plays a record (or a test's key file) on the scripted host and prints what
// the window tests compare a real run with:
//
//   record_transcript RECORD            the whole transcript
//   record_transcript --boards RECORD   each board the counters were shown
//                                       for, as the window player notes them
//   record_transcript --console RECORD  the console at the end, as the
//                                       program prints it
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "replay.h"

namespace {

// The rows of each board, a blank line after each.
std::string Boards(const std::string& play) {
  std::string out;
  std::size_t at = 0;
  int rows = 0;
  while (at < play.size()) {
    const std::size_t end = play.find('\n', at);
    const std::string line = play.substr(at, end - at);
    at = end + 1;
    if (line.rfind("board ", 0) == 0) {
      rows = 8;
    } else if (rows > 0) {
      out += line + "\n";
      if (--rows == 0) out += "\n";
    }
  }
  return out;
}

std::string Console(const std::string& transcript) {
  const std::size_t from = transcript.find("\nconsole:\n");
  if (from == std::string::npos) return "";
  std::string out;
  std::size_t at = from + 10;
  while (at < transcript.size() && transcript[at] == '|') {
    const std::size_t end = transcript.find('\n', at);
    const std::string row = transcript.substr(at, end - at);
    out += (row.size() > 2 ? row.substr(2) : "") + "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc == 3 ? argv[1] : "";
  if (argc < 2 || argc > 3 ||
      (argc == 3 && std::strcmp(what, "--boards") != 0 && std::strcmp(what, "--console") != 0)) {
    std::fprintf(stderr, "usage: record_transcript [--boards|--console] RECORD\n");
    return 2;
  }
  const std::filesystem::path path = argv[argc - 1];
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replay replay;
  std::string error;
  if (!in || !ParseReplay(text, replay, error)) {
    std::fprintf(stderr, "record_transcript: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  const std::string transcript = RunReplay(replay, path.parent_path());
  const std::string out = std::strcmp(what, "--boards") == 0    ? Boards(PlayOf(transcript))
                          : std::strcmp(what, "--console") == 0 ? Console(transcript)
                                                                : transcript;
  std::fputs(out.c_str(), stdout);
  return 0;
}
