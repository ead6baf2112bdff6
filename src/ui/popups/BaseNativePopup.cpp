/*
 * Turns texts and callbacks into platform alert buttons and passes them to the system alert. Both
 * overloads build their buttons through the same helper and differ in whether there is a second
 * one.
 */
#include "ui/popups/BaseNativePopup.h"

#include "platform/phone/NativeAlert.h"

namespace {

platform::AlertButton Button(const std::string& text, std::function<void()> action) {
  // The action is moved into a listener, and the button's callback holds its own copy of that,
  // because the press comes after this call has returned. An empty action is allowed: onClick
  // tests it first.
  BaseNativePopup::ButtonListener listener{std::move(action)};
  return {text, [listener] { listener.onClick(); }};
}

}  // namespace

void BaseNativePopup::ShowNativePopup(const std::string& title, const std::string& message,
                                      const std::string& positiveButtonText, std::function<void()> positiveButtonAction,
                                      bool cancelable) {
  // The empty optional stands for the negative button, so this form offers a single choice.
  platform::NativeAlert::Show(title, message, Button(positiveButtonText, std::move(positiveButtonAction)), std::nullopt,
                              cancelable);
}

void BaseNativePopup::ShowNativePopup(const std::string& title, const std::string& message,
                                      const std::string& positiveButtonText, const std::string& negativeButtonText,
                                      std::function<void()> positiveButtonAction,
                                      std::function<void()> negativeButtonAction, bool cancelable) {
  platform::NativeAlert::Show(title, message, Button(positiveButtonText, std::move(positiveButtonAction)),
                              Button(negativeButtonText, std::move(negativeButtonAction)), cancelable);
}
