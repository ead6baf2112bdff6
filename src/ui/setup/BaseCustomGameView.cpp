/*
 * Gives the game set-up screens their shared flow from a click to a request. A click handler has
 * the derived screen store the next choice through a virtual setter, then calls
 * UpdateCoinTextsAndSprites, which rereads the settings and rewrites the labels. No choice is kept
 * in the view, so the setter must run before the refresh. InitLocal sets the coin decorations and
 * ties the same refresh to a language change.
 */
#include "ui/setup/BaseCustomGameView.h"

#include <algorithm>
#include <stdexcept>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/TranslateUtil.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

BaseGameSettings& BaseCustomGameView::Settings() const {
  BaseGameSettings* settings = GameSettingsRef ? GameSettingsRef : BaseGameSettings::Instance;
  if (!settings) throw std::logic_error("BaseCustomGameView: no settings object");
  return *settings;
}

bool BaseCustomGameView::IsCoinEconomy() const {
  return Settings().TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
}

void BaseCustomGameView::Init() { InitLocal(); }

// The decorations are set here and not by the refresh below, so a later change of economy would
// need another call.
void BaseCustomGameView::InitLocal() {
  const bool coins = IsCoinEconomy();
  for (const auto& ref : CoinsActiveObjects)
    if (auto* node = ref.Get()) node->SetActive(coins);
  for (const auto& ref : CoinsInactiveObjects)
    if (auto* node = ref.Get()) node->SetActive(!coins);
  _languageChanged = TranslateUtil::ELanguageChanged.Attach([this] { UpdateCoinTextsAndSprites(); });
}

void BaseCustomGameView::UpdateCoinTextsAndSprites() {
  UpdateButtonTexts();
  UpdateTableColor();
}

void BaseCustomGameView::WriteButtonTexts(std::int32_t turnTimeIndex, std::int32_t gameValueIndex) {
  const BaseGameSettings& settings = Settings();
  if (TimeLimitButtonTranslatableText)
    TimeLimitButtonTranslatableText->SetPlainText(std::to_string(settings.GetGameTimeSec(turnTimeIndex)));
  if (EntryFeeButtonTranslatableText)
    EntryFeeButtonTranslatableText->SetPlainText(InvariantFormat::GroupedNumber(settings.GetGameValue(gameValueIndex)));
}

void BaseCustomGameView::UpdateButtonTexts() {
  BaseGameSettings& settings = Settings();
  WriteButtonTexts(settings.MultiTurnTimeIndex(), settings.MultiGameValueIndex());
}

void BaseCustomGameView::GameBetAmountClicked() {
  SetGameValueIndex();
  UpdateCoinTextsAndSprites();
}

// With {2, 4, 7} allowed, a stored 4 sits at 1 and gives 2, a stored 7 wraps to 0, and a stored 5,
// not being listed, gives 0. The result is a position in the list, not a time index, so a setter
// must look it up.
std::int32_t BaseCustomGameView::NextAllowedPosition(const std::vector<std::int32_t>& allowed, std::int32_t stored) {
  if (allowed.empty()) return -1;
  const auto found = std::find(allowed.begin(), allowed.end(), stored);
  if (found == allowed.end()) return 0;
  return static_cast<std::int32_t>((found - allowed.begin() + 1) % static_cast<std::ptrdiff_t>(allowed.size()));
}

std::int32_t BaseCustomGameView::NextGameValueIndex(std::int32_t index) const {
  const auto count = static_cast<std::int32_t>(Settings().GameValuesLowToHigh.size());
  if (count == 0) return index;
  // The second modulo keeps a negative stored index in range: with 4 values, 3 gives 0, while -3
  // gives -2 and then 2.
  return ((index + 1) % count + count) % count;
}

void BaseCustomGameView::TurnTimeClicked() {
  BaseGameSettings& settings = Settings();
  const std::int32_t position = NextAllowedPosition(settings.AllowedCustomGameTimeIndexes, settings.MultiTurnTimeIndex());
  // With nothing allowed the position is -1 and the stored time stays as it was.
  if (position >= 0) SetTurnTimeIndex(position);
  UpdateCoinTextsAndSprites();
}

std::shared_ptr<BasePreGameData> BaseCustomGameView::CreatePreGameData(const std::vector<std::string>& inviteesFB) {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->TurnTimeIndex = Settings().MultiTurnTimeIndex();
  request->Invitees = inviteesFB;
  return request;
}

void BaseCustomGameView::FireGameStartEvent(std::shared_ptr<BasePreGameData> preGameData) {
  EStartGame.Raise(std::move(preGameData));
}
