/*
 * Appends JSON to the caller's string as each call arrives, so nothing already written can be
 * reordered. One flag links the calls: it says whether the next key or value must start with a
 * comma. Keys and opening brackets clear it; values and closing brackets set it. Text is escaped
 * by AppendJsonString, except for PlainKey names, which are copied as they are.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>

#include "platform/json/JsonNumberText.h"

namespace platform {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence that starts at text[i], 0 when it is not valid (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  // These bounds apply to the second byte only. A raised low bound after E0 or F0 bars overlong
  // forms. A lowered high bound bars surrogates after ED, so ED A0 80 (U+D800) fails, and code
  // points above U+10FFFF after F4.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Copy the longest run that needs no escaping in one go.
    std::size_t run = i;
    while (run < text.size()) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
      // for control characters.
      auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out += kReplacement;
        // Only one byte is skipped, so scanning resumes at the very next one: E2 82 41 gives two
        // replacement characters and then A.
        ++i;
      } else {
        out.append(text.data() + i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++i;
  }
  out += '"';
}

void JsonWriter::BeforeValue() {
  if (_needComma) _out += ',';
  _needComma = true;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  _out += '{';
  _needComma = false;
}

void JsonWriter::EndObject() {
  _out += '}';
  // The closed object is itself a finished value in its parent, so a sibling needs a comma, as in
  // [{},{}].
  _needComma = true;
}

void JsonWriter::BeginArray() {
  BeforeValue();
  _out += '[';
  _needComma = false;
}

void JsonWriter::EndArray() {
  _out += ']';
  _needComma = true;
}

void JsonWriter::Key(std::string_view name) {
  if (_needComma) _out += ',';
  AppendJsonString(_out, name);
  _out += ':';
  _needComma = false;
}

// Nothing is escaped here, so a quote, backslash or control character in the name would break the
// JSON.
void JsonWriter::PlainKey(std::string_view name) {
  if (_needComma) _out += ',';
  _out += '"';
  _out += name;
  _out += "\":";
  _needComma = false;
}

void JsonWriter::Null() {
  BeforeValue();
  _out += "null";
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  _out += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and its error code needs no check.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  _out.append(buffer, result.ptr);
}

void JsonWriter::Double(double value) {
  BeforeValue();
  AppendJsonNumber(_out, value);
}

void JsonWriter::Float(float value) {
  BeforeValue();
  AppendJsonNumber(_out, value);
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendJsonString(_out, text);
}

}  // namespace platform
