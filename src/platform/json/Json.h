#pragma once
// The project's JSON value type. Objects keep their members in insertion order, so texts written from a
// value keep the order the code built them in (nlohmann's record macros would sort them).
//
// Records that are saved or sent (game states, players, moves) go through JsonRecord.h instead: it writes
// and reads their text directly, without building a value tree.
#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

}  // namespace platform
