#pragma once
// Internal: exception containment for engine callbacks, and naming components in log lines.
#include <exception>
#include <string>
#include <string_view>

namespace platform {
class Component;
}

namespace platform::detail {

// "TypeName on Root/Child" (the component must be attached).
std::string Describe(const Component* component);
void LogEscapedException(std::string_view what, const Component* component, std::string_view message);

// Runs fn; an exception escaping it is logged as "Exception in <what> of <component>: <message>".
// Returns false when fn threw.
template <typename Fn>
bool RunGuarded(std::string_view what, const Component* component, Fn&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (const std::exception& error) {
    LogEscapedException(what, component, error.what());
  } catch (...) {
    LogEscapedException(what, component, "(not a std::exception)");
  }
  return false;
}

}  // namespace platform::detail
