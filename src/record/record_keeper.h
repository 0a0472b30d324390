// Keeps the record of this run as the game takes its input: every key and
// click with its moment, and the scores of each table read, up to the bound
// of a record (record.h). The page keeps every game this way; the program also writes each line out
// as it comes
// (--record), so that a window closed mid-game leaves its record behind.
#pragma once

#include <cstddef>

#include "record/record.h"

// Starts a record of the run from here (the program's start). line, when
// given, hears each line of the record's text as it is made.
using RecordLineWriter = void (*)(const char* text, std::size_t length);
void StartRecording(const char* version, RecordLineWriter line = nullptr);
void StopRecording();
bool Recording();

// What has been kept so far. Allocates: between games, not during one.
void KeptRecord(Record& record);
// The same, to be shared from the last game (the page's link and record):
// every game before it stays, as the last one's start is where they left the
// random sequence, the game's clock, the keys waiting and the table, but the
// names typed in them do not. Each of their characters becomes one that the
// name's line takes alike, so the games play the same; the last game's own
// name, once typed, stays.
void KeptRecordToShare(Record& record);
// True when the run took more input than a record keeps; the record then
// stops where it was full (the game goes on, and the line writer still hears
// every line).
bool RecordFull();
