// Which of the page's own controls a player without a keyboard needs, from
// what the old PC waits for: the page shows those and hides the rest. Every
// control sends ordinary keys.
#pragma once

enum class PageControls : int {
  kNone = 0,    // nothing to offer (the picture takes a tap, or the game is busy on the console)
  kGiveUp = 1,  // a game is played: Esc
  kName = 2,    // a line is read: the text field and its Enter
  kAnswer = 3,  // a key answers a question: y and n
};

PageControls WantedPageControls();
