// The hosts' frame policy: what a frame puts on the screen, when it is due,
// and how long a key wait sleeps.
#include "host/frame_pacer.h"

#include <vector>

#include "pc/console.h"
#include "pc/graphics.h"
#include "support.h"

namespace {

class FramePacerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(OpenGraphics());
    bool whole = false;
    ASSERT_EQ(pacer.TakeFrame(frame.data(), 0, rects, whole), 1);
    EXPECT_TRUE(whole);
    EXPECT_EQ(rects[0].x1 - rects[0].x0, kScreenWidth);
  }
  int Take(std::int64_t nowUs = 0) {
    bool whole = true;
    const int count = pacer.TakeFrame(frame.data(), nowUs, rects, whole);
    EXPECT_FALSE(whole);
    return count;
  }
  FramePacer pacer;
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
  ScreenRect rects[kFrameRectSlots];
};

TEST_F(FramePacerTest, OnlyRectanglesThatLookDifferentArePutOnTheScreen) {
  // The cursor's blink as the game draws it: red, then white again, between
  // two frames. The drawing changed the screen twice; the player sees nothing.
  SetDrawColor(15);
  DrawRectangle(150, 60, 183, 86);
  ASSERT_EQ(Take(), 1);
  SetDrawColor(12);
  DrawRectangle(150, 60, 183, 86);
  SetDrawColor(15);
  DrawRectangle(150, 60, 183, 86);
  EXPECT_TRUE(pacer.Changed(0));
  EXPECT_EQ(Take(), 0);
  EXPECT_FALSE(pacer.Changed(0));
  // Caught red, it is shown, and the frame holds it.
  SetDrawColor(12);
  DrawRectangle(150, 60, 183, 86);
  ASSERT_EQ(Take(), 1);
  EXPECT_LE(rects[0].x0, 150);
  EXPECT_GE(rects[0].x1, 184);
  EXPECT_EQ(frame[60 * kScreenWidth + 150], 0xFF5555u);
}

TEST_F(FramePacerTest, InsideADelayAFrameWaitsForTheIntervalAndForRoom) {
  pacer.NoteShown(0, 1'000, true);  // frames cost a millisecond
  SetDrawColor(12);
  DrawRectangle(10, 10, 20, 20);
  struct Case {
    std::int64_t nowUs, deadlineUs;
    bool due;
  };
  const Case cases[] = {
      {5'000, 15'000, false},       // within the frame interval
      {17'000, 27'000, true},       // past it, with room before the deadline
      {17'000, kNoDeadline, true},  // outside delays: at once
      {5'000, kNoDeadline, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pacer.Due(c.nowUs, c.deadlineUs), c.due) << c.nowUs << " " << c.deadlineUs;
  }
  // Slow frames (30 ms, a huge screen without a graphics card) wait for a
  // delay with room for one (a small lag allowed), but not for ever.
  pacer.NoteShown(17'000, 47'000, true);
  SetDrawColor(15);
  DrawRectangle(10, 10, 20, 20);
  EXPECT_FALSE(pacer.Due(97'000, 97'000 + 10'000));
  EXPECT_TRUE(pacer.Due(97'000, 97'000 + 20'000));
  EXPECT_TRUE(pacer.Due(147'000, 147'000 + 10'000));
}

TEST_F(FramePacerTest, AKeyWaitSleepsUntilTheTextCursorTurns) {
  EXPECT_EQ(pacer.KeyWaitTimeoutMs(1'000), kKeyWaitTimeoutMs);
  gConsole.reading = true;
  EXPECT_EQ(pacer.KeyWaitTimeoutMs(1'000), 250);  // turns off at 250 ms
  EXPECT_EQ(pacer.KeyWaitTimeoutMs(400'000), 101);
  // The turn itself is a change to show, and only then.
  Take(1'000);
  EXPECT_FALSE(pacer.Changed(249'000));
  EXPECT_TRUE(pacer.Changed(250'000));
  gConsole.reading = false;
}

}  // namespace
