// The files of --record and --replay. Both are named by the player, and a
// record to watch may come from anyone: it is read whole, bounded and
// checked before any window opens, and it changes nothing but the watch.
#pragma once

#include <string>
#include <vector>

#include "record/record.h"
#include "results/top_ten_table.h"

// Opens path for a record of this run, and changes nothing in it yet. Refused,
// with the line to print in error: a name that is a symbolic link (the
// record goes to the file named, never where a link leads) and, for root, a
// path through a folder link that is neither root's nor its folder owner's;
// anything but a regular file; the file the results table is kept in (table,
// when given: the game would read the record as its table), under any name
// or link; a file that is there and is no record (a table, a source file: a
// slip of the tongue on the command line, not to be overwritten): a record
// begins with comment lines and then its maker, "@durix VERSION play N"; a
// record that another copy of the program is writing (busy set).
bool OpenRecordOutput(const std::string& path, std::string& error, const char* table = nullptr,
                      bool* busy = nullptr);
// The window is up: the file is emptied and takes the record from here.
void BeginRecordOutput();
// The run ends without a window: the file is closed as it was found (one
// that OpenRecordOutput made is removed again).
void AbandonRecordOutput();
// Writes a line of the record as it is made (after BeginRecordOutput); a
// failure is remembered.
void WriteRecordLine(const char* text, std::size_t length);
// Closes it: false, with the line to print, when any of it was not written.
// note: a line to print about a record kept whole that is longer than
// --replay reads (empty: none).
bool CloseRecordOutput(std::string& error, std::string* note = nullptr);

// A record to watch and the tables its games read, in order (scores alone,
// no names). A record names no other file: @results, which the test tools'
// key files use, is refused. error: the line to print; notes: lines to print
// about what was left out of a record that still plays (a last line cut
// short, input after a pause no watch would wait out).
bool LoadRecordFile(const std::string& path, Record& record, std::vector<TopTenTable>& tables,
                    std::string& error, std::vector<std::string>* notes = nullptr);
