#include "host/web/page_offers.h"

void PageOffers::Start(PageRun started) {
  run = started;
  gameSeen = false;
  gameOver = false;
}

PageControls PageOffers::Controls(PageControls wanted) {
  if (run == PageRun::kWatching || run == PageRun::kWatchOver) return PageControls::kNone;
  if (run != PageRun::kPlaying) return wanted;
  if (wanted == PageControls::kGiveUp) {
    gameSeen = true;
    gameOver = false;
  } else if (gameSeen) {
    gameOver = true;
  }
  return wanted;
}

void PageOffers::End() {
  if (run == PageRun::kPlaying) run = PageRun::kEnded;
  if (run == PageRun::kWatching) run = PageRun::kWatchOver;
}

int PageOffers::Offers() const {
  switch (run) {
    case PageRun::kWaiting:
      return kOfferOpenRecord | kOfferTable;
    case PageRun::kPlaying:
      return kOfferTable | (gameOver ? kOfferShare : kOfferNothing);
    case PageRun::kEnded:
      return kOfferShare | kOfferOpenRecord | kOfferTable;
    case PageRun::kWatching:
      return kOfferFaster | kOfferStop;
    case PageRun::kWatchOver:
      return kOfferWatchAgain | kOfferPlayOwn | kOfferOpenRecord;
  }
  return kOfferNothing;
}
