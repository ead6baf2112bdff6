#pragma once
// Document values in the service's JSON wire form: numbers, texts, truth values, null, lists and
// maps as themselves; timestamps {"__ts": [seconds, nanos]}; increments {"__inc": n}. Integers
// stay integers and doubles stay doubles (2.0 is written with its fraction).
#include <optional>
#include <string>

#include "platform/cloud/Value.h"
#include "platform/json/Json.h"

namespace platform::cloud {

Json ToWire(const Value& value);
Json ToWire(const Fields& fields);
// Reads what the service sent; anything unexpected becomes null (a map key never fails).
Value FromWire(const Json& json);
Fields FieldsFromWire(const Json& json);  // empty unless an object

}  // namespace platform::cloud
