#include "page_link.h"

#include <cstdio>

namespace {

std::FILE* Requests() {
  static std::FILE* file = fdopen(3, "w");
  return file;
}

std::FILE* Answers() {
  static std::FILE* file = fdopen(4, "r");
  return file;
}

}  // namespace

std::string AskPage(const std::vector<std::string>& words) {
  std::FILE* out = Requests();
  std::FILE* in = Answers();
  if (out == nullptr || in == nullptr) return "error: no line to the driver on descriptors 3 and 4";
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  if (std::fprintf(out, "%s\n", line.c_str()) < 0 || std::fflush(out) != 0) {
    return "error: the driver is gone";
  }
  std::string answer;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    answer += static_cast<char>(c);
  }
  return answer.empty() ? "error: no answer from the driver" : answer;
}

bool AnswerOk(const std::string& answer) {
  return answer.rfind("ok", 0) == 0;
}
