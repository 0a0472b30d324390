// The page around a run: what it offers as the game's controls change (the
// record to share once a game is over, a recorded game's own controls while
// it plays back), and the watch's pace held across the page's wait for its
// speaker.
#include <gtest/gtest.h>

#include <vector>

#include "cycle/reset.h"
#include "host/watch.h"
#include "host/web/page_offers.h"
#include "pc/speaker.h"

namespace {

struct OffersCase {
  const char* what;
  PageRun run;
  std::vector<PageControls> seen;  // the game's controls, in order
  bool ended;
  PageControls lastShown;  // what the page shows for the last of them
  int offers;
};

TEST(PageOffers, FollowTheRunAndTheGamesInIt) {
  using C = PageControls;
  const int table = kOfferTable;
  const std::vector<OffersCase> cases = {
      {"before any run", PageRun::kWaiting, {}, false, C::kNone, kOfferOpenRecord | table},
      {"the opening's tunes", PageRun::kPlaying, {C::kNone}, false, C::kNone, table},
      {"a game under way", PageRun::kPlaying, {C::kNone, C::kGiveUp}, false, C::kGiveUp, table},
      {"Game complete",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone},
       false,
       C::kNone,
       kOfferShare | table},
      {"the name",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone, C::kName},
       false,
       C::kName,
       kOfferShare | table},
      {"the question",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone, C::kName, C::kAnswer},
       false,
       C::kAnswer,
       kOfferShare | table},
      {"the next game",
       PageRun::kPlaying,
       {C::kGiveUp, C::kAnswer, C::kNone, C::kGiveUp},
       false,
       C::kGiveUp,
       table},
      {"the question before any game",
       PageRun::kPlaying,
       {C::kNone, C::kAnswer},
       false,
       C::kAnswer,
       table},
      {"the run ended",
       PageRun::kPlaying,
       {C::kGiveUp, C::kAnswer},
       true,
       C::kAnswer,
       kOfferShare | kOfferOpenRecord | table},
      {"a record plays back",
       PageRun::kWatching,
       {C::kNone, C::kGiveUp},
       false,
       C::kNone,
       kOfferFaster | kOfferStop},
      {"its name and question",
       PageRun::kWatching,
       {C::kGiveUp, C::kName, C::kAnswer},
       false,
       C::kNone,
       kOfferFaster | kOfferStop},
      {"the watch over",
       PageRun::kWatching,
       {C::kGiveUp, C::kNone},
       true,
       C::kNone,
       kOfferWatchAgain | kOfferPlayOwn | kOfferOpenRecord},
  };
  for (const OffersCase& c : cases) {
    PageOffers offers;
    offers.Start(c.run);
    PageControls shown = PageControls::kNone;
    for (const PageControls wanted : c.seen) shown = offers.Controls(wanted);
    if (c.ended) offers.End();
    EXPECT_EQ(shown, c.lastShown) << c.what;
    EXPECT_EQ(offers.Offers(), c.offers) << c.what;
  }
}

TEST(PageOffers, ANewRunForgetsTheLastOnesGame) {
  PageOffers offers;
  offers.Start(PageRun::kPlaying);
  offers.Controls(PageControls::kGiveUp);
  offers.Controls(PageControls::kAnswer);
  ASSERT_NE(offers.Offers() & kOfferShare, 0);
  offers.Start(PageRun::kPlaying);
  offers.Controls(PageControls::kAnswer);
  EXPECT_EQ(offers.Offers() & kOfferShare, 0);
  offers.Start(PageRun::kWatching);
  offers.End();
  EXPECT_EQ(offers.Run(), PageRun::kWatchOver);
  offers.End();
  EXPECT_EQ(offers.Run(), PageRun::kWatchOver);
}

// The page's speaker may take a while to start in the middle of a watch: the
// game's time shown goes on from the moment it is ready, at the same pace,
// however short or long the hold.
TEST(WatchResume, KeepsTheGamesTimeAndThePaceAcrossAHold) {
  ResetProgramState();
  struct Case {
    int faster;  // presses of Faster before the hold
    std::int64_t holdUs;
  };
  for (const Case c : {Case{0, 3'000}, Case{0, 400'000}, Case{2, 3'000}, Case{1, 2'000'000}}) {
    Watch watch;
    watch.Start(1'000'000);
    for (int i = 0; i < c.faster; ++i) watch.Faster(1'000'000);
    const int pace = watch.Pace();
    watch.DelayEnded(200'000);
    const std::int64_t due = watch.Clock().RealAt(200'000);
    EXPECT_EQ(due, 1'000'000 + 200'000 / pace);
    // The same hold through the usual catching up: a short one is no reason
    // to start anew, and the game would hurry through the time it lost.
    Watch caught = watch;
    caught.Clock().CatchUp(due + c.holdUs);
    watch.Clock().Resume(due + c.holdUs);
    EXPECT_EQ(watch.Clock().NowUs(), 200'000) << c.holdUs;
    EXPECT_EQ(watch.Pace(), pace);
    EXPECT_EQ(watch.Clock().RealAt(200'000), due + c.holdUs) << c.holdUs;
    EXPECT_EQ(watch.Clock().RealAt(300'000), due + c.holdUs + 100'000 / pace) << c.holdUs;
    if (c.holdUs < kResyncUs) {
      EXPECT_LT(caught.Clock().RealAt(300'000), watch.Clock().RealAt(300'000)) << c.holdUs;
    }
  }
}

}  // namespace
