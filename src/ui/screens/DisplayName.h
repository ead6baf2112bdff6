#pragma once
// A name or other free text as it is drawn: in display order when it holds Hebrew or Arabic letters.
#include <string>

std::string DisplayName(const std::string& text);
