/*
 * Turns clicks on the custom table into stored multiplayer preferences and builds the game request
 * from them. The base handlers call the setters here, which work differently: the game value
 * setter does its own stepping, while the turn time setter receives a list position already
 * stepped. Each refresh then recomputes the table's texts and silhouettes from the settings.
 */
#include "ui/setup/BaseCustomGameViewMultiplayer.h"

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "game/BasePreGameData.h"
#include "platform/crypto/RandomSource.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

void BaseCustomGameViewMultiplayer::UpdateCoinTextsAndSprites() {
  BaseCustomGameView::UpdateCoinTextsAndSprites();
  BaseGameSettings& settings = Settings();
  const long long value = settings.GetGameValue(settings.MultiGameValueIndex());
  const std::int32_t players = settings.MultiPlayersNum();
  // The prize is the fees of the whole table together: a value of 500 with 4 players shows the
  // grouped form of 2000.
  if (TablePrizeText) TablePrizeText->SetPlainText(InvariantFormat::GroupedNumberOrEmpty(value * players));
  if (TableEntryFeeText) TableEntryFeeText->SetPlainText(InvariantFormat::GroupedNumberOrEmpty(value));
  if (TableTurnTimeText)
    TableTurnTimeText->SetPlainText(std::to_string(settings.GetGameTimeSec(settings.MultiTurnTimeIndex())));
  if (PlayerAmountButtonTranslatableText) PlayerAmountButtonTranslatableText->SetPlainText(std::to_string(players));
  for (std::size_t i = 0; i < PlayerSilhouettes.size(); ++i)
    if (auto* node = PlayerSilhouettes[i].Get()) node->SetActive(static_cast<std::int32_t>(i) < players);
}

void BaseCustomGameViewMultiplayer::PlayersClicked() {
  BaseGameSettings& settings = Settings();
  const std::int32_t span = settings.AvailableSeats - 1;
  if (span < 1) return;  // a table needs two seats
  // Steps through 2 to AvailableSeats and wraps. With 4 seats the span is 3, so 2 gives 1 + 2 = 3,
  // 3 gives 4, and 4 gives 0 + 2 = 2; the second modulo keeps a stored count below 1 in range.
  const std::int32_t stepped = ((settings.MultiPlayersNum() - 1) % span + span) % span + 2;
  settings.SetMultiPlayersNum(stepped);
  UpdateCoinTextsAndSprites();
}

void BaseCustomGameViewMultiplayer::SetGameValueIndex() {
  Settings().SetMultiGameValueIndex(NextGameValueIndex(Settings().MultiGameValueIndex()));
}

void BaseCustomGameViewMultiplayer::SetTurnTimeIndex(std::int32_t position) {
  const auto& allowed = Settings().AllowedCustomGameTimeIndexes;
  if (position < 0 || position >= static_cast<std::int32_t>(allowed.size())) return;
  Settings().SetMultiTurnTimeIndex(allowed[static_cast<std::size_t>(position)]);
}

std::shared_ptr<BasePreGameData> BaseCustomGameViewMultiplayer::CreatePreGameData(
    const std::vector<std::string>& inviteesFB) {
  auto request = BaseCustomGameView::CreatePreGameData(inviteesFB);
  BaseGameSettings& settings = Settings();
  request->Difficulty = 1;
  if (IsCoinEconomy()) {
    request->GameValueIndex = settings.MultiGameValueIndex();
  } else {
    // Any value but the last one; with one value or none, the first.
    const int drawn = static_cast<int>(settings.GameValuesLowToHigh.size()) - 1;
    // Five values make drawn 4, so an index from 0 to 3 comes out.
    request->GameValueIndex = drawn > 0 ? platform::CurrentRandom().Range(0, drawn) : 0;
  }
  request->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  request->TargetPlayersNum = settings.MultiPlayersNum();
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  return request;
}

// CreatePreGameData is called virtually, so a derived screen's changes reach the event.
void BaseCustomGameViewMultiplayer::PlayButtonClicked() { FireGameStartEvent(CreatePreGameData({})); }
