// Durix in a browser page: the same program over the page's host. The page
// lives on after the program ends, so the program may be started again, fresh
// as a program that is run anew.
//
// Every run the player plays is recorded in memory, so that the page can share
// its games (a link) or give their record (the desktop's --record file). A
// record the page opens (a link's fragment, a file) plays back instead, as the
// desktop's --replay shows one: its own input alone, its own tables, nothing
// of the browser's storage.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/playback.h"
#include "host/web/browser/web_host.h"
#include "pc/console.h"
#include "record/record_binary.h"
#include "record/record_keeper.h"
#include "record/record_text.h"
#include "record/watch_tables.h"
#include "results/results_file.h"
#include "version.h"

namespace {

// The record to watch, checked whole when the page opened it, and the tables
// its games read, as the game reads them.
Record watched;
std::vector<TopTenTable> watchedTables;
bool haveWatched = false;
Playback playback;
// A link shared at "Game complete" ends before the game's last moves, which
// play out on their own, pass messages and all, for some seconds.
constexpr std::int64_t kWatchIdleEndUs = 10'000'000;
std::string recordError;
// What the page last asked for, kept until it asks again.
std::string keptOut;

// The largest record the page hands over: a file's text or a link's fragment.
constexpr std::size_t kRecordBufferBytes = kRecordMaxBytes;
char recordBuffer[kRecordBufferBytes + 1];

bool TakeRecord(bool link, std::size_t length) {
  const std::string_view text(recordBuffer, length);
  Record record;
  std::string why;
  const bool read = link ? RecordFromLink(text, record, why) : ParseRecordText(text, record, why);
  if (!read) {
    recordError = why;
    return false;
  }
  if (!record.resultsFixture.empty()) {
    recordError = "it starts from a table file beside it, which a page cannot open";
    return false;
  }
  watched = std::move(record);
  watchedTables.clear();
  AppendWatchTables(watched.tables, watchedTables);
  haveWatched = true;
  ShowRecordOpen(true);
  return true;
}

// Runs the program again and again, as the page asks.
void RunPrograms() {
  for (;;) {
    const bool watching = WaitForPlay() && haveWatched;
    if (watching) {
      // Before the run allocates nothing: the script is filled here.
      playback.SetIdleEnd(kWatchIdleEndUs);
      playback.Script().Clear();
      for (const TakenInput& input : watched.inputs) playback.Script().Add(input);
      StopRecording();
      KeepResultsInMemory(watchedTables.data(), static_cast<int>(watchedTables.size()));
    } else {
      KeepResultsInFile();
      StartRecording(kDurixVersion);
    }
    RestartProgram(&WebHostInstance());
    StartProgramScreen(watching ? &playback : nullptr);
    const int status = MainLoop();
    if (watching) ShowWatchEnd();
    static char text[kConsoleTextBytes];
    ConsoleAsText(text, sizeof text);
    ShowProgramEnd(status, text);
  }
}

}  // namespace

extern "C" {

// Where the page puts a record it opens, and how much room there is: a
// longer one is no record, refused by the page without handing it over.
EMSCRIPTEN_KEEPALIVE char* WebRecordBuffer() {
  return recordBuffer;
}
EMSCRIPTEN_KEEPALIVE int WebRecordBufferSize() {
  return static_cast<int>(kRecordBufferBytes);
}

// The record of length bytes in the buffer, a link's fragment (link: 1) or a
// file's text (0), is checked whole; 1 when it is the one to watch from now
// on, 0 when it is refused (WebRecordError says why). Between runs only.
EMSCRIPTEN_KEEPALIVE int WebOpenRecord(int link, int length) {
  if (length < 0 || static_cast<std::size_t>(length) > kRecordBufferBytes) {
    recordError = "it is longer than any record";
    return 0;
  }
  return TakeRecord(link != 0, static_cast<std::size_t>(length)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* WebRecordError() {
  return recordError.c_str();
}

// The record of the player's run so far, as a link's fragment (the part after
// "#r=") or as the text of a record file. Allocates: the page asks between
// games only (once a game is over) or after the run.
EMSCRIPTEN_KEEPALIVE const char* WebKeptRecordLink() {
  Record record;
  KeptRecord(record);
  keptOut = RecordToLink(record);
  return keptOut.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* WebKeptRecordText() {
  Record record;
  KeptRecord(record);
  keptOut = FormatRecordText(record);
  return keptOut.c_str();
}

// The page starts the next run after a watch (its Watch again, its Play a
// game of your own); the watched run's stack is left where it waited.
EMSCRIPTEN_KEEPALIVE void WebRunAgain() {
  RunPrograms();
}

}  // extern "C"

int main() {
  // The table lives in the page's own files, where the desktop keeps it in
  // the current directory; the page stores it between visits.
  WebHostSettings settings;
  settings.storedFilePath = kResultsFileName;
  settings.storedFileMaxBytes = kResultsMaxBytes;
  settings.storedFileRecordBytes = kRecordSize;
  ConfigureWebHost(settings);
  RunPrograms();
}
