// --speak: the game's words through speech-dispatcher, the service that Linux
// screen readers (Orca) speak through, so a player hears the game in their
// usual voice and rate. libspeechd is loaded when --speak asks for it and
// only then, so the game needs nothing of it otherwise.
#pragma once

#include <SDL.h>

#include "pc/host.h"

// Connects to the speech service. False, with one line on standard error,
// when the library or the service is missing: the game plays on without words.
bool StartSdlSpeech();
void StopSdlSpeech();

// Queues the words and returns at once: a thread of its own hands them to the
// service, so they take none of the game's time.
void SpeakSdlWords(const char* text, WordsKind kind);
// Keeps the words of a cell for reading the cursor's row.
void KeepSdlCellWords(int column, int row, const char* text, bool cursor);
// A key went to the game: the words that follow are a new turn's.
void NoteSdlGameKey();
// The window's keys while speech is on: F5 says the turn's words again, F6
// the counters, F7 the cursor's row. True for these keys (held or not): the
// game never sees them.
bool HandleSdlSpeechKey(SDL_Keycode key, bool repeat);
