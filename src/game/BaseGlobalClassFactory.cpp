/*
 * Hands out the registered factory and forgets it once it is destroyed.
 */
#include "game/BaseGlobalClassFactory.h"

#include <stdexcept>

BaseGlobalClassFactory* BaseGlobalClassFactory::Instance = nullptr;

BaseGlobalClassFactory& BaseGlobalClassFactory::Get() {
  if (!Instance) throw std::logic_error("BaseGlobalClassFactory::Instance is not set: the start-up sets it first");
  return *Instance;
}

BaseGlobalClassFactory::~BaseGlobalClassFactory() {
  // Destroying a factory that was already replaced must not unregister its successor.
  if (Instance == this) Instance = nullptr;
}
