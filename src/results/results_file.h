// The results file, "DURIX.RES" in the current directory unless the player
// names another: the top-ten table as plain 11-byte records (name length,
// 8 name bytes, little-endian 16-bit score), place 1 first, no header, at
// most ten read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "results/top_ten_table.h"

constexpr const char* kResultsFileName = "DURIX.RES";
constexpr int kRecordSize = 11;
constexpr int kResultsMaxBytes = kTopTenSize * kRecordSize;
// Room for the file's path; its temporary sibling adds seven characters.
constexpr int kResultsPathMax = 4096;

// Where the table is kept from now on. False, changing nothing, when the path
// is empty or too long (kResultsPathMax - 8 characters at most).
bool SetResultsPath(const char* path);
const char* ResultsPath();  // kResultsFileName unless set

// The table held in the bytes of a results file: the whole records among
// them, at most ten. A length above 8 keeps 8 characters; a trailing piece
// shorter than a record is no entry.
void ParseResults(const std::uint8_t* bytes, std::size_t size, TopTenTable& table);

// The bytes of the file for a table: count records. out holds kResultsMaxBytes.
std::size_t FormatResults(const TopTenTable& table, std::uint8_t* out);

// Reads the table; a missing file is created empty. False when the file can
// be neither opened nor created (the program must stop).
bool LoadResults(TopTenTable& table);

// Replaces the file with the table: a new file beside it, flushed to disk,
// then renamed over the old, so that a failure at any point leaves the old
// table whole. False on any failure (the program must stop).
bool SaveResults(const TopTenTable& table);
