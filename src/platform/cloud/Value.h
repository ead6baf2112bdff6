#pragma once
// Dynamically typed document values: what documents, queries and server-function requests hold.
// Maps keep their keys in insertion order (several requests state their key order).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform::cloud {

// Seconds and nanoseconds since the Unix epoch, UTC.
struct Timestamp {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;
  friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// In an update map only: the server adds `by` to the numeric field (a missing field counts as 0).
struct Increment {
  std::int64_t by = 0;
  friend bool operator==(const Increment&, const Increment&) = default;
};

class Value;

// Insertion-ordered text -> value map. Setting an existing key replaces its value in place.
class Fields {
public:
  using Entry = std::pair<std::string, Value>;

  Fields() = default;
  Fields(std::initializer_list<Entry> entries);

  // Defined below Value: a map's entries hold values, which must be complete first.
  std::size_t Size() const;
  bool Empty() const;
  bool Contains(std::string_view key) const;
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  Fields& Set(std::string key, Value value);
  bool Erase(std::string_view key);
  void Clear();

  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const;
  std::vector<Entry>::iterator begin();
  std::vector<Entry>::iterator end();

  // Same keys in the same order with equal values.
  friend bool operator==(const Fields& a, const Fields& b);

private:
  std::vector<Entry> _entries;
};

class Value {
public:
  enum class Type { Null, Bool, Integer, Double, Text, Timestamp, List, Map, Increment };
  using List = std::vector<Value>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : _v(b) {}
  template <typename Int>
    requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool>)
  Value(Int i) : _v(static_cast<std::int64_t>(i)) {}
  Value(double d) : _v(d) {}
  Value(const char* text) : _v(std::string(text)) {}
  Value(std::string text) : _v(std::move(text)) {}
  Value(std::string_view text) : _v(std::string(text)) {}
  Value(Timestamp t) : _v(t) {}
  Value(Increment inc) : _v(inc) {}
  Value(List list) : _v(std::move(list)) {}
  Value(Fields map) : _v(std::move(map)) {}

  Type GetType() const { return static_cast<Type>(_v.index()); }
  bool IsNull() const { return GetType() == Type::Null; }
  bool IsBool() const { return GetType() == Type::Bool; }
  bool IsInteger() const { return GetType() == Type::Integer; }
  bool IsDouble() const { return GetType() == Type::Double; }
  bool IsNumber() const { return IsInteger() || IsDouble(); }
  bool IsText() const { return GetType() == Type::Text; }
  bool IsTimestamp() const { return GetType() == Type::Timestamp; }
  bool IsList() const { return GetType() == Type::List; }
  bool IsMap() const { return GetType() == Type::Map; }
  bool IsIncrement() const { return GetType() == Type::Increment; }

  // Typed reads; a value of another type gives the fallback (numbers convert between the two kinds).
  bool AsBool(bool fallback = false) const;
  std::int64_t AsInteger(std::int64_t fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  const std::string& AsText() const;  // "" unless text
  Timestamp AsTimestamp() const;      // {0, 0} unless a timestamp
  Increment AsIncrement() const;      // {0} unless an increment
  const List& AsList() const;         // empty unless a list
  const Fields& AsMap() const;        // empty unless a map
  List* MutableList() { return std::get_if<List>(&_v); }
  Fields* MutableMap() { return std::get_if<Fields>(&_v); }

  friend bool operator==(const Value& a, const Value& b) { return a._v == b._v; }

private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Timestamp, List, Fields, Increment> _v;
};

inline std::size_t Fields::Size() const { return _entries.size(); }
inline bool Fields::Empty() const { return _entries.empty(); }
inline bool Fields::Contains(std::string_view key) const { return Find(key) != nullptr; }
inline void Fields::Clear() { _entries.clear(); }
inline std::vector<Fields::Entry>::const_iterator Fields::begin() const { return _entries.begin(); }
inline std::vector<Fields::Entry>::const_iterator Fields::end() const { return _entries.end(); }
inline std::vector<Fields::Entry>::iterator Fields::begin() { return _entries.begin(); }
inline std::vector<Fields::Entry>::iterator Fields::end() { return _entries.end(); }

const char* ToString(Value::Type type);

// A short readable form for logs and test failures (not the wire form).
std::string ToDebugString(const Value& value);
std::string ToDebugString(const Fields& fields);

}  // namespace platform::cloud
