#pragma once
// Writes compact JSON text straight into a string (no value tree): objects, arrays, members and values in
// the order they are called. The caller keeps the nesting right; the writer places the commas.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class JsonWriter {
public:
  explicit JsonWriter(std::string& out) : _out(out) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);       // the next value is this member's
  void PlainKey(std::string_view name);  // the same for a name known to need no escaping (record fields)

  void Null();
  void Bool(bool value);
  void Int(std::int64_t value);
  void Double(double value);  // shortest round-trip digits; null when not finite
  void Float(float value);    // shortest digits that read back to the same float
  void String(std::string_view text);

private:
  void BeforeValue();

  std::string& _out;
  bool _needComma = false;
};

// Appends text as a quoted JSON string. Control characters are escaped; bytes that are not valid UTF-8
// become U+FFFD, so whatever a peer sent us, the text we write always parses again.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace platform
