/*
 * Walks JSON text with a single forward position, checking the grammar as the caller asks for each
 * value. Containers are driven by a loop: BeginObject or BeginArray pushes an entry on _first, and
 * NextMember or NextElement handles commas and pops the entry at the closing bracket. Between two
 * such calls the caller must consume exactly one value, with a typed read or SkipValue. Failures
 * throw through Fail, and ExpectEnd finishes the check, since the reads themselves ignore what
 * follows a value.
 */
#include "platform/json/JsonReader.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

JsonReader::JsonReader(std::string_view text) : _text(text) {
  // Offsets in error messages still count the three skipped bytes.
  if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
}

void JsonReader::Fail(std::string_view what) const {
  throw JsonReadError("JSON: " + std::string(what) + " at offset " + std::to_string(_pos));
}

void JsonReader::SkipWhitespace() {
  while (_pos < _text.size()) {
    char c = _text[_pos];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++_pos;
  }
}

void JsonReader::Expect(char c, std::string_view what) {
  SkipWhitespace();
  if (_pos >= _text.size() || _text[_pos] != c) Fail(what);
  ++_pos;
}

// Consumes white space but not the value, and judges by the first byte alone: "tru" reports Bool
// here and fails only in ReadBool.
JsonKind JsonReader::Peek() {
  SkipWhitespace();
  if (_pos >= _text.size()) Fail("unexpected end of text");
  switch (_text[_pos]) {
    case '{': return JsonKind::Object;
    case '[': return JsonKind::Array;
    case '"': return JsonKind::String;
    case 't':
    case 'f': return JsonKind::Bool;
    case 'n': return JsonKind::Null;
    default:
      if (_text[_pos] == '-' || (_text[_pos] >= '0' && _text[_pos] <= '9')) return JsonKind::Number;
      Fail("unexpected character");
  }
}

void JsonReader::Enter() {
  // The size of _first is the current depth, so the 257th open container is refused; this also
  // bounds the recursion of SkipValue.
  if (static_cast<int>(_first.size()) >= MaxDepth) Fail("nesting too deep");
  _first.push_back(true);
}

void JsonReader::BeginObject() {
  Expect('{', "expected an object");
  Enter();
}

// The key is decoded and the colon consumed, so on true the position is just before the member's
// value.
bool JsonReader::NextMember(std::string& key) {
  SkipWhitespace();
  if (_pos < _text.size() && _text[_pos] == '}' && _first.back()) {
    ++_pos;
    _first.pop_back();
    return false;
  }
  if (!_first.back()) {
    if (_pos < _text.size() && _text[_pos] == '}') {
      ++_pos;
      _first.pop_back();
      return false;
    }
    // A comma commits to another member: in {"a":1,} the brace after it is no quote and fails
    // below.
    Expect(',', "expected ',' or '}'");
    SkipWhitespace();
  }
  _first.back() = false;
  if (_pos >= _text.size() || _text[_pos] != '"') Fail("expected a member name");
  ++_pos;
  key.clear();
  ReadStringBody(&key);
  Expect(':', "expected ':'");
  return true;
}

void JsonReader::BeginArray() {
  Expect('[', "expected an array");
  Enter();
}

bool JsonReader::NextElement() {
  SkipWhitespace();
  if (_pos < _text.size() && _text[_pos] == ']') {
    // "[1,]" is no array: a closing bracket may follow the opening one or an element only.
    ++_pos;
    _first.pop_back();
    return false;
  }
  // The first element has no comma before it; later ones need one.
  if (!_first.back()) Expect(',', "expected ',' or ']'");
  _first.back() = false;
  SkipWhitespace();
  // Reached with a bracket only after a comma, as in "[1,]", because a bracket without one has
  // already closed the array.
  if (_pos < _text.size() && _text[_pos] == ']') Fail("expected a value");
  return true;
}

bool JsonReader::ReadBool() {
  SkipWhitespace();
  if (_text.substr(_pos, 4) == "true") {
    _pos += 4;
    return true;
  }
  if (_text.substr(_pos, 5) == "false") {
    _pos += 5;
    return false;
  }
  Fail("expected true or false");
}

void JsonReader::ReadNull() {
  SkipWhitespace();
  if (_text.substr(_pos, 4) != "null") Fail("expected null");
  _pos += 4;
}

