// The mouse service: clicks kept only while the game listens and dropped when
// it stops, points off the screen refused, and waits for a key that a click
// never ends.
#include "pc/mouse.h"

#include <vector>

#include "cycle/reset.h"
#include "pc/keyboard.h"
#include "support.h"

namespace {

struct Point {
  int x;
  int y;
  bool operator==(const Point&) const = default;
};

std::vector<Point> TakeAll() {
  std::vector<Point> points;
  std::int16_t x = 0, y = 0;
  while (TakeClick(x, y)) points.push_back({x, y});
  return points;
}

// Counts the waits; a wait that keeps returning on a click it never takes
// would spin, so a test fails instead of hanging.
class CountingHost : public ScriptedHost {
 public:
  void WaitForInput() override {
    if (++waits > 100) throw ScriptEnded{};
    ScriptedHost::WaitForInput();
  }
  int waits = 0;
};

class MouseTest : public GameTest {};

TEST_F(MouseTest, ClicksAreKeptOnlyWhileTheGameListensAndComeOutInOrder) {
  EXPECT_FALSE(ListeningForClicks());
  EXPECT_FALSE(PushClick(10, 20));
  EXPECT_FALSE(ClickQueued());
  ListenForClicks();
  EXPECT_TRUE(ListeningForClicks());
  EXPECT_TRUE(PushClick(10, 20));
  EXPECT_TRUE(PushClick(630, 470));
  EXPECT_TRUE(ClickQueued());
  EXPECT_EQ(TakeAll(), (std::vector<Point>{{10, 20}, {630, 470}}));
  EXPECT_FALSE(ClickQueued());
  std::int16_t x = -7, y = -7;
  EXPECT_FALSE(TakeClick(x, y));
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
}

TEST_F(MouseTest, AFingersTapIsKeptAsOne) {
  ListenForClicks();
  EXPECT_TRUE(PushClick(10, 20));
  EXPECT_TRUE(PushClick(30, 40, true));
  EXPECT_TRUE(PushClick(50, 60, false));
  struct Taken {
    std::int16_t x, y;
    bool byFinger;
  };
  const Taken expected[] = {{10, 20, false}, {30, 40, true}, {50, 60, false}};
  for (const Taken& e : expected) {
    std::int16_t x = 0, y = 0;
    bool byFinger = !e.byFinger;
    ASSERT_TRUE(TakeClick(x, y, byFinger));
    EXPECT_EQ(x, e.x);
    EXPECT_EQ(y, e.y);
    EXPECT_EQ(byFinger, e.byFinger) << e.x;
  }
}

TEST_F(MouseTest, StoppingDropsTheClicksNotTaken) {
  ListenForClicks();
  PushClick(1, 2);
  PushClick(3, 4);
  StopListening();
  EXPECT_FALSE(ClickQueued());
  EXPECT_FALSE(PushClick(5, 6));
  ListenForClicks();
  EXPECT_TRUE(TakeAll().empty());  // nothing from before comes back
}

TEST_F(MouseTest, OnlyPointsOnTheScreenAreKept) {
  struct Case {
    Point point;
    bool kept;
  };
  const Case cases[] = {{{0, 0}, true},    {{639, 479}, true}, {{639, 0}, true},
                        {{0, 479}, true},  {{-1, 0}, false},   {{0, -1}, false},
                        {{640, 0}, false}, {{0, 480}, false},  {{-32768, 40000}, false}};
  ListenForClicks();
  for (const Case& c : cases) {
    EXPECT_EQ(PushClick(c.point.x, c.point.y), c.kept) << c.point.x << "," << c.point.y;
    EXPECT_EQ(TakeAll(), c.kept ? std::vector<Point>{c.point} : std::vector<Point>{});
  }
}

TEST_F(MouseTest, AFullQueueDropsTheNewestClicks) {
  ListenForClicks();
  std::vector<Point> pushed;
  for (int i = 0;; ++i) {
    if (!PushClick(i, i)) break;
    pushed.push_back({i, i});
    ASSERT_LT(i, 1000) << "the queue never fills";
  }
  EXPECT_GE(pushed.size(), 2u);
  EXPECT_EQ(TakeAll(), pushed);
  EXPECT_TRUE(PushClick(100, 100));  // room again
}

TEST_F(MouseTest, GetKeyWaitsPastClicksForItsKey) {
  CountingHost counting;
  RestartProgram(&counting);
  ListenForClicks();
  counting.AddClick(100, 5, 5);
  counting.AddClick(200, 6, 6);
  counting.AddChar(300, 'k');
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(counting.nowUs, 300'000);
  EXPECT_EQ(counting.clicksKept, 2);  // heard, and let go by the key's wait
  EXPECT_FALSE(ClickQueued());
  EXPECT_LE(counting.waits, 3);
  SetHost(&host);
}

TEST_F(MouseTest, AWaitForAKeyOrAClickEndsOnAClickOnlyWhileTheGameListens) {
  struct Case {
    bool listening;
    std::int64_t endsAtUs;
    bool keyWaits;
  };
  for (const Case& c : {Case{false, 300'000, true}, Case{true, 100'000, false}}) {
    CountingHost counting;
    RestartProgram(&counting);
    if (c.listening) ListenForClicks();
    counting.AddClick(100, 320, 240);
    counting.AddChar(300, 'k');
    WaitForKeyOrClick();
    EXPECT_EQ(counting.nowUs, c.endsAtUs) << "listening " << c.listening;
    EXPECT_EQ(KeyQueued(), c.keyWaits) << "listening " << c.listening;
    EXPECT_EQ(ClickQueued(), c.listening) << "listening " << c.listening;
  }
  SetHost(&host);
}

}  // namespace
