/*
 * Offers player count and turn time as options stepped by left and right arrows, and asks for a
 * game of the Single type. A press stores the new choice in the settings first, then the matching
 * Show method rereads it and updates the text and arrows. Init must fill ArrayRef before showing
 * an option, because its size decides which arrows work.
 */
#include "ui/setup/MavoCustomGameViewMultiplayer.h"

#include "core/MavoGameSettings.h"
#include "game/BasePreGameData.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/widgets/ButtonUtil.h"

// With three entries, index 0 leaves just the right arrow on, 1 both, and 2 just the left; a
// single entry turns both off. An empty text swaps the label for the infinity sign.
void MavoCustomGameViewMultiplayer::ArrowedOption::UpdateArrowedOption(std::int32_t index, const std::string& text) {
  const auto count = static_cast<std::int32_t>(ArrayRef.size());
  if (LeftArrow) LeftArrow->SetInteractable(index != 0 && count > 1);
  if (RightArrow) RightArrow->SetInteractable(count > 1 && index < count - 1);
  if (OptionText) {
    OptionText->SetPlainText(text);
    OptionText->GetNode().SetActive(!text.empty());
  }
  if (auto* node = InfinitySign.Get()) node->SetActive(text.empty());
}

void MavoCustomGameViewMultiplayer::Init() {
  NumberOfPlayersOption.ArrayRef = {2, 3, 4};
  TurnTimeOption.ArrayRef = Settings().AllowedCustomGameTimeIndexes;
  ShowPlayersOption();
  ShowTurnTimeOption();
}

void MavoCustomGameViewMultiplayer::ShowPlayersOption() {
  const std::int32_t players = Settings().MultiPlayersNum();
  NumberOfPlayersOption.UpdateArrowedOption(players - 2, std::to_string(players));
}

void MavoCustomGameViewMultiplayer::ShowTurnTimeOption() {
  BaseGameSettings& settings = Settings();
  const std::int32_t index = settings.SingleTurnTimeIndex();
  std::string text;
  // Another settings type, or no text for the index, leaves the string empty and so brings up the
  // infinity sign.
  if (auto* mavo = dynamic_cast<MavoGameSettings*>(&settings)) text = mavo->TimeLimitToString(index).value_or("");
  TurnTimeOption.UpdateArrowedOption(index, text);
}

void MavoCustomGameViewMultiplayer::NumberOfPlayersArrowPressed(bool right) {
  BaseGameSettings& settings = Settings();
  const std::int32_t span = settings.AvailableSeats - 1;
  if (span < 1) return;
  // With 4 seats the span is 3: right takes 2 to 1 % 3 + 2 = 3, and left takes 3 to 6 % 3 + 2 = 2.
  const std::int32_t n = ((settings.MultiPlayersNum() + (right ? -1 : 3)) % span + span) % span + 2;
  // The request takes its target from the multiplayer count, so that one must be written along
  // with the single-player one.
  settings.SetMultiPlayersNum(n);
  settings.SetSinglePlayersNum(n);
  ShowPlayersOption();
}

void MavoCustomGameViewMultiplayer::TurnTimePressed(bool right) {
  BaseGameSettings& settings = Settings();
  const auto count = static_cast<std::int32_t>(settings.AllowedCustomGameTimeIndexes.size());
  if (count == 0) return;
  const std::int32_t i = settings.SingleTurnTimeIndex() + (right ? 1 : -1);
  // Adding count covers the step below zero: with 3 times, going left from 0 gives -1 and then 2.
  settings.SetSingleTurnTimeIndex((i % count + count) % count);
  ShowTurnTimeOption();
}

std::shared_ptr<BasePreGameData> MavoCustomGameViewMultiplayer::CreatePreGameData(const std::vector<std::string>& invitees) {
  auto request = BaseCustomGameViewMultiplayer::CreatePreGameData(invitees);
  // This must follow the base call, which sets the type to Multiplayer.
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  return request;
}
