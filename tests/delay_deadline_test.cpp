// DelayMs runs against one running deadline: no drift, lag caught up, idle forgotten.
#include "pc/speaker.h"
#include "support.h"

namespace {

using DelayDeadlineTest = GameTest;

TEST_F(DelayDeadlineTest, ManyShortDelaysAddUpExactly) {
  host.nowUs = 5'000'000;
  for (int i = 0; i < 4000; ++i) DelayMs(1);
  EXPECT_EQ(host.nowUs, 9'000'000);
  EXPECT_EQ(host.delayedUs, 4'000'000);
}

TEST_F(DelayDeadlineTest, ASmallLagIsCaughtUp) {
  DelayMs(10);
  const std::int64_t start = host.nowUs - 10'000;
  host.nowUs += 3'000;  // drawing took a while
  DelayMs(10);
  EXPECT_EQ(host.nowUs, start + 20'000);
  host.nowUs += 25'000;  // behind by more than the next two delays: they return at once
  DelayMs(10);
  EXPECT_EQ(host.nowUs, start + 45'000);
  DelayMs(10);
  EXPECT_EQ(host.nowUs, start + 45'000);
  DelayMs(10);
  EXPECT_EQ(host.nowUs, start + 50'000);
}

TEST_F(DelayDeadlineTest, AfterALongPauseTheDeadlineRestartsFromNow) {
  for (const std::int64_t pause : {kResyncUs + 1, std::int64_t{10'000'000}}) {
    DelayMs(10);
    host.nowUs += pause;  // waiting for a key, say
    const std::int64_t resumed = host.nowUs;
    DelayMs(5);
    EXPECT_EQ(host.nowUs, resumed + 5'000) << pause;
  }
}

TEST_F(DelayDeadlineTest, TonesAreStampedAtTheDeadlineNotAtTheLaggingClock) {
  ToneOn(440);
  const std::int64_t start = host.tones.back().atUs;
  DelayMs(8);
  host.nowUs += 2'000;
  ToneOn(880);
  DelayMs(8);
  ToneOff();
  ASSERT_EQ(host.tones.size(), 3u);
  EXPECT_EQ(host.tones[1].atUs, start + 8'000);
  EXPECT_EQ(host.tones[2].atUs, start + 16'000);
  EXPECT_EQ(host.tones[2].hz, 0);
}

}  // namespace
