// The files of --record and --replay. Both are named by the player, and a
// record to watch may come from anyone: it is read whole, bounded and
// checked before any window opens, and it changes nothing but the watch.
#pragma once

#include <string>
#include <vector>

#include "record/record.h"
#include "results/top_ten_table.h"

// Opens path for a record of this run, refusing a file that is there and is
// no record (a table, a source file: a slip of the tongue on the command
// line, not to be overwritten) and the results table's own name (table, when
// given: the game would read the record as its table). error: the line to print.
bool OpenRecordOutput(const std::string& path, std::string& error, const char* table = nullptr);
// Writes a line of the record as it is made; a failure is remembered.
void WriteRecordLine(const char* text, std::size_t length);
// Closes it: false, with the line to print, when any of it was not written.
bool CloseRecordOutput(std::string& error);

// A record to watch and the tables its games read, in order: its own
// (scores alone, no names), or for a test's key file the results file
// beside it. error: the line to print.
bool LoadRecordFile(const std::string& path, Record& record, std::vector<TopTenTable>& tables,
                    std::string& error);