// Checks the JSON number grammar and returns the matching slice without converting it. A leading
// zero ends the integer part, so "01" yields "0" and the leftover "1" fails in whatever call comes
// next. isInteger describes the spelling, not the value: "1.0" and "1e3" both clear it.
std::string_view JsonReader::ScanNumber(bool& isInteger) {
  if (Peek() != JsonKind::Number) Fail("expected a number");
  std::size_t start = _pos;
  auto digit = [&] { return _pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9'; };
  auto digits = [&] {
    if (!digit()) Fail("malformed number");
    while (digit()) ++_pos;
  };
  isInteger = true;
  if (_pos < _text.size() && _text[_pos] == '-') ++_pos;
  if (_pos < _text.size() && _text[_pos] == '0') ++_pos;
  else digits();
  if (_pos < _text.size() && _text[_pos] == '.') {
    ++_pos;
    digits();
    isInteger = false;
  }
  if (_pos < _text.size() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
    ++_pos;
    if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
    digits();
    isInteger = false;
  }
  return _text.substr(start, _pos - start);
}

std::int64_t JsonReader::ReadInteger() {
  bool isInteger;
  std::string_view digits = ScanNumber(isInteger);
  if (!isInteger) Fail("expected an integer");
  std::int64_t value = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The grammar is already checked, so what can fail here is the range: 9223372036854775808 is one
  // too many.
  if (result.ec != std::errc()) Fail("integer out of range");
  return value;
}

double JsonReader::ReadNumber() {
  bool isInteger;
  std::string_view digits = ScanNumber(isInteger);
  double value = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports overflow and underflow alike, so the text decides: "1e-400" becomes 0.0 and
  // "-1e-400" becomes -0.0, while "1e400" is refused.
  if (result.ec == std::errc::result_out_of_range) {
    // Too small a magnitude reads as zero, as other readers do; too large a one is refused.
    std::size_t exponent = digits.find_first_of("eE");
    // Reading one past the exponent letter is in bounds because ScanNumber required a digit
    // somewhere after it.
    bool negativeExponent = exponent != std::string_view::npos && digits[exponent + 1] == '-';
    std::string_view integral = digits.substr(digits[0] == '-' ? 1 : 0);
    bool belowOne = exponent == std::string_view::npos && integral[0] == '0';
    if (!negativeExponent && !belowOne) Fail("number out of range");
    return digits[0] == '-' ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || !std::isfinite(value)) Fail("number out of range");
  return value;
}

void JsonReader::ReadString(std::string& out) {
  SkipWhitespace();
  if (_pos >= _text.size() || _text[_pos] != '"') Fail("expected a string");
  ++_pos;
  // Cleared only once the quote is found, so a value of another type leaves out untouched; a
  // failure inside the string can leave a partial text.
  out.clear();
  ReadStringBody(&out);
}

unsigned JsonReader::ReadHex4() {
  if (_pos + 4 > _text.size()) Fail("truncated \\u escape");
  unsigned value = 0;
  for (int k = 0; k < 4; ++k) {
    char c = _text[_pos++];
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    else Fail("malformed \\u escape");
  }
  return value;
}

void JsonReader::AppendEscapedCodePoint(std::string* out) {
  unsigned code = ReadHex4();
  // A low surrogate is valid only as the second half of a pair, which is consumed below.
  if (code >= 0xDC00 && code <= 0xDFFF) Fail("unpaired low surrogate");
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (_text.substr(_pos, 2) != "\\u") Fail("unpaired high surrogate");
    _pos += 2;
    unsigned low = ReadHex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("unpaired high surrogate");
    // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  // Placed after the checks so that skipped strings are validated just as strictly.
  if (!out) return;
  // Encode as UTF-8 in one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void JsonReader::ReadStringBody(std::string* out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(_text[k]); };
  while (true) {
    // Plain ASCII is gathered into one run and appended at once; the byte that stops the run is a
    // quote, an escape, a control character or the start of a multi-byte sequence.
    std::size_t run = _pos;
    while (run < _text.size() && byte(run) >= 0x20 && byte(run) < 0x80 && _text[run] != '"' && _text[run] != '\\')
      ++run;
    if (out) out->append(_text.data() + _pos, run - _pos);
    _pos = run;
    if (_pos >= _text.size()) Fail("unterminated string");
    unsigned char c = byte(_pos);
    if (c == '"') {
      ++_pos;
      return;
    }
    if (c < 0x20) Fail("control character in string");
    if (c == '\\') {
      if (++_pos >= _text.size()) Fail("unterminated string");
      char e = _text[_pos++];
      char plain;
      switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        // This continue restarts the outer loop, skipping the append of plain, which has no value
        // in this case.
        case 'u': AppendEscapedCodePoint(out); continue;
        // Step back so that the reported offset is that of the unknown letter.
        default: --_pos; Fail("unknown escape");
      }
      if (out) *out += plain;
      continue;
    }
    // A multi-byte UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
    std::size_t length;
    // Only the second byte has special bounds: E0 and F0 raise the lower one against overlong
    // forms, ED lowers the upper one to exclude surrogates, and F4 lowers it to stop at U+10FFFF.
    // Lead bytes C0 and C1 could only start overlong forms, so they are rejected too.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      Fail("invalid UTF-8");
    }
    if (_pos + length > _text.size()) Fail("invalid UTF-8");
    if (byte(_pos + 1) < low || byte(_pos + 1) > high) Fail("invalid UTF-8");
    for (std::size_t k = 2; k < length; ++k)
      if (byte(_pos + k) < 0x80 || byte(_pos + k) > 0xBF) Fail("invalid UTF-8");
    if (out) out->append(_text.data() + _pos, length);
    _pos += length;
  }
}

// Recurses through containers using the same calls as a typed reader, so nothing is checked more
// loosely. Numbers go through ReadNumber, which means that a skipped "1e400" still throws.
void JsonReader::SkipValue() {
  switch (Peek()) {
    case JsonKind::Object: {
      BeginObject();
      std::string key;
      while (NextMember(key)) SkipValue();
      return;
    }
    case JsonKind::Array:
      BeginArray();
      while (NextElement()) SkipValue();
      return;
    case JsonKind::String:
      // Peek has left the position on the opening quote, which ReadStringBody expects to be
      // already consumed.
      ++_pos;
      ReadStringBody(nullptr);
      return;
    case JsonKind::Number: ReadNumber(); return;
    case JsonKind::Bool: ReadBool(); return;
    case JsonKind::Null: ReadNull(); return;
  }
}

void JsonReader::ExpectEnd() {
  SkipWhitespace();
  if (_pos != _text.size()) Fail("unexpected text after the value");
}

// Turns the reader's exceptions into a plain answer; empty text gives false because Peek finds no
// value.
bool IsValidJson(std::string_view text) {
  try {
    JsonReader reader(text);
    reader.SkipValue();
    reader.ExpectEnd();
    return true;
  } catch (const JsonReadError&) {
    return false;
  }
}

}  // namespace platform
