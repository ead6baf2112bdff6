#pragma once
// The phone system's own alert dialog, for the moments the game may be about to stop. Both forms
// return at once; the platform draws the dialog and hands a pressed button's action to the main
// thread, where it runs once a frame. A cancelable dialog dismissed by the back key runs no action.
// Texts are shown as given (callers translate them first).
#include <functional>
#include <string>

#include "ui/popups/BasePopupView.h"

class BaseNativePopup : public BasePopupView {
public:
  // What a dialog button runs when pressed.
  struct ButtonListener {
    std::function<void()> Action;
    void onClick() const {
      if (Action) Action();
    }
  };

  void ShowNativePopup(const std::string& title, const std::string& message, const std::string& positiveButtonText,
                       std::function<void()> positiveButtonAction, bool cancelable);
  void ShowNativePopup(const std::string& title, const std::string& message, const std::string& positiveButtonText,
                       const std::string& negativeButtonText, std::function<void()> positiveButtonAction,
                       std::function<void()> negativeButtonAction, bool cancelable);
};
