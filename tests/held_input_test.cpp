// The player's input held until the game's timeline reaches it: released in
// the order it came, by the real time it came at, and never lost unseen.
#include "host/held_input.h"

#include <gtest/gtest.h>

#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace {

int offered = 0;
void Count(const TakenInput& input) {
  ++offered;
  (void)input;
}

class HeldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestartProgram(&host);
    offered = 0;
    SetInputListener(Count);
  }
  void TearDown() override {
    SetInputListener(nullptr);
    SetHost(nullptr);
  }
  ScriptedHost host;
};

TEST_F(HeldInputTest, ReleasesWhatCameByTheTimeInOrder) {
  HeldInput held;
  held.Hold(100, InputKind::kChar, 'a');
  held.Hold(200, InputKind::kScan, kScanUp);
  held.Hold(300, InputKind::kChar, 'b');
  EXPECT_EQ(held.NextRealUs(), 100);
  held.ReleaseUpTo(99);
  EXPECT_FALSE(KeyQueued());
  held.ReleaseUpTo(250);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), kScanUp);
  EXPECT_FALSE(KeyQueued());
  EXPECT_FALSE(held.Empty());
  held.ReleaseUpTo(300);
  EXPECT_TRUE(held.Empty());
  EXPECT_EQ(GetKey(), 'b');
}

// A clock that steps back between threads keeps the order the input came in.
TEST_F(HeldInputTest, KeepsTheOrderItCameIn) {
  HeldInput held;
  held.Hold(500, InputKind::kChar, 'x');
  held.Hold(480, InputKind::kChar, 'y');
  held.ReleaseUpTo(490);
  EXPECT_FALSE(KeyQueued());
  held.ReleaseUpTo(500);
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(GetKey(), 'y');
}

// Clicks go to the mouse, which keeps them only while the game listens.
TEST_F(HeldInputTest, ClicksGoToTheMouse) {
  HeldInput held;
  held.Hold(10, InputKind::kClick, 0, 200, 100);
  held.ReleaseUpTo(10);
  EXPECT_EQ(offered, 1);
  EXPECT_FALSE(ClickQueued());  // nobody listened
}

// A burst beyond what is held reaches the keyboard all the same, which keeps
// what fits and drops the rest, each seen by the record.
TEST_F(HeldInputTest, ABurstBeyondItsSizeIsOfferedNotLost) {
  HeldInput held;
  const int burst = kKeyQueueBytes + 3 * HeldInput::kCapacity;
  for (int i = 0; i < burst; ++i) held.Hold(1000, InputKind::kChar, 'k');
  held.ReleaseUpTo(1000);
  EXPECT_EQ(offered, burst);
  EXPECT_EQ(QueuedKeyBytes(), kKeyQueueBytes);
}

}  // namespace
