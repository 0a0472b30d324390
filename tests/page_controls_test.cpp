// The page's controls for a player without a keyboard follow what the old PC
// waits for: a key (the question), a key or a click ("Game complete"), a line
// (the name), or nothing while a game is played.
#include "host/web/page_controls.h"

#include <vector>

#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "support.h"

namespace {

// Notes what the page would offer each time the game waits or polls.
class ControlsHost : public ScriptedHost {
 public:
  void WaitForInput() override {
    atWaits.push_back(WantedPageControls());
    ScriptedHost::WaitForInput();
  }
  void PumpEvents() override {
    atPolls.push_back(WantedPageControls());
    ScriptedHost::PumpEvents();
  }
  std::vector<PageControls> atWaits;
  std::vector<PageControls> atPolls;
};

class PageControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { RestartProgram(&host); }
  void TearDown() override { SetHost(nullptr); }
  ControlsHost host;
};

TEST_F(PageControlsTest, FollowTheScreenTheLineAndTheWait) {
  struct Case {
    bool graphics;
    bool reading;
    InputWait wait;
    PageControls offered;
  };
  const Case cases[] = {
      {true, false, InputWait::kNone, PageControls::kGiveUp},
      {true, false, InputWait::kKeyOrClick, PageControls::kNone},
      {true, false, InputWait::kKey, PageControls::kAnswer},
      {false, false, InputWait::kNone, PageControls::kNone},
      {false, false, InputWait::kKey, PageControls::kAnswer},
      {false, false, InputWait::kKeyOrClick, PageControls::kNone},
      {false, true, InputWait::kKey, PageControls::kName},
      {true, true, InputWait::kKey, PageControls::kName},
  };
  for (const Case& c : cases) {
    gScreenMode = c.graphics ? ScreenMode::kGraphics : ScreenMode::kText;
    gConsole.reading = c.reading;
    SetInputWait(c.wait);
    EXPECT_EQ(WantedPageControls(), c.offered)
        << "graphics " << c.graphics << ", reading " << c.reading << ", wait "
        << static_cast<int>(c.wait);
  }
}

TEST_F(PageControlsTest, EachWaitSaysWhatItWaitsForAndForgetsItAfterwards) {
  ASSERT_TRUE(OpenGraphics());
  // Polling between delays, as the game does while it is played.
  KeyWaiting();
  ASSERT_FALSE(host.atPolls.empty());
  EXPECT_EQ(host.atPolls.back(), PageControls::kGiveUp);

  host.AddChar(10, ' ');
  ListenForClicks();
  WaitForKeyOrClick();
  StopListening();
  GetKey();
  EXPECT_EQ(CurrentInputWait(), InputWait::kNone);

  CloseGraphics();
  host.AddText(20, "Ab\r");
  char name[9];
  EXPECT_EQ(ReadConsoleLine(name, 8), 2);
  EXPECT_EQ(CurrentInputWait(), InputWait::kNone);
  EXPECT_FALSE(gConsole.reading);

  host.AddChar(40, 'y');
  EXPECT_EQ(GetKey(), 'y');
  EXPECT_EQ(CurrentInputWait(), InputWait::kNone);
  EXPECT_EQ(WantedPageControls(), PageControls::kNone);

  ASSERT_GE(host.atWaits.size(), 3u);
  EXPECT_EQ(host.atWaits.front(), PageControls::kNone);  // "Game complete": a tap on the picture
  EXPECT_EQ(host.atWaits[host.atWaits.size() - 2], PageControls::kName);
  EXPECT_EQ(host.atWaits.back(), PageControls::kAnswer);
  for (PageControls c : host.atWaits) EXPECT_NE(c, PageControls::kGiveUp);
}

TEST_F(PageControlsTest, AKeyAlreadyQueuedIsNoWait) {
  PushCharKey('n');
  EXPECT_EQ(GetKey(), 'n');
  PushCharKey('x');
  WaitForKeyOrClick();
  EXPECT_TRUE(host.atWaits.empty());
  EXPECT_EQ(CurrentInputWait(), InputWait::kNone);
}

}  // namespace
