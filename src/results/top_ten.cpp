#include "results/top_ten.h"

// Stand-in until the results table lands: the key that closed the end
// message is the play-again answer.
bool UpdateTopTen() { return true; }
