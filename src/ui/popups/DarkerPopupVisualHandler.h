#pragma once
// A popup handler that asks for the darker backdrop shade.
#include "ui/popups/PopupVisualHandler.h"

class DarkerPopupVisualHandler : public PopupVisualHandler {
protected:
  bool Darker() const override { return true; }
};
