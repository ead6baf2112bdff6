/*
 * A per-object flag limits the log to one line, which names only the first call.
 */
#include "core/flow/LaterComponent.h"

#include "platform/base/Log.h"

void LaterComponent::Touch(const std::string& what) {
  if (_logged) return;
  _logged = true;
  platform::Log::Info(_name, " is not part of this build; ", what, " does nothing");
}
