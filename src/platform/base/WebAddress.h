#pragma once
#include <string_view>

namespace platform {

// An http or https address with a host and no blanks or control characters: the only kind the game
// fetches or hands to the system, so nothing can be read as an option, a local file or another scheme.
bool IsWebAddress(std::string_view url);

}  // namespace platform
