// Records: made while a host delivers keys as a real one does, they play the
// same games again; their text and link forms, read strictly; the watch's
// pace; the files of --record and --replay; the table a watch keeps in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/record_files.h"
#include "host/watch.h"
#include "pc/input_clock.h"
#include "record/record_binary.h"
#include "record/record_keeper.h"
#include "record/record_start.h"
#include "record/record_text.h"
#include "replay.h"
#include "results/results_file.h"

namespace {

const std::filesystem::path kReplayDir = DURIX_REPLAY_DIR;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record as read back from its text.
Record ReadBack(const Record& record) {
  Record back;
  std::string error;
  EXPECT_TRUE(ParseRecordText(FormatRecordText(record), back, error, kKeyFileReading)) << error;
  return back;
}

// --- Made on a host like a real one, played back exactly ---------------------------

class RecordedRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedRunTest, PlaysBackToTheSameBoardsTunesAndEnd) {
  Record keys;
  std::string error;
  ASSERT_TRUE(ParseRecordText(ReadText(kReplayDir / GetParam()), keys, error, kKeyFileReading))
      << error;
  const std::string asScripted = PlayOf(RunReplay(keys, kReplayDir));
  bool anotherGame = false;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Record record;
    const std::string original = RunRecorded(keys, kReplayDir, seed, record);
    ASSERT_FALSE(record.inputs.empty());
    const std::string played = RunReplay(ReadBack(record), kReplayDir);
    EXPECT_EQ(PlayOf(played), PlayOf(original)) << GetParam() << ", seed " << seed;
    // The record's own text and link forms give the same record.
    Record back;
    ASSERT_TRUE(RecordFromLink(RecordToLink(record), back, error)) << error;
    EXPECT_EQ(back.inputs, record.inputs);
    EXPECT_EQ(back.tables, record.tables);
    anotherGame |= PlayOf(original) != asScripted;
  }
  // The real host's timing did change the games: the keys' times alone would
  // not have given them.
  EXPECT_TRUE(anotherGame) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Replays, RecordedRunTest, ::testing::ValuesIn(kTimedReplays),
                         [](const auto& info) { return TimedReplayName(info.param); });

TEST(RecordedRun, KeepsTheTablesScoresAndNoName) {
  Record keys;
  std::string error;
  ASSERT_TRUE(ParseRecordText(ReadText(kReplayDir / "forfeit.keys"), keys, error, kKeyFileReading))
      << error;
  Record record;
  RunRecorded(keys, kReplayDir, 3, record);
  // Two games: the table read before each name question.
  ASSERT_EQ(record.tables.size(), 2u);
  EXPECT_EQ(record.tables[0].count, 10);
  const std::string text = FormatRecordText(record);
  EXPECT_EQ(text.find("Ann"), std::string::npos);  // a name in ten_scores.res
  EXPECT_NE(text.find("@durix test play 1\n"), std::string::npos);
}

// --- The text form --------------------------------------------------------------------

TEST(RecordText, ReadsLooksTapsScoresAndTheMaker) {
  Record record;
  std::string error;
  ASSERT_TRUE(
      ParseRecordText("# Durix record\n"
                      "@durix 1.2.3 play 1\n"
                      "@scores 3 120 -5 0\n"
                      "100 Enter\n"
                      "100+2 a\n"
                      "250+1 Tap 10 20\n"
                      "@scores 0\n"
                      "251 Click 639 479 # a corner\n",
                      record, error))
      << error;
  EXPECT_EQ(record.version, "1.2.3");
  ASSERT_EQ(record.tables.size(), 2u);
  EXPECT_EQ(record.tables[0], (RecordedScores{3, {120, -5, 0}}));
  EXPECT_EQ(record.tables[1].count, 0);
  const std::vector<TakenInput> expected = {
      {{100, 0}, InputKind::kChar, 13, 0, 0},
      {{100, 2}, InputKind::kChar, 'a', 0, 0},
      {{250, 1}, InputKind::kTap, 0, 10, 20},
      {{251, 0}, InputKind::kClick, 0, 639, 479},
  };
  EXPECT_EQ(record.inputs, expected);
  // Written out and read again: the same.
  Record back;
  ASSERT_TRUE(ParseRecordText(FormatRecordText(record), back, error)) << error;
  EXPECT_EQ(back.inputs, record.inputs);
  EXPECT_EQ(back.tables, record.tables);
  EXPECT_EQ(back.version, "1.2.3");
}

struct BadRecord {
  const char* name;
  std::string text;
  std::string error;
  bool keyFile = false;  // read as the test tools' key files are: @results allowed
};

constexpr const char* kStartForm =
    "@start takes 'random' and a number, 'looks' and a number, 'deadline' and a time or 'none', "
    "then 'keys' and the keys waiting, if any";

