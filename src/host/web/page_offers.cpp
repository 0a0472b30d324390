#include "host/web/page_offers.h"

void PageOffers::Start(PageRun started) {
  run = started;
  gameSeen = false;
  gameOver = false;
  asked = false;
  if (started == PageRun::kPlaying) recordOpen = false;
}

void PageOffers::RecordOpen(bool open) {
  recordOpen = open;
}

PageControls PageOffers::Controls(PageControls wanted) {
  if (run == PageRun::kWatchOver) return PageControls::kNone;
  if (run != PageRun::kPlaying && run != PageRun::kWatching) return wanted;
  if (wanted == PageControls::kGiveUp) {
    gameSeen = true;
    gameOver = false;
    asked = false;
  } else if (wanted == PageControls::kName || wanted == PageControls::kAnswer) {
    asked = true;
  }
  if (wanted != PageControls::kGiveUp && gameSeen) {
    gameOver = true;
  }
  return run == PageRun::kWatching ? PageControls::kNone : wanted;
}

void PageOffers::End() {
  if (run == PageRun::kPlaying) run = PageRun::kEnded;
  if (run == PageRun::kWatching) run = PageRun::kWatchOver;
}

int PageOffers::Offers() const {
  switch (run) {
    case PageRun::kWaiting:
      return recordOpen ? kOfferOpenRecord | kOfferPlayOwn : kOfferOpenRecord | kOfferTable;
    case PageRun::kPlaying:
      return kOfferTable | (gameOver ? kOfferShare : kOfferNothing);
    case PageRun::kEnded:
      return kOfferShare | kOfferOpenRecord | (recordOpen ? kOfferPlayOwn : kOfferTable);
    case PageRun::kWatching:
      return kOfferFaster | kOfferStop;
    case PageRun::kWatchOver:
      return kOfferWatchAgain | kOfferPlayOwn | kOfferOpenRecord;
  }
  return kOfferNothing;
}

int PageOffers::Flow() const {
  switch (run) {
    case PageRun::kPlaying:
      return kFlowKeys | (gameOver && !asked ? kFlowContinue : kFlowNothing);
    case PageRun::kWatching:
      return kFlowWatch;
    case PageRun::kWaiting:
    case PageRun::kWatchOver:
    case PageRun::kEnded:
      break;
  }
  return kFlowNothing;
}
