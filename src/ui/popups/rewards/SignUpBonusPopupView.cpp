/*
 * Takes a name from the input field to the SignUpBonusPopupClosed event. Opening locks the
 * continue button, each change of the text checks the length to unlock it, the end of editing
 * stores the filtered name, and continue sends that stored name and closes the popup. The length
 * check sees the raw text, before the filter.
 */
#include "ui/popups/rewards/SignUpBonusPopupView.h"

#include "core/BaseGameSettings.h"
#include "platform/toolkit/InputField.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ISoundPlayer.h"
#include "ui/widgets/ButtonUtil.h"

namespace {
// Bytes of the UTF-8 sequence that starts with lead (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char lead) {
  // Tested from the highest lead byte down, so each range needs just its lower bound.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

// Walks from lead byte to lead byte and counts two units for a four-byte sequence, one for a
// shorter one. Sequences of 1, 2 and 4 bytes, 7 bytes in all, give 1 + 1 + 2 = 4 units.
std::size_t SignUpBonusPopupView::Utf16Length(const std::string& utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size(); i += SequenceLength(static_cast<unsigned char>(utf8[i])))
    units += SequenceLength(static_cast<unsigned char>(utf8[i])) == 4 ? 2 : 1;
  return units;
}

std::string SignUpBonusPopupView::WithoutSurrogatePairs(const std::string& utf8) {
  std::string kept;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
    // A sequence cut off at the end of the text is harmless here: append stops at the end of the
    // string.
    if (length != 4) kept.append(utf8, i, length);
    i += length;
  }
  return kept;
}

bool SignUpBonusPopupView::ShowPopup() {
  // When display is not allowed yet, the request is only remembered in PendingShow; the sound is
  // not used up and the button is left alone.
  if (!DisplayAllowed) {
    PendingShow = true;
    return false;
  }
  PendingShow = false;
  if (SignUpBonusContinueButton) SignUpBonusContinueButton->SetInteractable(false);
  if (!_playedSound) {
    if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(ISoundPlayer::SoundName::InitialBonus);
    _playedSound = true;
  }
  return BasePopupView::ShowPopup();
}

void SignUpBonusPopupView::SignUpBonusPopupInputContentChanged(const std::string& content) {
  // Without settings, or with a negative minimum, the limit is 0 and even an empty text unlocks
  // the button.
  const std::int32_t minimum = BaseGameSettings::Instance ? BaseGameSettings::Instance->MinPlayerNameLength : 0;
  if (SignUpBonusContinueButton)
    SignUpBonusContinueButton->SetInteractable(Utf16Length(content) >= static_cast<std::size_t>(minimum < 0 ? 0 : minimum));
}

void SignUpBonusPopupView::SignUpBonusPopupInputOnEndEdit(const std::string& contentRaw) {
  _playerName = WithoutSurrogatePairs(contentRaw);
  if (SignUpBonusNameInputField) SignUpBonusNameInputField->SetTextWithoutNotify(_playerName);
}

void SignUpBonusPopupView::SignUpBonusPopupContinuePressed() {
  // With an empty stored name the popup closes without sending the event. Otherwise the event goes
  // out first, while the popup is still open.
  if (!_playerName.empty()) SignUpBonusPopupClosed(_playerName);
  if (IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*this);
}
