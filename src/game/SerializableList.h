#pragma once
// Lets one list pass through the object-to-JSON form: {"list":[...]}.
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

template <typename T> struct SerializableList {
  std::vector<T> list;

  static constexpr auto JsonFields() { return std::make_tuple(platform::JsonField("list", &SerializableList::list)); }
};
