/*
 * Checks document paths and field values before they are used, and applies update maps. ParsePath
 * splits a path into validated segments, while CheckFields sends each field through the recursive
 * CheckValue and returns the first complaint it meets, or an empty text. ApplyUpdate merges a map
 * into a document without checking it again, so client input has to pass CheckFields first. Apart
 * from RandomId, results depend on the arguments alone, and no state is kept between calls.
 */
#include "Document.h"

#include <sodium.h>

#include <cmath>
#include <limits>

namespace servers::cloud {

std::optional<DocumentPath> ParsePath(std::string_view text) {
  if (text.size() > 512) return std::nullopt;
  // Just one slash is taken from each end: "//a" becomes "/a", whose first segment is empty, and
  // is refused below.
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  DocumentPath path;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = text.find('/', start);
    std::string_view segment = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment.size() > 128 || segment == "." || segment == ".." || segment.front() == '_')
      return std::nullopt;
    // The bytes are read as unsigned so that UTF-8 letters, from 0x80 up, pass; as signed values
    // they would be negative and fail the 0x20 test.
    for (unsigned char c : segment)
      if (c < 0x20 || c == 0x7f) return std::nullopt;
    path.segments.emplace_back(segment);
    if (path.segments.size() > 8) return std::nullopt;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  path.text = std::string(text);
  return path;
}

bool IsTimestamp(const Json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find("__ts");
  if (it == value.end() || !it->is_array() || it->size() != 2) return false;
  const Json& s = (*it)[0];
  const Json& n = (*it)[1];
  return s.is_number_integer() && n.is_number_integer() && n.get<std::int64_t>() >= 0 &&
         n.get<std::int64_t>() < 1'000'000'000;
}

bool IsIncrement(const Json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find("__inc");
  return it != value.end() && it->is_number_integer();
}

Json MakeTimestamp(std::int64_t epochMs) {
  // Rounding down keeps the nanoseconds from going negative, which IsTimestamp would refuse: -1500
  // ms gives -2 seconds and 500000000 nanoseconds, and TimestampMs turns that back into -1500.
  std::int64_t seconds = epochMs >= 0 ? epochMs / 1000 : -((-epochMs + 999) / 1000);
  std::int64_t nanos = (epochMs - seconds * 1000) * 1'000'000;
  return Json{{"__ts", Json::array({seconds, nanos})}};
}

std::int64_t TimestampMs(const Json& value) {
  if (!IsTimestamp(value)) return 0;
  const Json& pair = value["__ts"];
  return pair[0].get<std::int64_t>() * 1000 + pair[1].get<std::int64_t>() / 1'000'000;
}

std::int64_t IncrementBy(const Json& value) { return IsIncrement(value) ? value["__inc"].get<std::int64_t>() : 0; }

std::optional<std::int64_t> WholeNumber(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return std::nullopt;
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // Up to 2^53, about 9.007e15, a double holds every whole number exactly; beyond that it could
    // stand for a neighbour.
    if (!std::isfinite(d) || std::floor(d) != d || d < -9.0e15 || d > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

namespace {

std::string CheckValue(const Json& value, int depth, bool allowIncrement) {
  if (depth > 8) return "nested too deeply";
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "";
    case Json::value_t::number_float:
      return std::isfinite(value.get<double>()) ? "" : "a number that is not finite";
    case Json::value_t::string:
      return value.get_ref<const std::string&>().size() <= 64 * 1024 ? "" : "a text above 64 KiB";
    case Json::value_t::array:
      // Increments are refused inside lists and maps, since ApplyUpdate looks for them only at the
      // top level.
      for (const Json& element : value)
        if (auto why = CheckValue(element, depth + 1, false); !why.empty()) return why;
      return "";
    case Json::value_t::object: {
      // The markers are handled before the key check, which refuses names starting with "__"; a
      // marker with other keys beside it is refused.
      if (value.contains("__ts")) return IsTimestamp(value) ? "" : "a bad timestamp";
      if (value.contains("__inc")) {
        if (!allowIncrement) return "an increment outside an update";
        return IsIncrement(value) ? "" : "a bad increment";
      }
      for (auto& [key, member] : value.items()) {
        if (key.empty() || key.size() > 128 || key.rfind("__", 0) == 0) return "a bad key";
        if (auto why = CheckValue(member, depth + 1, false); !why.empty()) return why;
      }
      return "";
    }
    default:
      return "an unsupported value";
  }
}

}  // namespace

std::string CheckFields(const Json& fields, bool allowIncrements) {
  if (!fields.is_object()) return "fields must be an object";
  for (auto& [key, value] : fields.items()) {
    if (key.empty() || key.size() > 128 || key.rfind("__", 0) == 0) return "a bad key";
    if (auto why = CheckValue(value, 1, allowIncrements); !why.empty()) return why + " in " + key;
  }
  return "";
}

void ApplyUpdate(Json& document, const Json& update) {
  for (auto& [key, value] : update.items()) {
    if (IsIncrement(value)) {
      std::int64_t by = IncrementBy(value);
      auto it = document.find(key);
      // A floating-point field stays one: 2.5 with an increment of 3 becomes 5.5.
      if (it != document.end() && it->is_number_float()) {
        *it = it->get<double>() + static_cast<double>(by);
      } else {
        std::int64_t current = (it != document.end() && it->is_number_integer()) ? it->get<std::int64_t>() : 0;
        std::int64_t sum = 0;
        // Saturates instead of wrapping: INT64_MAX plus 1 stays INT64_MAX.
        if (__builtin_add_overflow(current, by, &sum)) sum = by > 0 ? INT64_MAX : INT64_MIN;
        document[key] = sum;
      }
    } else {
      // A map replaces the old map whole; their members are not merged.
      document[key] = value;
    }
  }
}

std::string RandomId(std::size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id(length, 'A');
  // 62 is 26 + 26 + 10 and leaves out the terminating zero of the array. The uniform draw avoids
  // the bias that a plain remainder would bring.
  for (char& c : id) c = kAlphabet[randombytes_uniform(62)];
  return id;
}

}  // namespace servers::cloud
