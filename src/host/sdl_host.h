// The real host: an SDL2 window, SDL audio for the speaker, the keyboard.
#pragma once

#include "host/host.h"

// Makes the SDL host; lives for the whole program.
Host& SdlHostInstance();
// Releases the window and audio before the program ends.
void ShutdownSdlHost();
