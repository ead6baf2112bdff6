/*
 * Registers the card game's rule set, finds it again by preset number and works out how many coins
 * a game pays. Init publishes the object through a static pointer that RulesOf reads, so Init has
 * to run before any rules lookup by number.
 */
#include "game/MavoGameRulesProxy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/GameDataError.h"
#include "core/BaseGameSettings.h"
#include "game/RecordSettings.h"

MavoGameRulesProxy* MavoGameRulesProxy::Instance = nullptr;

// Clears the pointer only if it still refers to this object, so destroying an older proxy leaves a
// newer one's registration in place.
MavoGameRulesProxy::~MavoGameRulesProxy() {
  if (Instance == this) Instance = nullptr;
}

void MavoGameRulesProxy::Init() {
  BaseGameRulesProxy::Init();
  _rulesSets[static_cast<std::int32_t>(MavoGameData::GameRulesPresetTypes::Regular)] =
      std::make_unique<MavoRulesSet>(MavoRulesSet::Regular());
  Instance = this;
}

const MavoRulesSet* MavoGameRulesProxy::GetMavoRules(MavoGameData::GameRulesPresetTypes preset) const {
  // The pointer form of the cast yields null for a foreign type instead of throwing; RulesOf turns
  // that null into a GameDataError.
  return dynamic_cast<const MavoRulesSet*>(&GetRules(static_cast<std::int32_t>(preset)));
}

const MavoRulesSet& MavoGameRulesProxy::RulesOf(std::int32_t rulesPresetIndex) {
  if (!Instance) throw std::logic_error("MavoGameRulesProxy::Init has not run: the start-up runs it first");
  const MavoRulesSet* rules = Instance->GetMavoRules(static_cast<MavoGameData::GameRulesPresetTypes>(rulesPresetIndex));
  if (!rules) throw GameDataError("rules preset is not the card game's");
  return *rules;
}

std::int32_t MavoGameRulesProxy::GetGameWinningSum(const BaseGameData& gameData) const {
  const BaseGameSettings& settings = RecordSettings::Get();
  // Widened to 64 bits so that the product with the game cost is formed before it is clamped to 32
  // bits.
  const auto clients = static_cast<std::int64_t>(gameData.Clients.size());
  if (gameData.PlayersType == BaseGameData::GamePlayersType::Single)
    return clients == 2 ? settings.SinglePlayer1on1GameWin
                        : static_cast<std::int32_t>(std::clamp<std::int64_t>(clients * settings.SinglePlayerGameCost,
                                                                             std::numeric_limits<std::int32_t>::min(),
                                                                             std::numeric_limits<std::int32_t>::max()));
  const std::int64_t players = gameData.State == BaseGameData::GameState::Ended ? gameData.TargetPlayersNum : clients;
  const std::int64_t stake = settings.GetGameValue(gameData.GameValueIndex);
  // The commission is a setting such as 0.1: as a float it is 0.100000001, which would pay 269 of 270.
  constexpr std::int64_t kParts = 10000;
  // std::clamp would let NaN through, so a non-finite setting counts as no commission.
  float commission = std::isfinite(settings.HouseCommission) ? std::clamp(settings.HouseCommission, 0.0f, 1.0f) : 0.0f;
  // Rounding removes the float error: 0.1 becomes 1000 parts, and 3 players at a stake of 100 give
  // 300 * 9000 / 10000 = 270.
  const std::int64_t kept = std::llround(static_cast<double>(commission) * kParts);
  // 128 bits: a player count from a peer times a stake cannot overflow.
  const __int128 numerator = static_cast<__int128>(players) * stake * (kParts - kept);
  __int128 payout = numerator / kParts;
  // Integer division truncates towards zero: -15000 / 10000 gives -1, which this lowers to -2.
  if (numerator % kParts != 0 && numerator < 0) --payout;  // round down, also below zero
  const __int128 low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(payout < low ? low : (payout > high ? high : payout));
}
