/*
 * Creates the card game's concrete types behind the base-class pointers that general code works
 * with. Most methods return a default-constructed object; the conversion from a request to a game
 * state also consults the rules registry, so MavoGameRulesProxy::Init must have run before it.
 */
#include "game/MavoGlobalClassFactory.h"

#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"

std::unique_ptr<BaseGameData> MavoGlobalClassFactory::CreateGameData() { return std::make_unique<MavoGameData>(); }

std::unique_ptr<BasePreGameData> MavoGlobalClassFactory::CreatePreGameData() { return std::make_unique<MavoPreGameData>(); }

std::unique_ptr<BasePreGameData> MavoGlobalClassFactory::CreatePlayNowPreGameData(bool) {
  return std::make_unique<MavoPreGameData>();
}

std::unique_ptr<BasePreGameData> MavoGlobalClassFactory::CreateDefaultFreeGamePreGameData() {
  auto request = std::make_unique<MavoPreGameData>();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  return request;
}

std::unique_ptr<BaseGameClient> MavoGlobalClassFactory::CreateGameClient() { return std::make_unique<MavoGameClient>(); }

std::unique_ptr<BaseMovesData> MavoGlobalClassFactory::CreateMovesData() { return std::make_unique<MavoMovesData>(); }

std::unique_ptr<BaseGameData> MavoGlobalClassFactory::PreGameDataToGameData(const BasePreGameData& request) {
  // Looked up first because the deck size below depends on it; an unknown preset throws here,
  // before a state is built.
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(request.RulesPresetIndex);
  auto gameData = std::make_unique<MavoGameData>();
  gameData->Difficulty = request.Difficulty;
  gameData->RulesPresetIndex = request.RulesPresetIndex;
  // The score limit is read from the card game's own request type; with any other request the new
  // state keeps its default.
  if (const auto* mavoRequest = dynamic_cast<const MavoPreGameData*>(&request))
    gameData->ScoreLimitIndex = mavoRequest->ScoreLimitIndex;
  gameData->RoundLimit = request.RoundLimit;
  Card blank;
  blank.Value = Card::CardValue{0, 0, Card::CardValue::SpecialCardTypes::None, Card::CardValue::JokerCardTypes::None};
  // Each element is a separate copy of the blank card, so the list already has its full length.
  gameData->Cards.assign(static_cast<std::size_t>(rules.TOTAL_CARDS()), blank);
  return gameData;
}

std::shared_ptr<BaseGameDataComparer> MavoGlobalClassFactory::CreateGameComparer() {
  // Calling an empty std::function would throw std::bad_function_call, so an unregistered creator
  // gives null and callers must check for it.
  if (!GameComparerCreator) return nullptr;
  return GameComparerCreator();
}

std::unique_ptr<BaseMoveValidationState> MavoGlobalClassFactory::CreateMoveValidationState() {
  return std::make_unique<MavoMoveValidationState>();
}
