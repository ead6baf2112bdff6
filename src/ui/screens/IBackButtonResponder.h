#pragma once
// A view that answers the device's back key (Escape on the desktop) while its object is active.
class IBackButtonResponder {
public:
  virtual ~IBackButtonResponder() = default;
  virtual void BackButtonClicked() = 0;
};
