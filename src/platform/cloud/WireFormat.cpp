/*
 * Converts document values to JSON and back by walking the tree recursively. ToWire chooses the
 * JSON form from the value's type tag, and its two overloads call each other for nested maps.
 * FromWire chooses by JSON type and hands ordinary objects to FieldsFromWire, which calls it again
 * for each member. Timestamps and increments have no JSON type of their own, so they travel as
 * one-key marker objects.
 */
#include "platform/cloud/WireFormat.h"

namespace platform::cloud {

Json ToWire(const Value& value) {
  switch (value.GetType()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return value.AsBool();
    case Value::Type::Integer: return value.AsInteger();
    case Value::Type::Double: return value.AsDouble();
    case Value::Type::Text: return value.AsText();
    case Value::Type::Timestamp:
      return Json{{"__ts", Json::array({value.AsTimestamp().seconds, value.AsTimestamp().nanos})}};
    case Value::Type::Increment: return Json{{"__inc", value.AsIncrement().by}};
    case Value::Type::List: {
      Json list = Json::array();
      for (const Value& element : value.AsList()) list.push_back(ToWire(element));
      return list;
    }
    case Value::Type::Map: return ToWire(value.AsMap());
  }
  return nullptr;
}

Json ToWire(const Fields& fields) {
  Json object = Json::object();
  for (const auto& [key, value] : fields) object[key] = ToWire(value);
  return object;
}

Value FromWire(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer: return json.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      auto u = json.get<std::uint64_t>();
      // Unsigned numbers above INT64_MAX cannot be held as a signed integer and become doubles:
      // 9223372036854775808 is read as 2^63 in floating point.
      return u <= static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<std::int64_t>(u)) : Value(static_cast<double>(u));
    }
    case Json::value_t::number_float: return json.get<double>();
    case Json::value_t::string: return json.get<std::string>();
    case Json::value_t::array: {
      Value::List list;
      for (const Json& element : json) list.push_back(FromWire(element));
      return list;
    }
    case Json::value_t::object: {
      // A marker counts only as the sole key and with the right shape. {"__ts": [5]} and {"__inc":
      // 1.5} both fall through to a plain map.
      if (json.size() == 1) {
        auto ts = json.find("__ts");
        if (ts != json.end() && ts->is_array() && ts->size() == 2 && (*ts)[0].is_number_integer() &&
            (*ts)[1].is_number_integer())
          return Timestamp{(*ts)[0].get<std::int64_t>(), static_cast<std::int32_t>((*ts)[1].get<std::int64_t>())};
        auto inc = json.find("__inc");
        if (inc != json.end() && inc->is_number_integer()) return Increment{inc->get<std::int64_t>()};
      }
      return FieldsFromWire(json);
    }
    // JSON null ends here too, as well as every type not listed above.
    default: return nullptr;
  }
}

Fields FieldsFromWire(const Json& json) {
  Fields fields;
  if (!json.is_object()) return fields;
  for (auto& [key, value] : json.items()) fields.Set(key, FromWire(value));
  return fields;
}

}  // namespace platform::cloud
