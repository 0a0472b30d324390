// Whole runs of the program around the results table. Keys come a second
// apart, each read on its own. A game is ended by Esc
// (lost 0:64, which scores -64); the tables are chosen so that a name is
// asked, or not, for that score and for any score the opening position can
// end with, and the keys after the game are read in the same way either way.
#include <errno.h>

#include <string>

#include "cycle/main_loop.h"
#include "results/final_score.h"
#include "results_support.h"
#include "screen/graphics.h"
#include "screen/keyboard.h"

namespace {

// Ten places, 105 down to 60: a score of 60 or less enters nowhere.
std::string HighScores() {
  std::string file;
  for (int i = 0; i < 10; ++i) {
    const char name[] = {'H', static_cast<char>('0' + i)};
    file += Record(std::string_view(name, 2), static_cast<std::int16_t>(105 - 5 * i));
  }
  return file;
}

class MainLoopResultsTest : public ResultsTest {
 protected:
  int RunProgram() {
    int status = -1;
    EXPECT_TRUE(RunScript([&] { status = MainLoop(); })) << "the program waited for more keys";
    return status;
  }

  int GamesStarted() const {
    int games = 0;
    for (const LoggedDraw& draw : host.draws)
      if (draw.op.kind == DrawKind::kOpen) ++games;
    return games;
  }

  static std::int16_t ScoreOfTheGame() {
    return ComputeFinalScore(gState.humanCount, gState.computerCount, 8);
  }
};

TEST_F(MainLoopResultsTest, AnArrowClosingTheEndMessageIsDroppedByTheNameEntry) {
  WriteResults(Losses());
  host.AddScan(1000, kScanUp);  // a cursor move
  host.AddChar(2000, kKeyEsc);  // the game is abandoned
  host.AddScan(3000, kScanUp);  // closes "Game complete"; its scan code would be an "H"
  host.AddText(4000, "Ann\r");
  host.AddChar(5000, 'n');
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(GamesStarted(), 1);
  EXPECT_EQ(gState.lastKey, 'n');
  EXPECT_TRUE(AllKeysRead());
  EXPECT_EQ(ScoreOfTheGame(), -64);  // the abandoned game counts 0:64
  EXPECT_EQ(ReadResults(), Record("Ann", -64) + Losses().substr(0, 99));
  EXPECT_EQ(ConsoleText(30, 7, 7), " 1. Ann");
  EXPECT_EQ(gScreenMode, ScreenMode::kText);
}

TEST_F(MainLoopResultsTest, AnArrowClosingTheEndMessageAnswersThePlayAgainQuestion) {
  WriteResults(HighScores());
  host.AddScan(1000, kScanUp);
  host.AddChar(2000, kKeyEsc);
  host.AddScan(3000, kScanUp);  // closes "Game complete"; its scan code is the answer
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(GamesStarted(), 1);
  EXPECT_EQ(gState.lastKey, kScanUp);
  EXPECT_TRUE(AllKeysRead());
  EXPECT_EQ(ReadResults(), HighScores());
  EXPECT_EQ(ConsoleRow(20), "");
  EXPECT_EQ(ConsoleText(30, 23, 19), "Tray again (y/n) ? ");
  EXPECT_EQ(ConsoleText(30, 16, 11), "10. H9     ");
}

TEST_F(MainLoopResultsTest, OnlyYesPlaysAgain) {
  WriteResults(HighScores());
  const std::uint8_t keys[] = {kKeyEsc, 'y', 'Y', kKeyEsc, 'n', kKeyEsc};
  std::int64_t at = 1000;
  for (std::uint8_t key : keys) host.AddChar(at += 1000, key);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(GamesStarted(), 2);
  EXPECT_EQ(gState.lastKey, kKeyEsc);
  EXPECT_TRUE(AllKeysRead());
  EXPECT_EQ(ReadResults(), HighScores());
}

// The rename fails: the program stops with the results file's status.
class RefusingRename : public ResultsFileSystem {
 public:
  int Rename(const char*, const char*) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(MainLoopResultsTest, AFailedSaveStopsTheProgramWithTheOldTableWhole) {
  RefusingRename fs;
  SetResultsFileSystem(&fs);
  WriteResults(HighScores());
  host.AddChar(1000, kKeyEsc);
  host.AddChar(2000, 'x');
  EXPECT_EQ(RunProgram(), kExitResultsFile);
  EXPECT_EQ(GamesStarted(), 1);
  EXPECT_EQ(ReadResults(), HighScores());
  EXPECT_EQ(DirectoryNames(), std::set<std::string>{"DURIX.RES"});
  EXPECT_EQ(ConsoleText(35, 5, 9), "Top ten's");
  EXPECT_EQ(ConsoleRow(23), "");
}

TEST_F(MainLoopResultsTest, AResultsFileThatCannotBeOpenedStopsTheProgramBeforeTheTable) {
  std::filesystem::create_directory("DURIX.RES");
  host.AddChar(1000, kKeyEsc);
  host.AddChar(2000, 'x');
  EXPECT_EQ(RunProgram(), kExitResultsFile);
  EXPECT_EQ(gScreenMode, ScreenMode::kText);
  EXPECT_TRUE(ConsoleBlank());
}

}  // namespace
