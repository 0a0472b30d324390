// The scripted host's transcript of a record file (the page's download, the
// desktop's --record): every board after a move, the speaker's changes, the
// console at the end. The page's test holds it against what the page showed.
//
//   record_transcript RECORD-FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "record/record_text.h"
#include "replay.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_transcript RECORD-FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Record record;
  std::string error;
  if (!in || !ParseRecordText(text, record, error)) {
    std::fprintf(stderr, "record_transcript: %s: %s\n", argv[1], in ? error.c_str() : "unreadable");
    return 1;
  }
  const std::string transcript = RunRecordReplay(record);
  std::fwrite(transcript.data(), 1, transcript.size(), stdout);
  return 0;
}
