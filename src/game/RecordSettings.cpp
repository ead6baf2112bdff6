/*
 * Hands out the published settings object by reference, checking on each call that it exists.
 */
#include "game/RecordSettings.h"

#include <stdexcept>

#include "core/BaseGameSettings.h"

const BaseGameSettings& RecordSettings::Get() {
  if (!BaseGameSettings::Instance)
    throw std::logic_error("the game settings are not published yet (BaseGameSettings::Init runs first at start-up)");
  return *BaseGameSettings::Instance;
}
