#pragma once
// A strict pull reader of JSON text (RFC 8259): the caller asks for the value it expects next and the
// reader checks that the text holds it. Nothing is built in between, so a record reads straight into its
// fields. Strings are checked for valid UTF-8 and escapes; nesting is limited so that hostile text cannot
// exhaust the stack. Every problem throws JsonReadError with the byte offset.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class JsonKind { Object, Array, String, Number, Bool, Null };

class JsonReader {
public:
  static constexpr int MaxDepth = 256;

  explicit JsonReader(std::string_view text);  // a leading UTF-8 byte-order mark is skipped

  JsonKind Peek();  // the kind of the next value; fails at the end of the text or on a stray character

  void BeginObject();
  bool NextMember(std::string& key);  // false (and the object closed) at its end
  void BeginArray();
  bool NextElement();  // false (and the array closed) at its end

  bool ReadBool();
  std::int64_t ReadInteger();  // a number without fraction or exponent that fits 64 bits
  double ReadNumber();         // any number that a double can hold
  void ReadString(std::string& out);
  void ReadNull();
  void SkipValue();  // any value, checked as strictly as the typed reads
  void ExpectEnd();  // only white space may follow

  [[noreturn]] void Fail(std::string_view what) const;

private:
  void SkipWhitespace();
  void Expect(char c, std::string_view what);
  void Enter();
  void ReadStringBody(std::string* out);  // after the opening quote; out may be null to skip
  std::string_view ScanNumber(bool& isInteger);
  void AppendEscapedCodePoint(std::string* out);
  unsigned ReadHex4();

  std::string_view _text;
  std::size_t _pos = 0;
  std::vector<bool> _first;  // per open container: no member or element read yet
};

// Whether text is one complete JSON value (what JsonReader accepts).
bool IsValidJson(std::string_view text);

}  // namespace platform
