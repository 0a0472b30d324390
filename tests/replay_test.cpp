// Replays: the key file format, and the recorded games in tests/replays, each
// compared with its reviewed transcript. DURIX_UPDATE_REPLAYS=1 rewrites the
// transcripts instead (review the diff before committing it).
#include "replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "auto_player.h"
#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "pc/keyboard.h"
#include "state/game_state.h"

namespace {

// Named by the build: __FILE__ may be remapped (-ffile-prefix-map, as
// distributions build for reproducible binaries) and lead nowhere.
const std::filesystem::path kReplayDir = DURIX_REPLAY_DIR;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- The key file format --------------------------------------------------------

TEST(ReplayFormat, ReadsTimesKeysNamesCodesCommentsAndTheResultsFile) {
  Replay replay;
  std::string error;
  ASSERT_TRUE(
      ParseReplay("# a comment\n"
                  "\n"
                  "   # an indented one\n"
                  "@results table.res\n"
                  "100 Enter\n"
                  "100 a   # typed together with Enter\n"
                  "250\tUp\r\n"
                  "300 #\n"
                  "300 Char200\n"
                  "400 Scan59 # F1 by its code\n"
                  "500 F10\n"
                  "550 Click 0 479\n"
                  "560 Click 639 0 # the far corner\n"
                  "600 Space",
                  replay, error))
      << error;
  EXPECT_EQ(replay.resultsFixture, "table.res");
  const std::vector<ReplayKey> expected = {
      {100, false, kKeyEnter}, {100, false, 'a'},    {250, true, kScanUp}, {300, false, '#'},
      {300, false, 200},       {400, true, kScanF1}, {500, true, 68},      ClickAt(550, 0, 479),
      ClickAt(560, 639, 0),    {600, false, ' '},
  };
  EXPECT_EQ(replay.keys, expected);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

const BadFile kBadFiles[] = {
    {"TimeNotANumber", "x Enter", "line 1: bad time 'x': milliseconds as digits expected"},
    {"NegativeTime", "-5 Enter", "line 1: bad time '-5': milliseconds as digits expected"},
    {"TimeTooLate", "99999999999999 Up",
     "line 1: bad time '99999999999999': milliseconds as digits expected"},
    {"NoKey", "# c\n\n100", "line 3: no key after the time"},
    {"UnknownName", "100 Foo", "line 1: unknown key 'Foo'"},
    {"NamesAreCaseSensitive", "100 enter", "line 1: unknown key 'enter'"},
    {"TwoCharacters", "100 ab", "line 1: unknown key 'ab'"},
    {"CharZero", "100 Char0", "line 1: Char takes a code from 1 to 255: 'Char0'"},
    {"ScanTooLarge", "100 Scan256", "line 1: Scan takes a code from 1 to 255: 'Scan256'"},
    {"CodeNotANumber", "100 Char1x", "line 1: Char takes a code from 1 to 255: 'Char1x'"},
    {"TwoKeysOnALine", "100 Enter Up", "line 1: unexpected 'Up' after the key"},
    {"TimeGoesBack", "200 Up\n100 Down", "line 2: time 100 comes before the previous key's 200"},
    {"UnknownDirective", "@result x.res", "line 1: unknown directive '@result'"},
    {"ResultsWithoutName", "@results", "line 1: @results needs a file name"},
    {"ResultsElsewhere", "@results ../x.res",
     "line 1: @results takes a file beside the key file, not '../x.res'"},
    {"SecondResults", "@results a\n100 Up\n@results b", "line 3: a second @results"},
    {"ClickWithoutY", "100 Click 5", "line 1: Click needs a pixel: x and y"},
    {"ClickWithCommentForY", "100 Click 5 # y", "line 1: Click needs a pixel: x and y"},
    {"ClickPastTheRightEdge", "100 Click 640 0",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '640 0'"},
    {"ClickBelowTheScreen", "100 Click 0 480",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '0 480'"},
    {"ClickNegative", "100 Click -1 5",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '-1 5'"},
    {"ClickThirdNumber", "100 Click 1 2 3", "line 1: unexpected '3' after the click"},
    {"ClickTimeGoesBack", "200 Up\n100 Click 1 2",
     "line 2: time 100 comes before the previous key's 200"},
};

class ReplayBadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReplayBadFileTest, IsRefusedWithTheLineAndTheFault) {
  Replay replay;
  std::string error;
  EXPECT_FALSE(ParseReplay(GetParam().text, replay, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayFormat, EveryKeyIsWrittenUnderANameThatReadsBackAsTheSameKey) {
  Replay replay;
  replay.resultsFixture = "x.res";
  for (int code = 1; code <= 255; ++code) {
    replay.keys.push_back({code, false, static_cast<std::uint8_t>(code)});
    replay.keys.push_back({code, true, static_cast<std::uint8_t>(code)});
    replay.keys.push_back(ClickAt(code, code * 2 + 1, code + 2));
  }
  const std::string text = FormatReplay(replay, {"every key"});
  Replay back;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, back, error)) << error;
  EXPECT_EQ(back.keys, replay.keys);
  EXPECT_EQ(back.resultsFixture, "x.res");
  EXPECT_EQ(KeyName(false, kKeyEsc), "Esc");
  EXPECT_EQ(KeyName(true, kScanPgDn), "PgDn");
  EXPECT_EQ(KeyName(false, 'H'), "H");
  EXPECT_EQ(KeyName(false, 1), "Char1");
  EXPECT_EQ(KeyName(true, 1), "Scan1");
}

// --- Runs -----------------------------------------------------------------------

class ReplayRunTest : public ::testing::TestWithParam<int> {};

// The parameter: how often the player clicks (percent).
TEST_P(ReplayRunTest, KeysSentByAPlayerReplayItsGame) {
  PlayerStyle style;
  style.seed = 7;
  style.noisePercent = 30;
  style.fastKeyPercent = 10;
  style.clickPercent = GetParam();
  AutoPlayer player(style);
  int status = -1;
  RunInTemporaryDirectory({}, [&] {
    RestartProgram(&player);
    status = MainLoop();
    SetHost(nullptr);
  });
  ASSERT_EQ(status, 0);
  ASSERT_EQ(player.games, std::vector<GameEnd>{GameEnd::kNormal});
  const Board played = gState.board;
  Replay replay;
  replay.keys = player.sent;
  const std::string transcript = RunReplay(replay, kReplayDir);
  EXPECT_EQ(gState.board, played);
  EXPECT_NE(transcript.find("exit status 0, 0 keys never arrived\n"), std::string::npos)
      << transcript.substr(transcript.size() - 2000);
  EXPECT_EQ(transcript.find(" kept\n") != std::string::npos, GetParam() > 0);
}

INSTANTIATE_TEST_SUITE_P(Players, ReplayRunTest, ::testing::Values(0, 50),
                         [](const auto& info) { return "Clicks" + std::to_string(info.param); });

TEST(ReplayRun, TheSameKeysGiveTheSameTranscriptRunAfterRun) {
  Replay replay;
  std::string error;
  ASSERT_TRUE(
      ParseReplay("500 Right\n700 Right\n900 Enter\n3000 Esc\n4000 Space\n5000 y\n6000 Esc\n"
                  "7000 Up\n",
                  replay, error));
  const std::string first = RunReplay(replay, kReplayDir);
  EXPECT_EQ(RunReplay(replay, kReplayDir), first);
  EXPECT_NE(first.find("open 5000 game 2\n"), std::string::npos) << first;
  EXPECT_NE(first.find(" H 6,4\nsound "), std::string::npos) << first;
}

// --- The recorded games ---------------------------------------------------------

std::vector<std::string> RecordedReplays() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kReplayDir))
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplayFiles, TheRecordedGamesAreThere) {
  const std::vector<std::string> names = RecordedReplays();
  for (const char* name : {"normal_game", "passes_game", "forfeit"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

class ReplayFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayFileTest, PlaysAsItsTranscriptSays) {
  const std::filesystem::path keys = kReplayDir / (GetParam() + ".keys");
  const std::filesystem::path expectedPath = kReplayDir / (GetParam() + ".transcript");
  Replay replay;
  std::string error;
  ASSERT_TRUE(ParseReplay(ReadText(keys), replay, error)) << keys.string() << ": " << error;
  const std::string actual = RunReplay(replay, kReplayDir);

  const char* update = std::getenv("DURIX_UPDATE_REPLAYS");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(expectedPath, std::ios::binary | std::ios::trunc) << actual;
    std::printf("rewrote %s\n", expectedPath.c_str());
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(expectedPath))
      << expectedPath.string() << " is missing; DURIX_UPDATE_REPLAYS=1 writes it";
  const std::string expected = ReadText(expectedPath);
  if (actual == expected) return;

  // Left for a diff against the expected file.
  std::filesystem::create_directories("replays-actual");
  const std::filesystem::path actualPath =
      std::filesystem::absolute("replays-actual") / (GetParam() + ".transcript");
  std::ofstream(actualPath, std::ios::binary | std::ios::trunc) << actual;
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    if (actual[at] == '\n') ++line;
    ++at;
  }
  auto lineAround = [&](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  ADD_FAILURE() << GetParam() << " plays differently from line " << line << " on:\n"
                << "  expected: " << lineAround(expected) << "\n"
                << "  actual:   " << lineAround(actual) << "\n"
                << "whole transcript in " << actualPath.string();
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplayFileTest, ::testing::ValuesIn(RecordedReplays()),
                         [](const auto& info) { return info.param; });

}  // namespace
