/*
 * Checks the sound cues and the blinking cursor against the scripted host's logs of tones, drawing
 * and time. The fixture starts a game, empties the logs and notes the clock and generator state,
 * and the tests measure from there. Random use is checked as well: the pass noise and the blink
 * must advance the generator by an exact number of steps, and the other cues must leave it alone.
 * DrawsBetween finds that number by stepping the generator itself.
 */
#include "screen/cues.h"

#include "cue_log.h"
#include "cycle/new_game.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "state/random.h"
#include "support.h"

namespace {

// How many draws of the generator lead from one state to another.
int DrawsBetween(std::uint32_t from, std::uint32_t to) {
  // Equal states give 0. The unsigned arithmetic wraps at 32 bits, which the generator relies on.
  // The limit keeps a state that is never reached from looping for long, and the -1 then matches
  // no expected count.
  for (int n = 0; n < 100000; ++n) {
    if (from == to) return n;
    from = from * 134775813u + 1u;
  }
  return -1;
}

class CuesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(NewGame());
    host.draws.clear();
    host.tones.clear();
    // Taken after NewGame, so that whatever the setup did to the clock or the generator is not
    // counted as part of the cue.
    seedBefore = randomSeed;
    startUs = host.nowUs;
  }

  std::uint32_t seedBefore = 0;
  std::int64_t startUs = 0;
};

TEST_F(CuesTest, ErrorSweepRisesFrom240To480Hz) {
  ErrorSweep();
  // There are 31 tones, the last at 240 + 8 * 30 = 480 Hz, and one off.
  ASSERT_EQ(host.tones.size(), 32u);
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(host.tones[i].hz, 240 + 8 * i);
    EXPECT_EQ(host.tones[i].atUs, startUs + i * 1000);
  }
  EXPECT_EQ(host.tones[31].hz, 0);
  EXPECT_EQ(host.tones[31].atUs, startUs + 31000);
  EXPECT_EQ(randomSeed, seedBefore);
}

TEST_F(CuesTest, ClickIsOneMillisecondOf100Hz) {
  ClickSound();
  ASSERT_EQ(host.tones.size(), 2u);
  EXPECT_EQ(host.tones[0].hz, 100);
  EXPECT_EQ(host.tones[0].atUs, startUs);
  EXPECT_EQ(host.tones[1].hz, 0);
  EXPECT_EQ(host.tones[1].atUs, startUs + 1000);
  EXPECT_EQ(randomSeed, seedBefore);
  // Also checks that the log reader used by other tests recognises a real click.
  EXPECT_EQ(CuesFromTones(host.tones), std::vector<std::string>{"click"});
}

TEST_F(CuesTest, PassNoiseDraws4000NumbersAndSkipsItsFirstStep) {
  PassNoise();
  EXPECT_EQ(DrawsBetween(seedBefore, randomSeed), 4000);
  // The expected log, step by step: requests of 18 Hz or less change nothing.
  std::vector<ToneChange> expected;
  std::uint32_t seed = seedBefore;
  for (std::uint32_t t = 1; t <= 4000; ++t) {
    seed = seed * 134775813u + 1u;
    // The step number is the modulus, so step 1 can only give 0. Results are multiples of 16,
    // which means that just 0 and 16 Hz fall under the limit; the highest, 16 * 3999 = 63984,
    // still fits in 16 bits.
    const std::uint32_t hz = 16 * ((seed >> 16) % t);
    if (hz > 18) expected.push_back({startUs + (t - 1) * 1000, static_cast<std::uint16_t>(hz)});
  }
  expected.push_back({startUs + 4'000'000, 0});
  // Must hold before the loop, which indexes both logs with the same counter.
  ASSERT_EQ(host.tones.size(), expected.size());
  EXPECT_GT(host.tones.front().atUs, startUs);  // the first step asks for 0 Hz
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(host.tones[i].hz, expected[i].hz) << i;
    ASSERT_EQ(host.tones[i].atUs, expected[i].atUs) << i;
  }
}

TEST_F(CuesTest, BlinkWithAKeyWaitingDoesNothing) {
  // Due at the current time, so the key is already waiting when the blink begins. It must still be
  // waiting afterwards, because blinking only looks for a key and does not take it.
  host.AddChar(startUs / 1000, 'a');
  BlinkCursor();
  EXPECT_TRUE(host.draws.empty());
  EXPECT_EQ(randomSeed, seedBefore);
  EXPECT_EQ(host.nowUs, startUs);
  EXPECT_TRUE(KeyWaiting());
}

// A cursor cell and the outermost pixels of the frame expected around it.
struct BlinkCase {
  int x, y;
  int left, top, right, bottom;
};

void PrintTo(const BlinkCase& c, std::ostream* os) {
  *os << "cell " << c.x << "," << c.y;
}

class BlinkTest : public CuesTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, BlinksRedAndWhiteOneDrawPerCycleAndEndsWhite) {
  const BlinkCase& c = GetParam();
  gState.cursorX = static_cast<std::int16_t>(c.x);
  gState.cursorY = static_cast<std::int16_t>(c.y);
  SetDrawColor(kLightGreen);  // whatever came before, the blink ends in white
  // The key arrives 100 ms in. Eight cycles end at 96 ms, too early to see it, so a ninth runs in
  // full.
  host.AddChar(startUs / 1000 + 100, 'a');
  BlinkCursor();

  // Cycles of 10 ms red and 2 ms white; the key is seen after the 9th (108 ms).
  constexpr int kCycles = 9;
  EXPECT_EQ(host.nowUs - startUs, kCycles * 12000);
  EXPECT_EQ(DrawsBetween(seedBefore, randomSeed), kCycles);
  // Two rectangles for each cycle, red at the even log entries and white at the odd ones.
  ASSERT_EQ(host.draws.size(), 2u * kCycles);
  for (std::size_t i = 0; i < host.draws.size(); ++i) {
    const DrawOp& op = host.draws[i].op;
    EXPECT_EQ(op.kind, DrawKind::kRectangle);
    EXPECT_EQ(op.drawColor, i % 2 == 0 ? kLightRed : kWhite) << i;
    EXPECT_EQ(op.a, c.left);
    EXPECT_EQ(op.b, c.top);
    EXPECT_EQ(op.c, c.right);
    EXPECT_EQ(op.d, c.bottom);
  }
  EXPECT_EQ(gGraphics.drawColor, kWhite);
  // The log shows what was requested; these loops read the screen itself, indexed by row first,
  // along all four sides of the frame.
  for (int x = c.left; x <= c.right; ++x) {
    ASSERT_EQ(gGraphics.pixel[c.top][x], kWhite) << x;
    ASSERT_EQ(gGraphics.pixel[c.bottom][x], kWhite) << x;
  }
  for (int y = c.top; y <= c.bottom; ++y) {
    ASSERT_EQ(gGraphics.pixel[y][c.left], kWhite) << y;
    ASSERT_EQ(gGraphics.pixel[y][c.right], kWhite) << y;
  }
  EXPECT_TRUE(host.tones.empty());
}

// Cells lie 42 pixels apart across and 32 down: from cell (1, 1) to (8, 8) the left side moves
// from 150 to 150 + 7 * 42 = 444 and the top from 60 to 60 + 7 * 32 = 284.
INSTANTIATE_TEST_SUITE_P(Cells, BlinkTest,
                         ::testing::Values(BlinkCase{4, 4, 276, 156, 309, 182},
                                           BlinkCase{1, 1, 150, 60, 183, 86},
                                           BlinkCase{8, 8, 444, 284, 477, 310}));

}  // namespace
