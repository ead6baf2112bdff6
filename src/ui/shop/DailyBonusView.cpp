/*
 * Turns the backend's answer about the bonus days into the state of the day tiles. Init attaches
 * to the database and tile events and shows the loading state. Each answer then goes through Fill,
 * which checks it, sets the tiles and schedules the event that asks for new data when the current
 * period ends. A click on a tile is passed on as a collect request. Between answers, a change of
 * the player's data can refresh the prizes and the video reward but leaves the day states alone.
 */
#include "ui/shop/DailyBonusView.h"

#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "ui/shop/BaseProductView.h"
#include "ui/shop/DailyBonusItemView.h"

using BonusTime = DailyBonusItemView::BonusTime;
using ClickType = BaseAnalyticsMaster::ShopProductClickedType;

namespace {
void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// The backend's answer is outside input: seven days, today inside the run, a real number of seconds.
bool Usable(const DailyBonusDays& data) {
  // Fill uses the day as an index into TakeStatus and converts the seconds to whole numbers, which
  // has no defined result for NaN or infinity.
  return data.TakeStatus.size() == DailyBonusView::DaysInCycle && data.DaysInARow >= 0 &&
         data.DaysInARow < DailyBonusView::DaysInCycle && std::isfinite(data.SecsRemaning);
}
}  // namespace

// Without settings of its own the view uses the global instance, which must exist by then.
BaseGameSettings& DailyBonusView::Settings() const { return GameSettingsRef ? *GameSettingsRef : *BaseGameSettings::Instance; }

std::int32_t DailyBonusView::PlayerCoins() const {
  // No database or no player yet counts as 0 coins, so the prizes are those for an empty purse.
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  return player ? player->GoldCoins : 0;
}

void DailyBonusView::Init() {
  if (DatabaseMasterRef) {
    _playerDataChanged = DatabaseMasterRef->EPlayerDataChanged.Attach(
        [this](const PlayerData& previous, bool isPlayerAction) { PlayerDataChanged(previous, isPlayerAction); });
    _gotDailyBonus = DatabaseMasterRef->EGotDailyBonusDays.Attach([this](std::shared_ptr<const DailyBonusDays> data) { Fill(data); });
  }
  // This event is static and shared by the tiles, so it is attached even without a database.
  _tileClicked = DailyBonusItemView::EDailyBonusClicked.Attach([this] { DailyBonusClicked(); });
  // A provider that was not set counts as no video.
  const bool rewarded = HasRewardedVideoProvider && HasRewardedVideoProvider();
  SetShown(RewardedVideoAdActiveContainer, rewarded);
  SetShown(RewardedVideoAdInactiveContainer, !rewarded);
  SetLoading();
  if (RewardedVideoProductView) {
    ProductDesc product;
    product.Specification = ProductDesc::ProductSpecification::RewardedAd;
    product.Description = "DailyBonusRewardedVideo";
    RewardedVideoProductView->Fill(product, ClickType::RewardedVideoAdDailyBonus, std::nullopt);
  }
}

void DailyBonusView::ShowState(platform::GameObject* shown) {
  for (platform::GameObject* state : {LoadingContainer, FinishedLoadingContainer, ErrorContainer}) SetShown(state, state == shown);
}

void DailyBonusView::SetLoading() { ShowState(LoadingContainer); }
void DailyBonusView::SetFinished() { ShowState(FinishedLoadingContainer); }
void DailyBonusView::SetError() { ShowState(ErrorContainer); }

void DailyBonusView::FillPrizes(const std::vector<std::int32_t>& prizes) {
  for (DailyBonusItemView* tile : DailyBonusItems) {
    const auto day = static_cast<std::size_t>(tile->BonusDay);
    // A day outside the prize list shows 0; the sign test keeps a negative day from being used as
    // an index.
    tile->FillBonusAmount(tile->BonusDay >= 0 && day < prizes.size() ? prizes[day] : 0);
  }
}

