// Where a run stands, as the page is told it: whether the game takes the
// player's keys, whether "Game complete" waits for the next step
// ("Continue"), whether a record plays back; and what a record open to watch
// changes in what the page offers.
#include <gtest/gtest.h>

#include <vector>

#include "host/web/page_offers.h"

namespace {

struct FlowCase {
  const char* what;
  PageRun run;
  std::vector<PageControls> seen;  // the game's controls, in order
  bool ended;
  int flow;
  bool complete;  // "Game complete" stands
};

TEST(PageFlow, FollowsTheGameToItsNextStep) {
  using C = PageControls;
  const std::vector<FlowCase> cases = {
      {"before any run", PageRun::kWaiting, {}, false, kFlowNothing, false},
      {"the opening's tunes", PageRun::kPlaying, {C::kNone}, false, kFlowKeys, false},
      {"a game under way", PageRun::kPlaying, {C::kNone, C::kGiveUp}, false, kFlowKeys, false},
      {"Game complete",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone},
       false,
       kFlowKeys | kFlowContinue,
       true},
      {"the name", PageRun::kPlaying, {C::kGiveUp, C::kNone, C::kName}, false, kFlowKeys, false},
      {"the table after the name",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone, C::kName, C::kNone},
       false,
       kFlowKeys,
       false},
      {"the question",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone, C::kAnswer},
       false,
       kFlowKeys,
       false},
      {"the next game's opening",
       PageRun::kPlaying,
       {C::kGiveUp, C::kNone, C::kAnswer, C::kNone},
       false,
       kFlowKeys,
       false},
      {"the next game's end",
       PageRun::kPlaying,
       {C::kGiveUp, C::kAnswer, C::kNone, C::kGiveUp, C::kNone},
       false,
       kFlowKeys | kFlowContinue,
       true},
      {"the run ended", PageRun::kPlaying, {C::kGiveUp, C::kAnswer}, true, kFlowNothing, false},
      {"a record plays back", PageRun::kWatching, {C::kNone, C::kGiveUp}, false, kFlowWatch, false},
      {"its Game complete", PageRun::kWatching, {C::kGiveUp, C::kNone}, false, kFlowWatch, true},
      {"its question",
       PageRun::kWatching,
       {C::kGiveUp, C::kNone, C::kAnswer},
       false,
       kFlowWatch,
       false},
      {"the watch over", PageRun::kWatching, {C::kGiveUp}, true, kFlowNothing, false},
  };
  for (const FlowCase& c : cases) {
    PageOffers offers;
    offers.Start(c.run);
    for (const PageControls wanted : c.seen) offers.Controls(wanted);
    if (c.ended) offers.End();
    EXPECT_EQ(offers.Flow(), c.flow) << c.what;
    EXPECT_EQ(offers.GameComplete(), c.complete) << c.what;
  }
}

// A watch that goes on past its last "Game complete" (a whole run's record:
// the table, the question) is known to have done so, so that it can end on
// that board.
TEST(PageFlow, AWatchPastItsGameCompleteIsKnown) {
  using C = PageControls;
  PageOffers offers;
  offers.Start(PageRun::kWatching);
  for (const C wanted : {C::kGiveUp, C::kNone}) EXPECT_EQ(offers.Controls(wanted), C::kNone);
  EXPECT_FALSE(offers.PastGameComplete());
  EXPECT_EQ(offers.Controls(C::kName), C::kNone);
  EXPECT_TRUE(offers.PastGameComplete());
  offers.Controls(C::kGiveUp);
  EXPECT_FALSE(offers.PastGameComplete());
}

struct OpenCase {
  const char* what;
  PageRun run;
  bool ended;
  int offers;
};

// A record open to watch: nothing offered touches the browser's storage, and
// a game of the player's own is offered; a run of the player's own puts the
// record away.
TEST(PageFlow, ARecordOpenChangesTheOffers) {
  const std::vector<OpenCase> cases = {
      {"before Watch", PageRun::kWaiting, false, kOfferOpenRecord | kOfferPlayOwn},
      {"after a run of one's own", PageRun::kEnded, false,
       kOfferShare | kOfferOpenRecord | kOfferPlayOwn},
      {"the watch over", PageRun::kWatching, true,
       kOfferWatchAgain | kOfferPlayOwn | kOfferOpenRecord},
  };
  for (const OpenCase& c : cases) {
    PageOffers offers;
    if (c.run == PageRun::kEnded) {
      offers.Start(PageRun::kPlaying);
      offers.End();
    } else {
      offers.Start(c.run);
      if (c.ended) offers.End();
    }
    offers.RecordOpen(true);
    EXPECT_EQ(offers.Offers(), c.offers) << c.what;
    EXPECT_EQ(offers.Offers() & kOfferTable, 0) << c.what;
  }
  PageOffers offers;
  offers.RecordOpen(true);
  offers.Start(PageRun::kPlaying);
  EXPECT_NE(offers.Offers() & kOfferTable, 0);
  offers.End();
  offers.Start(PageRun::kWaiting);
  EXPECT_EQ(offers.Offers(), kOfferOpenRecord | kOfferTable);
}

}  // namespace
