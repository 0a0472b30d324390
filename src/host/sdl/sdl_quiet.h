// Keeps the libraries under SDL quiet: the game logs nothing, yet an audio
// library that finds no sound card complains on standard error.
#pragma once

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved;
};
