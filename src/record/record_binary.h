// A record packed small enough to travel in a link: the same content as
// the text form, as bytes, then as base64url (RFC 4648 section 5, no padding).
//   byte 0: 0xD7, byte 1: the format (1); then play (varint), the version
//   (a length byte, at most 40, and its printable ASCII); then items to the
//   end. Each item starts with two bytes: the kind in the high 4 bits of the
//   first, and in the other 12 the time since the previous input in ms
//   (4095: a varint of it follows). Kinds:
//     0 a key with a character, its code byte follows; 1 an extended key,
//     its scan code follows; 2 a click, 3 a tap: x and y follow (varints);
//     4 the scores of a table: the count, then zigzag varints (time 0);
//     5 the next input's look, a varint (time 0);
//     6..15 Enter, Esc, Up, Down, Left, Right, Home, End, PgUp, PgDn.
//   A whole game is some 400 bytes, some 550 characters of link.
// Reading it is as strict as reading the text: every field is checked and
// anything else is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/record.h"

void EncodeRecord(const Record& record, std::string& bytes);
bool DecodeRecord(std::string_view bytes, Record& record, std::string& error);

// The longest link fragment taken (the bytes of the longest record, as base64url).
constexpr std::size_t kRecordLinkMaxChars = 400'000;
std::string Base64Url(std::string_view bytes);
bool FromBase64Url(std::string_view text, std::string& bytes);

// Both steps: a record as the text of a link fragment, and back.
std::string RecordToLink(const Record& record);
bool RecordFromLink(std::string_view text, Record& record, std::string& error);
