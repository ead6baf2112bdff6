#pragma once
// Readers of the web page's inputs: the query of a request target and an
// application/x-www-form-urlencoded body. Both come from anyone: a malformed one is refused whole.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace servers::cloud {

// "%41" -> "A"; '+' is a space when plusIsSpace. None for a broken escape or a NUL byte.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// "a=1&b=x%20y" -> {a: "1", b: "x y"}; a name without '=' has the value "". Empty pairs are
// skipped. None for a broken escape, an empty or repeated name, or more than maxFields names.
std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text, std::size_t maxFields = 8);

// "/auth/reset?token=x" -> path "/auth/reset", query "token=x" ("" when there is no '?').
struct SplitTarget {
  std::string_view path;
  std::string_view query;
};
SplitTarget SplitRequestTarget(std::string_view target);

}  // namespace servers::cloud
