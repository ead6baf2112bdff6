#pragma once
// The sign-up popup: greets a new player (the greeting sound once per run) and asks for a display name.
// The field keeps the name in reading order; the input field shapes right-to-left text when it draws.
#include <string>

#include "session/ports/BaseSignUpPopup.h"
#include "ui/popups/BasePopupView.h"

class ButtonUtil;
namespace platform::toolkit {
class InputField;
}

class SignUpBonusPopupView : public BasePopupView, public BaseSignUpPopup {
public:
  ButtonUtil* SignUpBonusContinueButton = nullptr;  // may be absent
  platform::toolkit::InputField* SignUpBonusNameInputField = nullptr;

  bool ShowPopup() override;
  virtual void SignUpBonusPopupInputContentChanged(const std::string& content);
  virtual void SignUpBonusPopupInputOnEndEdit(const std::string& contentRaw);
  virtual void SignUpBonusPopupContinuePressed();
  const std::string& PlayerName() const { return _playerName; }

  // Text length in UTF-16 code units, and the text without the characters that need two of them.
  static std::size_t Utf16Length(const std::string& utf8);
  static std::string WithoutSurrogatePairs(const std::string& utf8);

private:
  std::string _playerName;
  bool _playedSound = false;
};