// The test tools' key files and anyone's records are read by the one parser.
const BadRecord kBadRecords[] = {
    {"TimeNotANumber", "x Enter", "line 1: bad time 'x': milliseconds as digits expected", true},
    {"NegativeTime", "-5 Enter", "line 1: bad time '-5': milliseconds as digits expected", true},
    {"TimeTooLate", "99999999999999 Up",
     "line 1: bad time '99999999999999': milliseconds as digits expected", true},
    {"NoKey", "# c\n\n100", "line 3: no key after the time", true},
    {"UnknownName", "100 Foo", "line 1: unknown key 'Foo'", true},
    {"NamesAreCaseSensitive", "100 enter", "line 1: unknown key 'enter'", true},
    {"TwoCharacters", "100 ab", "line 1: unknown key 'ab'", true},
    {"CharZero", "100 Char0", "line 1: Char takes a code from 1 to 255: 'Char0'", true},
    {"ScanTooLarge", "100 Scan256", "line 1: Scan takes a code from 1 to 255: 'Scan256'", true},
    {"CodeNotANumber", "100 Char1x", "line 1: Char takes a code from 1 to 255: 'Char1x'", true},
    {"TwoKeysOnALine", "100 Enter Up", "line 1: unexpected 'Up' after the key", true},
    {"TimeGoesBack", "200 Up\n100 Down", "line 2: time 100 comes before the previous key's 200",
     true},
    {"UnknownDirective", "@result x.res", "line 1: unknown directive '@result'", true},
    {"ResultsWithoutName", "@results", "line 1: @results needs a file name", true},
    {"ResultsElsewhere", "@results ../x.res",
     "line 1: @results takes a file beside the key file, not '../x.res'", true},
    {"SecondResults", "@results a\n100 Up\n@results b", "line 3: a second @results", true},
    {"ClickWithoutY", "100 Click 5", "line 1: Click needs a pixel: x and y", true},
    {"ClickWithCommentForY", "100 Click 5 # y", "line 1: Click needs a pixel: x and y", true},
    {"ClickPastTheRightEdge", "100 Click 640 0",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '640 0'", true},
    {"ClickBelowTheScreen", "100 Click 0 480",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '0 480'", true},
    {"ClickNegative", "100 Click -1 5",
     "line 1: Click takes x from 0 to 639 and y from 0 to 479: '-1 5'", true},
    {"ClickThirdNumber", "100 Click 1 2 3", "line 1: unexpected '3' after the click", true},
    {"ClickTimeGoesBack", "200 Up\n100 Click 1 2",
     "line 2: time 100 comes before the previous key's 200", true},
    {"LookZero", "100+0 Enter", "line 1: bad time '100+0': milliseconds as digits expected"},
    {"LookNotANumber", "100+x Enter", "line 1: bad time '100+x': milliseconds as digits expected"},
    {"LookGoesBack", "100+2 Enter\n100+1 Enter",
     "line 2: look 1 comes before the previous key's 2"},
    {"MakerNotFirst", "100 Enter\n@durix 1 play 1",
     "line 2: @durix comes once, before anything else"},
    {"MakerTwice", "@durix 1 play 1\n@durix 1 play 1",
     "line 2: @durix comes once, before anything else"},
    {"MakerWithoutPlay", "@durix 1.0", "line 1: @durix takes a version and 'play' with a number"},
    {"AnotherPlay", "@durix 0.9 play 7\n100 Enter",
     "recorded by durix 0.9, whose play differs from this one's"},
    {"ScoresTooMany", "@scores 11",
     "line 1: @scores takes the count of places, 0 to 10, and their scores"},
    {"ScoresMissing", "@scores 2 5", "line 1: @scores takes 2 scores from -32768 to 32767"},
    {"ScoreTooLarge", "@scores 1 32768", "line 1: @scores takes 1 scores from -32768 to 32767"},
    {"ScoresTrailing", "@scores 1 5 6", "line 1: unexpected '6' after the @scores"},
    {"ResultsNamed", "@durix 1 play 1\n@results DURIX.RES\n100 Enter\n",
     "line 2: @results is for the test tools' key files: a record reads no other file"},
    {"ResultsLast", "@durix 1 play 1\n100 Enter\n@results DURIX.RES",
     "line 3: @results is for the test tools' key files: a record reads no other file"},
    {"CutLineWithoutNotes", "@durix 1 play 1\n100 Enter\n20", "line 3: no key after the time"},
    {"TapOffScreen", "100 Tap 640 0",
     "line 1: Tap takes x from 0 to 639 and y from 0 to 479: '640 0'"},
    {"ControlCharacter", "100 Enter\n200 \x1b[2J", "line 2: a control character"},
    {"LongLine", "100 Enter #" + std::string(1000, 'x'),
     "line 1: longer than any line of a record"},
    {"StartWithoutItsFields", "@start", "line 1: " + std::string(kStartForm)},
    {"StartFieldsMisnamed", "@start seed 1 looks 0 deadline none",
     "line 1: " + std::string(kStartForm)},
    {"StartFieldsOutOfOrder", "@start looks 0 random 1 deadline none",
     "line 1: " + std::string(kStartForm)},
    {"StartKeysWithoutAKey", "@start random 1 looks 0 deadline none keys",
     "line 1: " + std::string(kStartForm)},
    {"StartKeysOnlyAComment", "@start random 1 looks 0 deadline none keys # none",
     "line 1: " + std::string(kStartForm)},
    {"StartSomethingElseAfter", "@start random 1 looks 0 deadline none more",
     "line 1: " + std::string(kStartForm)},
    {"StartRandomTooLarge", "@start random 4294967296 looks 0 deadline none",
     "line 1: @start's random state is a number from 0 to 4294967295: '4294967296'"},
    {"StartRandomNegative", "@start random -1 looks 0 deadline none",
     "line 1: @start's random state is a number from 0 to 4294967295: '-1'"},
    {"StartLooksTooMany", "@start random 1 looks 1000000001 deadline none",
     "line 1: @start's looks are a number from 0 to 1000000000: '1000000001'"},
    {"StartDeadlineAhead", "@start random 1 looks 0 deadline 5",
     "line 1: @start's deadline is 'none' or a time from -1000000000000 to 0: '5'"},
    {"StartDeadlineTooEarly", "@start random 1 looks 0 deadline -1000000000001",
     "line 1: @start's deadline is 'none' or a time from -1000000000000 to 0: "
     "'-1000000000001'"},
    {"StartDeadlineMinusZero", "@start random 1 looks 0 deadline -0",
     "line 1: @start's deadline is 'none' or a time from -1000000000000 to 0: '-0'"},
    {"StartDeadlineNotANumber", "@start random 1 looks 0 deadline soon",
     "line 1: @start's deadline is 'none' or a time from -1000000000000 to 0: 'soon'"},
    {"StartUnknownKey", "@start random 1 looks 0 deadline none keys Up Sideways",
     "line 1: unknown key 'Sideways'"},
    {"StartKeyCodeZero", "@start random 1 looks 0 deadline none keys Scan0",
     "line 1: Scan takes a code from 1 to 255: 'Scan0'"},
    {"StartMoreKeysThanTheQueue",
     "@start random 1 looks 0 deadline none keys" +
         [] {
           std::string keys;
           for (int i = 0; i < 129; ++i) keys += " Up";
           return keys;
         }(),
     "line 1: @start's keys are more than the keyboard's queue holds (256 bytes)"},
    {"StartAfterInput", "100 Enter\n@start random 1 looks 0 deadline none",
     "line 2: @start comes once, before any input"},
    {"StartTwice", "@start random 1 looks 0 deadline none\n@start random 1 looks 0 deadline none",
     "line 2: @start comes once, before any input"},
    {"StartBeforeTheMaker", "@start random 1 looks 0 deadline none\n@durix 1 play 1",
     "line 2: @durix comes once, before anything else"},
    {"StartLongerThanAnyStart",
     "@start random 1 looks 0 deadline none keys" + std::string(kRecordStartLineMax, ' ') + "a",
     "line 1: longer than any line of a record"},
    {"Huge", std::string(kRecordMaxBytes + 1, '#'), "longer than any record (1048576 bytes)"},
};

class RecordBadTextTest : public ::testing::TestWithParam<BadRecord> {};

TEST_P(RecordBadTextTest, IsRefusedWithTheFault) {
  Record record;
  std::string error;
  RecordReading how;
  how.testFixtures = GetParam().keyFile;
  EXPECT_FALSE(ParseRecordText(GetParam().text, record, error, how));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordBadTextTest, ::testing::ValuesIn(kBadRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// The start line: each field read, at its bounds too, and written back the same.
struct GoodStart {
  const char* name;
  std::string line;
  RecordStart start;
};

RecordStart StartOf(std::uint32_t random, std::int32_t looks, bool runs, std::int64_t deadlineMs,
                    std::vector<std::uint8_t> queued) {
  RecordStart start;
  start.random = random;
  start.looks = looks;
  start.deadlineRuns = runs;
  start.deadlineMs = deadlineMs;
  start.queuedBytes = static_cast<int>(queued.size());
  std::copy(queued.begin(), queued.end(), start.queued);
  return start;
}

const GoodStart kGoodStarts[] = {
    {"Plain", "@start random 305419896 looks 2 deadline -12", StartOf(305419896, 2, true, -12, {})},
    {"NoDeadlineYet", "@start random 1 looks 0 deadline none", StartOf(1, 0, false, 0, {})},
    {"DeadlineOnTheClock", "@start random 7 looks 0 deadline 0", StartOf(7, 0, true, 0, {})},
    {"Bounds", "@start random 4294967295 looks 1000000000 deadline -1000000000000",
     StartOf(4294967295u, 1'000'000'000, true, -1'000'000'000'000, {})},
    {"Keys", "@start random 9 looks 1 deadline none keys y Down Enter Char35 Scan200 F10 Space",
     StartOf(9, 1, false, 0, {'y', 0, kScanDown, kKeyEnter, '#', 0, 200, 0, kScanF1 + 9, ' '})},
    {"FullQueue",
     "@start random 9 looks 1 deadline none keys" +
         [] {
           std::string keys;
           for (int i = 0; i < kKeyQueueBytes; ++i) keys += " Backspace";
           return keys;
         }(),
     [] {
       RecordStart start = StartOf(9, 1, false, 0, {});
       start.queuedBytes = kKeyQueueBytes;
       std::fill(std::begin(start.queued), std::end(start.queued), kKeyBackspace);
       return start;
     }()},
};

class RecordStartTextTest : public ::testing::TestWithParam<GoodStart> {};

TEST_P(RecordStartTextTest, IsReadAndWrittenBackTheSame) {
  const GoodStart& c = GetParam();
  Record record;
  std::string error;
  ASSERT_TRUE(
      ParseRecordText("@durix 1 play 1\n" + c.line + " # a comment\n100 Enter\n", record, error))
      << error;
  EXPECT_EQ(record.start, c.start);
  EXPECT_EQ(record.inputs.size(), 1u);
  const std::string text = FormatRecordText(record);
  EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
  Record back;
  ASSERT_TRUE(ParseRecordText(text, back, error)) << error;
  EXPECT_EQ(back.start, c.start);
  ASSERT_TRUE(RecordFromLink(RecordToLink(record), back, error)) << error;
  EXPECT_EQ(back.start, c.start);
  EXPECT_EQ(back.inputs, record.inputs);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordStartTextTest, ::testing::ValuesIn(kGoodStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordStartText, ARecordWithoutItBeginsAtTheProgramsStartAndIsWrittenWithoutIt) {
  Record record;
  std::string error;
  ASSERT_TRUE(ParseRecordText("@durix 1 play 1\n100 Enter\n", record, error)) << error;
  EXPECT_TRUE(IsProgramStart(record.start));
  EXPECT_EQ(FormatRecordText(record).find("@start"), std::string::npos);
  // The program's own start, said, is the same start.
  ASSERT_TRUE(ParseRecordText("@start random 0 looks 0 deadline none\n100 Enter\n", record, error))
      << error;
  EXPECT_TRUE(IsProgramStart(record.start));
}

// A watch plays what it can of a record: what is left out is told, one line each.
struct LeftOut {
  const char* name;
  std::string text;
  std::size_t inputs;  // that play
  const char* note;    // "": none
};

const LeftOut kLeftOut[] = {
    {"Whole", "@durix 1 play 1\n100 Enter\n200 a\n", 2, ""},
    {"ByteOrderMark", "\xEF\xBB\xBF@durix 1 play 1\n100 Enter\n200 a\n", 2, ""},
    {"ByteOrderMarkOfAKeyFile",
     "\xEF\xBB\xBF"
     "100 Enter\n",
     1, ""},
    {"LastLineCutInItsTime", "@durix 1 play 1\n100 Enter\n2", 1,
     "line 3 is cut short (no key after the time): left out\n"},
    {"LastLineCutInItsKey", "@durix 1 play 1\n100 Enter\n200 Ent", 1,
     "line 3 is cut short (unknown key 'Ent'): left out\n"},
    {"LastLineCutInAClick", "100 Enter\n200 Click 3", 1,
     "line 2 is cut short (Click needs a pixel: x and y): left out\n"},
    {"LastLineCutInADirective", "@durix 1 play 1\n100 Enter\n@scor", 1,
     "line 3 is cut short (unknown directive '@scor'): left out\n"},
    {"LastLineWholeWithoutItsEnd", "@durix 1 play 1\n100 Enter\n200 a", 2, ""},
    {"PauseOfAnAbsurdLength", "@durix 1 play 1\n100 Enter\n999999999999 a\n999999999999 b\n", 1,
     "line 3: time 999999999999 is more than 6 hours after 100: the watch ends before it\n"},
    {"PauseOfSixHours", "100 Enter\n21600100 a\n", 2, ""},
};

class RecordLeftOutTest : public ::testing::TestWithParam<LeftOut> {};

TEST_P(RecordLeftOutTest, PlaysToWhereItStopsAndSaysWhatIsLeftOut) {
  Record record;
  std::string error;
  std::string notes;
  RecordReading watch;
  watch.notes = &notes;
  ASSERT_TRUE(ParseRecordText(GetParam().text, record, error, watch)) << error;
  EXPECT_EQ(record.inputs.size(), GetParam().inputs);
  EXPECT_EQ(notes, GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordLeftOutTest, ::testing::ValuesIn(kLeftOut),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordText, OnlyAWatchStopsAtAPauseNoWatchWouldWaitOut) {
  const std::string text = "100 Enter\n21600101 a\n999999999999 b\n";
  Record record;
  std::string error;
  ASSERT_TRUE(ParseRecordText(text, record, error)) << error;
  EXPECT_EQ(record.inputs.size(), 3u);
  std::string notes;
  RecordReading watch;
  watch.notes = &notes;
  ASSERT_TRUE(ParseRecordText(text, record, error, watch)) << error;
  EXPECT_EQ(record.inputs.size(), 1u);
  EXPECT_EQ(notes,
            "line 2: time 21600101 is more than 6 hours after 100: the watch ends before it\n");
}

TEST(RecordText, OneLineAloneIsNoRecordCutShort) {
  // Nothing before it reads as a record: a file of anything without a line
  // end is refused, not taken for a record of nothing.
  for (const std::string text : {"hello", "\xEF\xBB\xBFhello", "# note\nhello"}) {
    Record record;
    std::string error;
    std::string notes;
    RecordReading watch;
    watch.notes = &notes;
    EXPECT_FALSE(ParseRecordText(text, record, error, watch)) << text;
    EXPECT_EQ(notes, "");
  }
}

TEST(RecordText, AResultsFileIsRefusedEvenOnTheLastLine) {
  for (const std::string end : {"", "\n"}) {
    Record record;
    std::string error;
    std::string notes;
    RecordReading watch;
    watch.notes = &notes;
    EXPECT_FALSE(ParseRecordText("@durix 1 play 1\n100 Enter\n@results DURIX.RES" + end, record,
                                 error, watch));
    EXPECT_EQ(error,
              "line 3: @results is for the test tools' key files: a record reads no other file");
    EXPECT_EQ(notes, "");
    // The test tools' own reading takes it.
    RecordReading keyFile;
    keyFile.testFixtures = true;
    EXPECT_TRUE(ParseRecordText("100 Enter\n@results table.res" + end, record, error, keyFile))
        << error;
    EXPECT_EQ(record.resultsFixture, "table.res");
  }
}

TEST(RecordText, TooManyInputsAreRefusedBeforeAnyIsKept) {
  for (const std::size_t count : {kRecordMaxInputs, kRecordMaxInputs + 1}) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "9 a\n";
    if (text.size() > kRecordMaxBytes) {
      // A bound of inputs beyond the bytes' is met by the bytes' first.
      Record record;
      std::string error;
      EXPECT_FALSE(ParseRecordText(text, record, error));
      EXPECT_EQ(error.rfind("longer than any record", 0), 0u) << error;
      continue;
    }
    Record record;
    std::string error;
    const std::size_t before = AllocationCount();
    const bool read = ParseRecordText(text, record, error);
    if (count <= kRecordMaxInputs) {
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(record.inputs.size(), count);
      EXPECT_EQ(record.inputs.capacity(), count);  // reserved once, from the count
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "holds " + std::to_string(count) + " inputs, more than any record (" +
                         std::to_string(kRecordMaxInputs) + ")");
    EXPECT_EQ(record.inputs.capacity(), 0u);
    EXPECT_LT(AllocationCount() - before, 12u);  // the message alone
  }
}

TEST(RecordText, ARecordsMakerLineIsWhole) {
  EXPECT_TRUE(IsRecordMakerLine("@durix 1.2.3 play 1"));
  EXPECT_TRUE(IsRecordMakerLine("@durix 0.9 play 7\r"));
  EXPECT_FALSE(IsRecordMakerLine("@durix 1.2.3 play"));
  EXPECT_FALSE(IsRecordMakerLine("@durix 1.2.3 play 1 more"));
  EXPECT_FALSE(IsRecordMakerLine("# Durix record"));
  EXPECT_FALSE(IsRecordMakerLine("@durixx 1 play 1"));
}

// --- The link form ----------------------------------------------------------------------

TEST(RecordLink, AWholeGameIsAFewHundredCharacters) {
  Record keys;
  std::string error;
  ASSERT_TRUE(
      ParseRecordText(ReadText(kReplayDir / "normal_game.keys"), keys, error, kKeyFileReading))
      << error;
  Record record;
  RunRecorded(keys, kReplayDir, 1, record);
  const std::string link = RecordToLink(record);
  EXPECT_LT(link.size(), 700u) << link.size() << " characters for " << record.inputs.size()
                               << " keys";
  EXPECT_EQ(
      link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
}

TEST(RecordLink, Base64UrlRoundTripsEveryLengthAndRefusesWhatIsNotIt) {
  std::string bytes;
  for (int length = 0; length < 10; ++length) {
    std::string data;
    for (int i = 0; i < length; ++i) data += static_cast<char>(0xF0 + i * 37);
    ASSERT_TRUE(FromBase64Url(Base64Url(data), bytes)) << length;
    EXPECT_EQ(bytes, data);
  }
  EXPECT_EQ(Base64Url("\xfb\xff"), "-_8");
  for (const char* bad : {"A", "AB=", "AB+/", "AB C", "AB\n", "AF"})  // AF: stray bits set
    EXPECT_FALSE(FromBase64Url(bad, bytes)) << bad;
  EXPECT_FALSE(FromBase64Url(std::string(kRecordLinkMaxChars + 4, 'A'), bytes));
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Bytes with the check of format 2 and 3 after them.
std::string Checked(std::string bytes) {
  const std::uint32_t check = Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(check >> (8 * i));
  return bytes;
}

struct BadBytes {
  const char* name;
  std::string bytes;
  const char* error;
};

// A good start: magic, format 1, play 1, version "v".
const std::string kStart = Bytes({0xD7, 1, 1, 1, 'v'});

const BadBytes kBadBytes[] = {
    {"Empty", "", "not a Durix record"},
    {"NotMagic", Bytes({0x44, 1, 1, 0}), "not a Durix record"},
    {"LaterFormat", Bytes({0xD7, 4, 1, 0}), "a record of a later format"},
    {"CheckMissing", Bytes({0xD7, 2, 1, 0}), "a damaged link: its check does not match"},
    {"StartCheckWrong", Bytes({0xD7, 3, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4}),
     "a damaged link: its check does not match"},
    {"StartCut", Checked(Bytes({0xD7, 3, 1, 0, 5})), "a damaged start"},
    {"StartRandomTooLarge", Checked(Bytes({0xD7, 3, 1, 0, 0x80, 0x80, 0x80, 0x80, 0x10, 0, 0, 0})),
     "a damaged start"},
    {"StartLooksTooMany", Checked(Bytes({0xD7, 3, 1, 0, 0, 0x81, 0x94, 0xEB, 0xDC, 0x03, 0, 0})),
     "a damaged start"},
    {"StartDeadlineTooEarly",
     Checked(Bytes({0xD7, 3, 1, 0, 0, 0, 0x82, 0xA0, 0x94, 0xA5, 0x8D, 0x1D, 0})),
     "a damaged start"},
    {"StartQueueTooLong", Checked(Bytes({0xD7, 3, 1, 0, 0, 0, 0, 0x81, 0x02})), "a damaged start"},
    {"StartQueueCut", Checked(Bytes({0xD7, 3, 1, 0, 0, 0, 0, 2, 'a'})), "a damaged start"},
    {"StartQueueHalfAKey", Checked(Bytes({0xD7, 3, 1, 0, 0, 0, 0, 2, 'a', 0})), "a damaged start"},
    {"StartQueueScanZero", Checked(Bytes({0xD7, 3, 1, 0, 0, 0, 0, 2, 0, 0})), "a damaged start"},
    {"VersionTooLong", Bytes({0xD7, 1, 1, 41}), "a damaged header"},
    {"VersionControl", Bytes({0xD7, 1, 1, 1, 7}), "a damaged header"},
    {"AnotherPlay", Bytes({0xD7, 1, 2, 1, 'v'}),
     "recorded by durix v, whose play differs from this one's"},
    {"ItemCut", kStart + Bytes({0x60}), "a damaged item"},
    {"KeyCut", kStart + Bytes({0x00, 5}), "a damaged key"},
    {"KeyZero", kStart + Bytes({0x00, 5, 0}), "a damaged key"},
    {"ScanZero", kStart + Bytes({0x10, 5, 0}), "a damaged key"},
    {"TimeCut", kStart + Bytes({0x6F, 0xFF}), "a damaged time"},
    {"TimeNotShortest", kStart + Bytes({0x6F, 0xFF, 5}), "a damaged time"},
    {"TimeOverlong", kStart + Bytes({0x6F, 0xFF, 0x80, 0x80, 0x00}), "a damaged time"},
    {"LookZero", kStart + Bytes({0x50, 0, 0, 0x60, 0}), "a damaged look"},
    {"LookTwice", kStart + Bytes({0x50, 0, 1, 0x50, 0, 1, 0x60, 0}), "a damaged look"},
    {"LookAtTheEnd", kStart + Bytes({0x60, 0, 0x50, 0, 1}), "a damaged look"},
    {"LookWithATime", kStart + Bytes({0x50, 1, 1, 0x60, 0}), "a damaged item"},
    {"LookGoesBack", kStart + Bytes({0x50, 0, 2, 0x60, 0, 0x60, 0}), "input out of order"},
    {"ClickOffScreen", kStart + Bytes({0x20, 0, 0x80, 0x05, 0}), "a click off the screen"},
    {"TableTooLarge", kStart + Bytes({0x40, 0, 11}), "a damaged table"},
    {"TableWithATime", kStart + Bytes({0x40, 1, 0}), "a damaged item"},
    {"TableAfterInput", kStart + Bytes({0x60, 0, 0x40, 0, 0}), "a table after the input"},
};

class RecordBadBytesTest : public ::testing::TestWithParam<BadBytes> {};

TEST_P(RecordBadBytesTest, IsRefusedWithTheFault) {
  Record record;
  std::string error;
  EXPECT_FALSE(DecodeRecord(GetParam().bytes, record, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordBadBytesTest, ::testing::ValuesIn(kBadBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordLink, EveryKindAndLargeValuesRoundTrip) {
  Record record;
  record.version = "9.9.9";
  record.tables = {{10, {32767, -32768, 1, 0, -1, 500, 400, 300, 200, 100}}, {0, {}}};
  record.inputs = {{{0, 0}, InputKind::kChar, 255, 0, 0},
                   {{4094, 0}, InputKind::kScan, 1, 0, 0},
                   {{8189, 7}, InputKind::kChar, 13, 0, 0},
                   {{8190, 0}, InputKind::kScan, 81, 0, 0},
                   {{9000, 3}, InputKind::kClick, 0, 639, 479},
                   {{kRecordLatestMs, 1'000'000'000}, InputKind::kTap, 0, 0, 0}};
  record.start =
      StartOf(0xFFFFFFFF, 1'000'000'000, true, -kRecordLatestMs, {0, kScanF1, 'a', 255, 0, 255});
  for (const int format : {1, 3}) {
    std::string bytes;
    EncodeRecord(record, bytes, format);
    Record back;
    std::string error;
    ASSERT_TRUE(DecodeRecord(bytes, back, error)) << error;
    EXPECT_EQ(back.inputs, record.inputs);
    EXPECT_EQ(back.tables, record.tables);
    EXPECT_EQ(back.version, "9.9.9");
    EXPECT_EQ(back.start, format == 3 ? record.start : RecordStart());
    // Cut anywhere, it is refused or (without the check) a shorter record:
    // never more.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      Record cut;
      if (DecodeRecord(bytes.substr(0, length), cut, error)) {
        EXPECT_EQ(format, 1);
        EXPECT_LT(cut.inputs.size() + cut.tables.size(), 8u);
      }
    }
  }
}

// --- The watch's pace -------------------------------------------------------------------

TEST(Watch, ShowsTheGamesTimeAtItsPaceAndDoublesWithoutAJump) {
  Watch watch;
  watch.Start(1'000'000);
  EXPECT_EQ(watch.Clock().RealAt(0), 1'000'000);
  EXPECT_EQ(watch.Clock().RealAt(500'000), 1'500'000);
  // Doubled when 200 ms of the game have been shown: from there twice as fast.
  watch.Faster(1'200'000);
  EXPECT_EQ(watch.Pace(), 2);
  EXPECT_EQ(watch.Clock().RealAt(200'000), 1'200'000);
  EXPECT_EQ(watch.Clock().RealAt(600'000), 1'400'000);
  for (int pace : {4, 8, 16, 1}) {
    watch.Faster(1'400'000);
    EXPECT_EQ(watch.Pace(), pace);
    EXPECT_EQ(watch.Clock().RealAt(600'000), 1'400'000) << pace;
  }
}

TEST(Watch, AGameThatFellBehindIsCaughtUpNotRushed) {
  Watch watch;
  watch.Start(0);
  watch.DelayEnded(100'000);
  // 20 ms late: within what the game's own timeline catches up by itself.
  watch.Clock().CatchUp(120'000);
  EXPECT_EQ(watch.Clock().RealAt(100'000), 100'000);
  // 300 ms late (a slow turn of the computer's): from now on, not squeezed.
  watch.Clock().CatchUp(400'000);
  EXPECT_EQ(watch.Clock().RealAt(100'000), 400'000);
  EXPECT_EQ(watch.Clock().RealAt(110'000), 410'000);
}

// --- The files of --record and --replay --------------------------------------------------

class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "durix-records-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::filesystem::path dir;
};

// Everything under a folder, links unfollowed: names, kinds, bytes, owners.
std::string Snapshot(const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::string line = entry.path().lexically_relative(folder).string() + " " +
                       std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " ";
    if (S_ISLNK(info.st_mode)) line += "-> " + std::filesystem::read_symlink(entry.path()).string();
    if (S_ISREG(info.st_mode)) line += ReadText(entry.path());
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

struct AimedTarget {
  const char* name;
  const char* path;  // under the test's folder, or absolute
  std::function<void(const std::filesystem::path& dir)> lay;
  const char* refusal;
  bool rootOnly = false;
};

const std::string kOldRecord = "# Durix record\n@durix 0.9 play 1\n100 Enter\n";

std::vector<AimedTarget> AimedTargets() {
  namespace fs = std::filesystem;
  auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  auto table = [write](const fs::path& dir) { write(dir / "DURIX.RES", std::string(11, 'T')); };
  // A shared folder (sticky, anyone's) where another user laid a link into
  // a folder of root's alone.
  auto shared = [](const fs::path& dir, const fs::path& link, const fs::path& to) {
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms::owner_all);
    fs::create_symlink(to, dir / "shared" / link);
    ASSERT_EQ(lchown((dir / "shared" / link).c_str(), 65534, 65534), 0);
  };
  return {
      {"NotesText", "notes.txt", [write](auto dir) { write(dir / "notes.txt", "my notes\n"); },
       "is there and is not a record: not overwritten"},
      {"NotesThatStartLikeARecord", "notes.txt",
       [write](auto dir) { write(dir / "notes.txt", "# Durix record of my thoughts\nsecret\n"); },
       "is there and is not a record: not overwritten"},
      {"MakerLineCut", "notes.txt",
       [write](auto dir) { write(dir / "notes.txt", "# Durix record\n@durix 1 play 1"); },
       "is there and is not a record: not overwritten"},
      {"Folder", "sub", [](auto dir) { fs::create_directory(dir / "sub"); },
       "is not a regular file"},
      {"Fifo", "pipe", [](auto dir) { ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0); },
       "is not a regular file"},
      {"Device", "/dev/null", [](auto) {}, "is not a regular file"},
      {"LinkToTheTable", "rec.txt",
       [table](auto dir) {
         table(dir);
         fs::create_symlink("DURIX.RES", dir / "rec.txt");
       },
       "is a symbolic link: name the file itself"},
      {"LinkToARecord", "rec.txt",
       [write](auto dir) {
         write(dir / "old.txt", kOldRecord);
         fs::create_symlink("old.txt", dir / "rec.txt");
       },
       "is a symbolic link: name the file itself"},
      {"DanglingLink", "rec.txt", [](auto dir) { fs::create_symlink("nowhere", dir / "rec.txt"); },
       "is a symbolic link: name the file itself"},
      {"TheTableByAnotherName", "./DURIX.RES", table, "is where the results table is kept"},
      {"TheTableNotYetMade", "./DURIX.RES", [](auto) {}, "is where the results table is kept"},
      {"HardLinkToTheTable", "rec.txt",
       [table](auto dir) {
         table(dir);
         fs::create_hard_link(dir / "DURIX.RES", dir / "rec.txt");
       },
       "is where the results table is kept"},
      {"TheTableADanglingLinkToIt", "rec.txt",
       [](auto dir) { fs::create_symlink("rec.txt", dir / "DURIX.RES"); },
       "is where the results table is kept"},
      {"AnotherUsersLinkInASharedFolder", "shared/rec.txt",
       [shared](auto dir) { shared(dir, "rec.txt", dir / "private" / "rec.txt"); },
       "is a symbolic link: name the file itself", true},
      {"AnotherUsersFolderLinkInASharedFolder", "shared/into/rec.txt",
       [shared](auto dir) { shared(dir, "into", dir / "private"); },
       "leads through another user's link: not followed", true},
  };
}

TEST_F(RecordFilesTest, AnAimedTargetIsRefusedAndLeftAsItWas) {
  for (const AimedTarget& target : AimedTargets()) {
    SCOPED_TRACE(target.name);
    if (target.rootOnly && geteuid() != 0) continue;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    target.lay(dir);
    const std::string before = Snapshot(dir);
    const std::string path =
        target.path[0] == '/' ? std::string(target.path) : (dir / target.path).string();
    std::string error;
    EXPECT_FALSE(OpenRecordOutput(path, error, (dir / "DURIX.RES").c_str()));
    EXPECT_NE(error.find(target.refusal), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(Snapshot(dir), before);
  }
}

TEST_F(RecordFilesTest, ARecordWrittenByAnotherIsRefusedAsBusy) {
  Write("old.txt", kOldRecord);
  const int other = open((dir / "old.txt").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::string error;
  bool busy = false;
  EXPECT_FALSE(OpenRecordOutput((dir / "old.txt").string(), error, nullptr, &busy));
  EXPECT_TRUE(busy);
  EXPECT_NE(error.find("is being written by another durix"), std::string::npos) << error;
  EXPECT_EQ(ReadText(dir / "old.txt"), kOldRecord);
  close(other);
  // Free again: taken, and held against the next.
  ASSERT_TRUE(OpenRecordOutput((dir / "old.txt").string(), error, nullptr, &busy)) << error;
  const int next = open((dir / "old.txt").c_str(), O_RDONLY);
  ASSERT_GE(next, 0);
  EXPECT_NE(flock(next, LOCK_EX | LOCK_NB), 0);
  close(next);
  AbandonRecordOutput();
}

TEST_F(RecordFilesTest, ARunWithoutAWindowLeavesTheFileAsItWas) {
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
  } kinds[] = {
      {"old.txt", "# Durix record: the keys\n# Watch it\n@durix 0.9 play 1\n100 Enter\n"},
      {"bom.txt", "\xEF\xBB\xBF@durix 0.9 play 1\n100 Enter\n"},
      {"empty.txt", ""},
      {"new.txt", nullptr},
  };
  for (const auto& kind : kinds) {
    if (kind.text != nullptr) Write(kind.name, kind.text);
    std::string error;
    ASSERT_TRUE(OpenRecordOutput((dir / kind.name).string(), error)) << kind.name << error;
    WriteRecordLine("100 Enter\n", 10);  // before the window: nothing
    std::string note;
    ASSERT_TRUE(CloseRecordOutput(error, &note)) << error;
    if (kind.text != nullptr) {
      EXPECT_EQ(ReadText(dir / kind.name), kind.text) << kind.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / kind.name));
    }
  }
}

TEST_F(RecordFilesTest, ARecordIsWrittenLineByLineOnceTheWindowIsUp) {
  Write("old.txt", kOldRecord + "200 a\n300 b\n");
  for (const char* name : {"new.txt", "new.txt", "old.txt"}) {
    std::string error;
    ASSERT_TRUE(OpenRecordOutput((dir / name).string(), error)) << error;
    BeginRecordOutput();
    const std::string header = RecordHeader("1.0");
    WriteRecordLine(header.data(), header.size());
    WriteRecordLine("100 Enter\n", 10);
    ASSERT_TRUE(CloseRecordOutput(error)) << error;
    EXPECT_EQ(ReadText(dir / name), header + "100 Enter\n");
  }
}

// Every input reaches the file, whatever the recorder keeps in memory.
TEST_F(RecordFilesTest, EveryInputReachesTheFileWhenTheMemoryIsFull) {
  std::string error;
  ASSERT_TRUE(OpenRecordOutput((dir / "long.txt").string(), error)) << error;
  BeginRecordOutput();
  ResetInputClock();
  StartRecording("test", WriteRecordLine);
  std::size_t offered = 0;
  while ((offered < 40'001 || !RecordFull()) && offered < 10'000'000) {
    NoteInputTaken(InputKind::kChar, 'a', 0, 0, true);
    ++offered;
  }
  ASSERT_TRUE(RecordFull());
  // And a table read once the memory is full.
  const std::string table = (dir / "DURIX.RES").string();
  ASSERT_TRUE(SetResultsPath(table.c_str()));
  Write("DURIX.RES", std::string("\x03"
                                 "Ann\0\0\0\0\0\x07\0",
                                 11));
  TopTenTable read;
  ASSERT_TRUE(LoadResults(read));
  SetResultsPath(kResultsFileName);
  NoteInputTaken(InputKind::kChar, 'b', 0, 0, true);
  ++offered;
  StopRecording();
  Record kept;
  KeptRecord(kept);
  EXPECT_LT(kept.inputs.size(), offered);
  std::string note;
  ASSERT_TRUE(CloseRecordOutput(error, &note)) << error;
  EXPECT_EQ(note.empty(), offered <= kRecordMaxInputs) << note;

  const std::string text = ReadText(dir / "long.txt");
  std::size_t inputs = 0;
  std::size_t at = 0;
  std::vector<std::string> last;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "a line without its end";
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') ++inputs;
    last.push_back(line);
    if (last.size() > 2) last.erase(last.begin());
    at = end + 1;
  }
  EXPECT_EQ(inputs, offered);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0], "@scores 1 7");
  EXPECT_EQ(last[1].substr(last[1].find(' ')), " b");
}

TEST_F(RecordFilesTest, AFailedWriteIsReportedAtTheEnd) {
  // A file size limit fails the write as a full disk would.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signalBefore = signal(SIGXFSZ, SIG_IGN);
  std::string error;
  ASSERT_TRUE(OpenRecordOutput((dir / "game.txt").string(), error)) << error;
  BeginRecordOutput();
  struct rlimit small = before;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string header = RecordHeader("1.0");
  WriteRecordLine(header.data(), header.size());
  WriteRecordLine("100 Enter\n", 10);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, signalBefore);
  EXPECT_FALSE(CloseRecordOutput(error));
  EXPECT_NE(error.find("was not written whole: File too large"), std::string::npos) << error;
}

TEST_F(RecordFilesTest, AReplayReadsItsTablesAndNoFileBesideIt) {
  std::string error;
  Record record;
  std::vector<TopTenTable> tables;
  Write("game.txt", "@durix 1 play 1\n@scores 2 30 20\n100 Enter\n@scores 1 30\n");
  ASSERT_TRUE(LoadRecordFile((dir / "game.txt").string(), record, tables, error)) << error;
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].count, 2);
  EXPECT_EQ(tables[0].entries[1].score, 20);
  EXPECT_EQ(tables[0].entries[1].nameLength, 0);
  EXPECT_EQ(tables[1].count, 1);

  // A test's key file names the table beside it: for the test tools alone,
  // the file there is there or not.
  std::filesystem::copy_file(kReplayDir / "ten_scores.res", dir / "ten_scores.res");
  EXPECT_FALSE(LoadRecordFile((kReplayDir / "forfeit.keys").string(), record, tables, error));
  EXPECT_NE(error.find("line 3: @results is for the test tools' key files"), std::string::npos)
      << error;

  const struct {
    const char* name;
    std::string text;
    const char* fault;
  } bad[] = {
      {"table-missing.txt", "@results nothing.res\n100 Enter\n", "@results is for the test tools"},
      {"table-there.txt", "@results ten_scores.res\n100 Enter\n", "@results is for the test tools"},
      {"table-real.txt", "@durix 1 play 1\n@results DURIX.RES\n100 Enter\n",
       "@results is for the test tools"},
      {"garbage.txt", "hello\n", "is not a record this program plays: line 1: bad time"},
      {"escape.txt", "100 \x1b]0;x\x07\n", "is not a record this program plays: line 1: a control"},
  };
  Write("notes.txt", "twelve bytes");
  for (const auto& file : bad) {
    Write(file.name, file.text);
    EXPECT_FALSE(LoadRecordFile((dir / file.name).string(), record, tables, error)) << file.name;
    EXPECT_NE(error.find(file.fault), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << "shown raw: " << error;
  }
  EXPECT_FALSE(LoadRecordFile(dir.string(), record, tables, error));
  EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  Write("huge.txt", std::string(kRecordMaxBytes + 1, '#'));
  EXPECT_FALSE(LoadRecordFile((dir / "huge.txt").string(), record, tables, error));
  EXPECT_NE(error.find("is longer than any record"), std::string::npos) << error;

  // A last line cut short: the rest plays, and the line left out is told,
  // escaped, once.
  Write("cut.txt", "\xEF\xBB\xBF@durix 1 play 1\n@scores 0\n100 Enter\n200 \x1b");
  std::vector<std::string> notes;
  ASSERT_TRUE(LoadRecordFile((dir / "cut.txt").string(), record, tables, error, &notes)) << error;
  EXPECT_EQ(record.inputs.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("cut.txt' line 4 is cut short (a control character): left out"),
            std::string::npos)
      << notes[0];
  Write("whole.txt", "@durix 1 play 1\n100 Enter\n");
  ASSERT_TRUE(LoadRecordFile((dir / "whole.txt").string(), record, tables, error, &notes));
  EXPECT_TRUE(notes.empty());
}

// --- The table while a record is watched ------------------------------------------------

TEST_F(RecordFilesTest, AWatchReadsTheRecordsTablesAndWritesNoFile) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  TopTenTable tables[2];
  ClearTopTen(tables[0]);
  ClearTopTen(tables[1]);
  tables[0].count = 1;
  tables[0].entries[0].score = 50;
  tables[1].count = 2;
  KeepResultsInMemory(tables, 2);
  TopTenTable read;
  ASSERT_TRUE(LoadResults(read));
  EXPECT_EQ(read.count, 1);
  ResultEntry entry{3, {'B', 'o', 'b'}, 70};
  ASSERT_TRUE(SaveResults(&entry));
  ASSERT_TRUE(LoadResults(read));
  EXPECT_EQ(read.count, 2);  // the record's second table
  ASSERT_TRUE(SaveResults(&entry));
  ASSERT_TRUE(LoadResults(read));  // then what the last game left
  EXPECT_EQ(read.count, 3);
  EXPECT_EQ(read.entries[0].score, 70);

  // A record's table with the scores the last game left: that one, with the
  // name typed in the watch.
  TopTenTable pair[2];
  ClearTopTen(pair[0]);
  ClearTopTen(pair[1]);
  pair[1].count = 1;
  pair[1].entries[0].score = 70;
  KeepResultsInMemory(pair, 2);
  ASSERT_TRUE(LoadResults(read));
  EXPECT_EQ(read.count, 0);
  ASSERT_TRUE(SaveResults(&entry));
  ASSERT_TRUE(LoadResults(read));
  ASSERT_EQ(read.count, 1);
  EXPECT_EQ(std::string(read.entries[0].name, read.entries[0].nameLength), "Bob");
  // A record with no tables at all (a test's key file without one).
  KeepResultsInMemory(nullptr, 0);
  ASSERT_TRUE(LoadResults(read));
  ASSERT_TRUE(SaveResults(&entry));
  ASSERT_TRUE(LoadResults(read));
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(std::string(read.entries[0].name, 3), "Bob");
  KeepResultsInFile();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::current_path(previous);
}

}  // namespace
