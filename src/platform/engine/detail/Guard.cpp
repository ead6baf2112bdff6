/*
 * Names a component by type and path for log lines, and turns an exception that escaped a callback
 * into one error line.
 */
#include "platform/engine/detail/Guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/base/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace platform::detail {

namespace {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, so the owner frees with std::free; if it fails, the raw
  // type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string Describe(const Component* component) {
  // Checked before the dereferences below.
  if (component == nullptr) return "(no component)";
  std::string text = TypeName(typeid(*component));
  text += " on ";
  text += component->Object().Path();
  return text;
}

void LogEscapedException(std::string_view what, const Component* component, std::string_view message) {
  Log::Error("Exception in ", what, " of ", Describe(component), ": ", message);
}

}  // namespace platform::detail
