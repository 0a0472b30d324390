#include "cycle/reset.h"

#include "ai/node_pool.h"
#include "pc/host.h"
#include "pc/reset.h"
#include "results/results_file.h"
#include "state/game_state.h"
#include "state/random.h"

void ResetProgramState() {
  ResetPc();
  ResetGameState();
  randomSeed = 0;
  ResetNodePool();
  SetResultsPath(kResultsFileName);
}

void RestartProgram(Host* host) {
  ResetProgramState();
  SetHost(host);
}
