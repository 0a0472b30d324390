// The line to the test's driver (tests/web/play_in_browser.js), which holds
// the browser: one request a line on descriptor 3, one answer a line on
// descriptor 4. The player's own report stays on standard output.
#pragma once

#include <string>
#include <vector>

// Sends a request (words separated by blanks; a word may not hold a blank or
// a newline, so keys are sent by name) and returns the answer: "ok" and
// what follows, or an error.
std::string AskPage(const std::vector<std::string>& words);

// True when the answer begins with "ok".
bool AnswerOk(const std::string& answer);
