// Durix in a browser page: the same program over the page's host. The page
// lives on after the program ends, so the program may be started again, fresh
// as a program that is run anew.
#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/web/browser/web_host.h"
#include "pc/console.h"
#include "results/results_file.h"

int main() {
  // The table lives in the page's own files, where the desktop keeps it in
  // the current directory; the page stores it between visits.
  WebHostSettings settings;
  settings.storedFilePath = kResultsFileName;
  settings.storedFileMaxBytes = kResultsMaxBytes;
  settings.storedFileRecordBytes = kRecordSize;
  ConfigureWebHost(settings);
  for (;;) {
    WaitForPlay();
    RestartProgram(&WebHostInstance());
    StartProgramScreen();
    const int status = MainLoop();
    static char text[kConsoleTextBytes];
    ConsoleAsText(text, sizeof text);
    ShowProgramEnd(status, text);
  }
}
