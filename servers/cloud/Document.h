#pragma once
// Paths and field values as the service checks them. Values travel and are stored in the wire
// form: JSON numbers, texts, truth values, null, lists and maps, timestamps {"__ts": [s, n]} and,
// in update requests only, increments {"__inc": n}. Client keys never start with "__".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace servers::cloud {

using Json = platform::Json;

struct DocumentPath {
  std::vector<std::string> segments;
  std::string text;  // normalised: no leading or trailing "/"
  bool IsDocument() const { return segments.size() % 2 == 0; }
  const std::string& Id() const { return segments.back(); }
};

// Strips one leading and one trailing "/"; refuses empty segments, segments longer than 128
// bytes, control characters, "." and "..", more than 8 segments or 512 bytes, and any segment
// starting with "_" (server-private). nullopt when refused.
std::optional<DocumentPath> ParsePath(std::string_view text);

// Checks client-written fields: an object, keys 1..128 bytes not starting with "__", nesting up
// to 8, texts up to 64 KiB, timestamps well formed; increments only where allowed. "" when fine,
// else why.
std::string CheckFields(const Json& fields, bool allowIncrements);

bool IsTimestamp(const Json& value);
bool IsIncrement(const Json& value);
Json MakeTimestamp(std::int64_t epochMs);
std::int64_t TimestampMs(const Json& value);  // 0 unless a timestamp
std::int64_t IncrementBy(const Json& value);   // 0 unless an increment

// A whole number: an integer, or a floating-point value holding one (2 and 2.0 both count).
std::optional<std::int64_t> WholeNumber(const Json& value);

// Applies an update map to a document: increments add (a missing or non-numeric field counts
// as 0), other values replace.
void ApplyUpdate(Json& document, const Json& update);

// A random id of `length` characters from [A-Za-z0-9].
std::string RandomId(std::size_t length = 20);

}  // namespace servers::cloud
