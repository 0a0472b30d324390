// The old PC as it is switched on: text mode, an empty console, no keys or
// clicks waiting, the speaker's timeline at its start. For tests and tools
// that run many programs in one process.
#pragma once

void ResetPc();
