#pragma once
// The short-key dictionary form: text keys to optional texts. An entry without a value is not the same as
// an entry holding the empty text: room properties carry it as a deletion.
#include <optional>
#include <string>
#include <unordered_map>

using SerializedDictionary = std::unordered_map<std::string, std::optional<std::string>>;