void DailyBonusView::Fill(std::shared_ptr<const DailyBonusDays> data) {
  if (!data) {
    SetError();
    return;
  }
  if (!Usable(*data)) {
    platform::Log::Warning("Daily bonus: an unusable answer (", data->TakeStatus.size(), " days, day ", data->DaysInARow, ")");
    SetError();
    return;
  }
  const std::vector<std::int32_t> prizes = Settings().GetDailyBonusByPlayerGoldCoins(PlayerCoins());
  // With 100.4 seconds left, the countdown is rounded up to 101 so that the next day does not open
  // early, and the lock comes after 97, a little over 3 seconds before the end. With less than 3
  // seconds left, the lock delay is 0.
  const float secondsLeft = data->SecsRemaning > 0 ? data->SecsRemaning : 0;
  const auto lockDelay = static_cast<std::int32_t>(std::floor(std::max(0.0f, secondsLeft - 3)));
  const auto countdown = static_cast<std::int32_t>(std::ceil(secondsLeft));
  const std::int32_t today = data->DaysInARow;
  // Once the last day is taken, a new cycle follows: the first tile counts down to it and the
  // others become future days. The first tile in the list therefore has to be day 0.
  const bool cycleComplete = today == DaysInCycle - 1 && data->TakeStatus[DaysInCycle - 1];
  for (std::size_t i = 0; i < DailyBonusItems.size(); ++i) {
    DailyBonusItemView& tile = *DailyBonusItems[i];
    const std::int32_t day = tile.BonusDay;
    const bool known = day >= 0 && day < DaysInCycle;
    const std::int32_t prize = known && static_cast<std::size_t>(day) < prizes.size() ? prizes[static_cast<std::size_t>(day)] : 0;
    std::optional<platform::toolkit::Sprite> sprite;
    if (known && static_cast<std::size_t>(day) < SpritesByDay.size()) sprite = SpritesByDay[static_cast<std::size_t>(day)];
    if (cycleComplete) {
      tile.Fill(prize, sprite, i == 0 ? BonusTime::Present : BonusTime::Future, countdown, false, lockDelay);
      continue;
    }
    const bool taken = known && data->TakeStatus[static_cast<std::size_t>(day)];
    // If today is 2 and not taken, days 0 and 1 are past, day 2 is present with 0 seconds and so
    // collectable, day 3 is present with the countdown, and days 4 to 6 are future. Once day 2 is
    // taken, it becomes past too.
    BonusTime time = BonusTime::Future;
    if (day < today) time = BonusTime::Past;
    else if (day == today) time = taken ? BonusTime::Past : BonusTime::Present;
    if (day == today + 1) time = BonusTime::Present;
    tile.Fill(prize, sprite, time, day == today + 1 ? countdown : 0, taken, lockDelay);
  }
  SetFinished();
  // Only one refresh may be pending, so the earlier one is dropped. The new one fires half a
  // second after the period ends, when the next day has begun.
  CancelInvoke("FireUpdateDailyBonusesEvent");
  Invoke("FireUpdateDailyBonusesEvent", secondsLeft + 0.5, [this] { FireUpdateDailyBonusesEvent(); });
}

void DailyBonusView::PlayerDataChanged(const PlayerData& /*previous*/, bool /*isPlayerAction*/) {
  BaseGameSettings& settings = Settings();
  if (settings.TypeOfEconomy != BaseGameSettings::EconomyType::Coin) return;
  const std::int32_t coins = PlayerCoins();
  if (RewardedVideoProductView) {
    // Works on a copy of the current product, so the specification and description from Init are
    // kept and only the coin value changes.
    ProductDesc product = RewardedVideoProductView->ProductDescRef;
    product.CoinValue = settings.GetRewardedVideoAdReward(coins);
    RewardedVideoProductView->Fill(product, ClickType::RewardedVideoAdDailyBonus, std::nullopt);
  }
  // Only the amounts are rewritten here; the tiles' states and timers go on as they were.
  if (settings.DailyBonusHasThreshhold) FillPrizes(settings.GetDailyBonusByPlayerGoldCoins(coins));
}

void DailyBonusView::ResetDailyBonus() {
  // Stops the pending refresh; the next usable answer schedules a new one.
  CancelInvoke("FireUpdateDailyBonusesEvent");
  SetLoading();
}

void DailyBonusView::DailyBonusClicked() { EDailyBonusCollectRequested(); }

void DailyBonusView::FireUpdateDailyBonusesEvent() { EUpdateDailyBonuses(); }
