// A record packed small enough to travel in a link: the same content as
// the text form, as bytes, then as base64url (RFC 4648 section 5, no padding).
//   byte 0: 0xD7, byte 1: the format (1); then play (varint), the version
//   (a length byte, at most 40, and its printable ASCII);
//   then items to the end, each a tag byte: bits 0-2 the kind (0 key with a
//   character, 1 extended key, 2 click, 3 tap, 4 scores), bit 3 a look
//   follows, bits 4-7 the time since the previous input in ms (15: a varint
//   follows); then the look (varint), and the code byte, x and y (varints),
//   or the count and the scores (zigzag varints).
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
