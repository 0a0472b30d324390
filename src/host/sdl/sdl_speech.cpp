#include "host/sdl/sdl_speech.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if __has_include(<libspeechd.h>)
#include <libspeechd.h>
#define DURIX_HAS_SPEECHD 1
#else
#define DURIX_HAS_SPEECHD 0
#endif

namespace {

constexpr int kUtteranceBytes = 1024;
constexpr int kQueueSlots = 64;
constexpr int kTurnBytes = 4096;

struct Utterance {
  WordsKind kind;
  char text[kUtteranceBytes];
};

// Fixed room: the game's words are queued while it plays.
struct SpeechQueue {
  std::mutex lock;
  std::condition_variable ready;
  Utterance slots[kQueueSlots];
  int first = 0;
  int count = 0;
  bool stopping = false;
} queue;

std::thread speaker;
bool speaking = false;

// What the keys read: kept on the game's thread only.
char turnWords[kTurnBytes];
int turnLength = 0;
bool turnEnded = true;
char counters[kUtteranceBytes];
char cells[8][8][32];  // [row][column]
int cursorRow = 0;

void Copy(char* to, int size, const char* from) {
  std::strncpy(to, from, static_cast<std::size_t>(size - 1));
  to[size - 1] = '\0';
}

void Append(char* to, int size, int& length, const char* text) {
  const int room = size - 1 - length;
  const int count = static_cast<int>(std::strlen(text));
  const int taken = count < room ? count : room;
  std::memcpy(to + length, text, static_cast<std::size_t>(taken));
  length += taken;
  to[length] = '\0';
}

void Queue(const char* text, WordsKind kind) {
  if (text[0] == '\0') return;
  {
    std::lock_guard<std::mutex> hold(queue.lock);
    // A service that has fallen far behind loses the oldest words, never the game's time.
    if (queue.count == kQueueSlots) {
      queue.first = (queue.first + 1) % kQueueSlots;
      --queue.count;
    }
    Utterance& slot = queue.slots[(queue.first + queue.count) % kQueueSlots];
    slot.kind = kind;
    Copy(slot.text, kUtteranceBytes, text);
    ++queue.count;
  }
  queue.ready.notify_one();
}

#if DURIX_HAS_SPEECHD

struct SpeechLibrary {
  void* handle;
  decltype(&spd_open2) open2;
  decltype(&spd_say) say;
  decltype(&spd_char) character;
  decltype(&spd_close) close;
};
SpeechLibrary library{};
SPDConnection* connection = nullptr;

bool LoadLibrary() {
  library.handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library.handle == nullptr) return false;
  library.open2 = reinterpret_cast<decltype(&spd_open2)>(dlsym(library.handle, "spd_open2"));
  library.say = reinterpret_cast<decltype(&spd_say)>(dlsym(library.handle, "spd_say"));
  library.character = reinterpret_cast<decltype(&spd_char)>(dlsym(library.handle, "spd_char"));
  library.close = reinterpret_cast<decltype(&spd_close)>(dlsym(library.handle, "spd_close"));
  return library.open2 != nullptr && library.say != nullptr && library.character != nullptr &&
         library.close != nullptr;
}

// The game's words queue in order and none is dropped; the cursor's cell and
// a typed character give way to them, as a screen reader's do.
void Speak(const Utterance& words) {
  int result = 0;
  switch (words.kind) {
    case WordsKind::kTyped:
    case WordsKind::kErased:
      result = library.character(connection, SPD_TEXT, words.text);
      break;
    case WordsKind::kCursor:
      result = library.say(connection, SPD_TEXT, words.text);
      break;
    default:
      result = library.say(connection, SPD_MESSAGE, words.text);
      break;
  }
  static bool told = false;
  if (result < 0 && !told) {
    told = true;
    std::fprintf(stderr, "durix: --speak: the speech service stopped answering; playing on\n");
  }
}

void SpeakQueued() {
  Utterance words;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(queue.lock);
      queue.ready.wait(hold, [] { return queue.count > 0 || queue.stopping; });
      if (queue.count == 0) return;
      words = queue.slots[queue.first];
      queue.first = (queue.first + 1) % kQueueSlots;
      --queue.count;
    }
    Speak(words);
  }
}

#endif

}  // namespace

bool StartSdlSpeech() {
#if DURIX_HAS_SPEECHD
  if (!LoadLibrary()) {
    std::fprintf(stderr,
                 "durix: --speak: the speech library libspeechd.so.2 cannot be loaded "
                 "(Debian: libspeechd2); playing on without words\n");
    return false;
  }
  char* error = nullptr;
  connection = library.open2("durix", "game", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (connection == nullptr) {
    // The library's reason may run over lines: it is told in one.
    if (error != nullptr) {
      for (char* c = error; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < ' ') *c = ' ';
      for (std::size_t n = std::strlen(error); n > 0 && error[n - 1] == ' '; --n)
        error[n - 1] = '\0';
    }
    std::fprintf(stderr,
                 "durix: --speak: no speech service (speech-dispatcher) to speak through: "
                 "%s; playing on without words\n",
                 error != nullptr ? error : "it does not answer");
    std::free(error);
    return false;
  }
  std::free(error);
  speaker = std::thread(SpeakQueued);
  speaking = true;
  return true;
#else
  std::fprintf(stderr,
               "durix: --speak: this build has no speech (built without libspeechd's "
               "header); playing on without words\n");
  return false;
#endif
}

void StopSdlSpeech() {
  if (!speaking) return;
  speaking = false;
  {
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.stopping = true;
  }
  queue.ready.notify_one();
  speaker.join();
#if DURIX_HAS_SPEECHD
  library.close(connection);
  connection = nullptr;
#endif
}

void SpeakSdlWords(const char* text, WordsKind kind) {
  if (!speaking) return;
  if (kind == WordsKind::kScore) Copy(counters, kUtteranceBytes, text);
  if (kind != WordsKind::kTyped && kind != WordsKind::kErased) {
    if (turnEnded) {
      turnLength = 0;
      turnWords[0] = '\0';
      turnEnded = false;
    }
    if (turnLength > 0) Append(turnWords, kTurnBytes, turnLength, " ");
    Append(turnWords, kTurnBytes, turnLength, text);
  }
  Queue(text, kind);
}

void KeepSdlCellWords(int column, int row, const char* text, bool cursor) {
  if (column < 1 || column > 8 || row < 1 || row > 8) return;
  Copy(cells[row - 1][column - 1], sizeof cells[0][0], text);
  if (cursor) cursorRow = row;
}

void NoteSdlGameKey() {
  turnEnded = true;
}

bool HandleSdlSpeechKey(SDL_Keycode key, bool repeat) {
  if (!speaking || (key != SDLK_F5 && key != SDLK_F6 && key != SDLK_F7)) return false;
  if (repeat) return true;
  if (key == SDLK_F5) {
    Queue(turnWords, WordsKind::kEvent);
  } else if (key == SDLK_F6) {
    Queue(counters, WordsKind::kEvent);
  } else if (cursorRow != 0) {
    char row[8 * 40];
    int length = 0;
    row[0] = '\0';
    for (int column = 0; column < 8; ++column) {
      if (column > 0) Append(row, sizeof row, length, ". ");
      Append(row, sizeof row, length, cells[cursorRow - 1][column]);
    }
    Append(row, sizeof row, length, ".");
    Queue(row, WordsKind::kEvent);
  }
  return true;
}
