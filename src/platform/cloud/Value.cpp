/*
 * Implements the ordered map and the variant-based value that hold document data. The two types
 * contain each other, so reading, comparing and printing nested data recurses from one into the
 * other. Typed reads do not throw on a mismatch: they return a fallback or a shared empty object.
 * The debug printers follow the same type tags and are meant for people, not for parsing.
 */
#include "platform/cloud/Value.h"

#include <sstream>

namespace platform::cloud {

// Goes through Set, so a repeated key keeps its first position and takes the last value.
Fields::Fields(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

// A linear scan, since order matters and there is no index. The pointer refers into the vector, so
// adding or erasing entries can invalidate it.
const Value* Fields::Find(std::string_view key) const {
  for (const Entry& entry : _entries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

Value* Fields::Find(std::string_view key) {
  for (Entry& entry : _entries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// With {a: 1, b: 2}, setting a to 3 gives {a: 3, b: 2}, while a new key goes to the end. Returning
// the map allows chained calls.
Fields& Fields::Set(std::string key, Value value) {
  if (Value* existing = Find(key)) {
    *existing = std::move(value);
  } else {
    _entries.emplace_back(std::move(key), std::move(value));
  }
  return *this;
}

bool Fields::Erase(std::string_view key) {
  for (auto it = _entries.begin(); it != _entries.end(); ++it)
    if (it->first == key) {
      _entries.erase(it);
      // Returns at once because erase invalidates the iterator; keys are unique, so there is no
      // second match to look for.
      return true;
    }
  return false;
}

bool operator==(const Fields& a, const Fields& b) { return a._entries == b._entries; }

// Numbers are not converted: an integer 1 gives the fallback.
bool Value::AsBool(bool fallback) const {
  if (auto b = std::get_if<bool>(&_v)) return *b;
  return fallback;
}

std::int64_t Value::AsInteger(std::int64_t fallback) const {
  if (auto i = std::get_if<std::int64_t>(&_v)) return *i;
  if (auto d = std::get_if<double>(&_v)) {
    // Converting a double outside the 64-bit range is undefined, so the limits sit just inside it
    // (about 9.22e18). NaN fails both comparisons and gives the fallback. The cast drops the
    // fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (*d >= -9.2e18 && *d <= 9.2e18) return static_cast<std::int64_t>(*d);
  }
  return fallback;
}

double Value::AsDouble(double fallback) const {
  if (auto d = std::get_if<double>(&_v)) return *d;
  // Integers beyond 2^53 may be rounded here.
  if (auto i = std::get_if<std::int64_t>(&_v)) return static_cast<double>(*i);
  return fallback;
}

const std::string& Value::AsText() const {
  // A static empty string gives the returned reference something that outlives the call. When the
  // value is text, the reference points into the value and lasts only as long as it does.
  static const std::string kEmpty;
  if (auto s = std::get_if<std::string>(&_v)) return *s;
  return kEmpty;
}

Timestamp Value::AsTimestamp() const {
  if (auto t = std::get_if<Timestamp>(&_v)) return *t;
  return {};
}

Increment Value::AsIncrement() const {
  if (auto i = std::get_if<Increment>(&_v)) return *i;
  return {};
}

const Value::List& Value::AsList() const {
  static const List kEmpty;
  if (auto l = std::get_if<List>(&_v)) return *l;
  return kEmpty;
}

const Fields& Value::AsMap() const {
  static const Fields kEmpty;
  if (auto m = std::get_if<Fields>(&_v)) return *m;
  return kEmpty;
}

const char* ToString(Value::Type type) {
  switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Integer: return "integer";
    case Value::Type::Double: return "double";
    case Value::Type::Text: return "text";
    case Value::Type::Timestamp: return "timestamp";
    case Value::Type::List: return "list";
    case Value::Type::Map: return "map";
    case Value::Type::Increment: return "increment";
  }
  // Reached only for a number outside the enum.
  return "?";
}

std::string ToDebugString(const Value& value) {
  std::ostringstream out;
  switch (value.GetType()) {
    case Value::Type::Null: out << "null"; break;
    case Value::Type::Bool: out << (value.AsBool() ? "true" : "false"); break;
    case Value::Type::Integer: out << value.AsInteger(); break;
    case Value::Type::Double: out << value.AsDouble(); break;
    // Quotes inside the text are not escaped.
    case Value::Type::Text: out << '"' << value.AsText() << '"'; break;
    case Value::Type::Timestamp: out << "ts(" << value.AsTimestamp().seconds << "," << value.AsTimestamp().nanos << ")"; break;
    case Value::Type::Increment: out << "inc(" << value.AsIncrement().by << ")"; break;
    case Value::Type::List: {
      out << '[';
      bool first = true;
      for (const Value& v : value.AsList()) {
        // Recurses for nested lists and maps, so the depth of the data sets the depth of the
        // calls.
        out << (first ? "" : ", ") << ToDebugString(v);
        first = false;
      }
      out << ']';
      break;
    }
    case Value::Type::Map: out << ToDebugString(value.AsMap()); break;
  }
  return out.str();
}

std::string ToDebugString(const Fields& fields) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : fields) {
    // Keys are written without quotes, so a map reads like {a: 1, b: "x"}.
    out += (first ? "" : ", ") + key + ": " + ToDebugString(value);
    first = false;
  }
  return out + "}";
}

}  // namespace platform::cloud
