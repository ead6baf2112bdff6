#pragma once
// The values the backend stores and the program sends: documents, query results and server-function
// requests are DocumentMaps (text keys kept in insertion order, since several requests state their key
// order) of DocumentValues: null, truth value, 64-bit integer, double, text, timestamp, list, nested map
// and, in update maps only, the server-side increment. Whole numbers read from documents are 64-bit
// integers; callers holding 32-bit fields narrow them (NarrowToInt32).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/cloud/Value.h"

using DocumentValue = platform::cloud::Value;
using DocumentMap = platform::cloud::Fields;
using DocumentTimestamp = platform::cloud::Timestamp;  // seconds and nanoseconds since the Unix epoch, UTC

// What a caller puts into an update map to have the backend add to a numeric field instead of
// overwriting it. It becomes the backend's increment marker as soon as it is stored as a value, so an
// update map never holds anything the backend cannot take.
class DatabaseIncrement {
public:
  explicit DatabaseIncrement(std::int32_t incrementCount) : IncrementCount(incrementCount) {}

  std::int32_t IncrementCount;

  operator DocumentValue() const { return DocumentValue(platform::cloud::Increment{IncrementCount}); }
  std::string ToString() const { return "DatabaseIncrement by " + std::to_string(IncrementCount); }
};

namespace DocumentValues {

// The device's current UTC time as a backend timestamp: the running engine's wall clock (a manual clock
// in tests), or the system clock when no engine runs.
DocumentTimestamp CurrentTimestamp();
DocumentTimestamp TimestampFromTicks(std::int64_t utcTicks);
std::int64_t TicksFromTimestamp(const DocumentTimestamp& timestamp);

// A whole number (an integer, or a double holding one) that fits 32 bits; none for anything else.
std::optional<std::int32_t> NarrowToInt32(const DocumentValue& value);
// The text of a text value; none for anything else.
std::optional<std::string> TextOf(const DocumentValue& value);

}  // namespace DocumentValues
