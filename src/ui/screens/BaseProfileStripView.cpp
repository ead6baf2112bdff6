/*
 * Shows the local player's record and moves its numbers to new values over several frames.
 * UpdatePlayerData stores the new numbers as end values, then either shows them at once or starts
 * PlayAddedAnimationsRoutine, which takes its start values through LocalPlayAddedAnimations and
 * writes the numbers in between through the virtual setters. The fields are the meeting point: a
 * change during a count-up is picked up because the routine reads the end values through
 * references. Init has to run first, since the setters do nothing until it has bound the display.
 */
#include "ui/screens/BaseProfileStripView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/BaseGameSettings.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Node.h"
#include "session/ports/PlayerData.h"
#include "ui/screens/BasePlayerDataView.h"

namespace tk = platform::toolkit;

namespace {

void SetScale(const tk::NodeRef& icon, tk::Vec2 scale) {
  if (tk::Node* node = icon.Get()) node->Rect().SetLocalScale(scale);
}

}  // namespace

void BaseProfileStripView::Init() {
  _playerDataViewRef = PlayerDataView;
  if (_playerDataViewRef) _playerDataViewRef->Object().SetActive(true);
}

// The flag stays set until a count-up finishes or is stopped by OnDisable; it also ends the loop
// of one that is already counting.
void BaseProfileStripView::HardSetPlayerData() { _skipAnimation = true; }

void BaseProfileStripView::UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) {
  if (_playerDataViewRef) {
    _playerDataViewRef->FillPlayerImage(player.ImageUrl);
    _playerDataViewRef->FillName(player.FullName);
  }
  // Stored before any routine is started, because a count-up already under way takes its new
  // targets from these fields.
  _goldEnd = player.GoldCoins;
  _xpEnd = player.XP;
  _scoreEnd = player.Score;
  if (hardSet) {
    SkipAnimation();
    return;
  }
  // The routine goes on after this call has returned, so it gets its own copy of the record
  // instead of the caller's pointer.
  std::shared_ptr<const PlayerData> previous = previousPlayerData ? std::make_shared<PlayerData>(*previousPlayerData) : nullptr;
  if (IsActiveAndEnabled()) StartRoutine(PlayAddedAnimationsRoutine(false, std::move(previous)));
}

void BaseProfileStripView::SkipAnimation() {
  SetEndValues();
  for (const tk::NodeRef* icon : {&XPStar, &ScoreTrophy, &GoldCoinsIcon}) SetScale(*icon, {1, 1});
}

void BaseProfileStripView::UpdatePlayerNameAndImage(const std::string& imageUrl, const std::string& playerName) {
  if (!_playerDataViewRef) return;
  if (!imageUrl.empty()) _playerDataViewRef->FillPlayerImage(imageUrl);
  if (!playerName.empty()) _playerDataViewRef->FillName(playerName);
}

void BaseProfileStripView::AvatarClicked() { EAvatarClicked.Raise(); }
void BaseProfileStripView::ShopCartClicked() { EShopClicked.Raise(); }
void BaseProfileStripView::MoneyClicked() { EShopClicked.Raise(); }

// The getters read back what the display holds, and 0 without a display; the count-up compares
// these with the end values to see whether there is anything to show.
std::int32_t BaseProfileStripView::GoldCoinsVal() const { return _playerDataViewRef ? _playerDataViewRef->GoldCoinsVal() : 0; }
void BaseProfileStripView::SetGoldCoinsVal(std::int32_t value) {
  if (_playerDataViewRef) _playerDataViewRef->SetGoldCoinsVal(value);
}
std::int32_t BaseProfileStripView::XPVal() const { return _playerDataViewRef ? _playerDataViewRef->XPVal() : 0; }
void BaseProfileStripView::SetXPVal(std::int32_t value) {
  if (_playerDataViewRef) _playerDataViewRef->SetXPVal(value);
}
std::int32_t BaseProfileStripView::ScoreVal() const { return _playerDataViewRef ? _playerDataViewRef->ScoreVal() : 0; }
void BaseProfileStripView::SetScoreVal(std::int32_t value) {
  if (_playerDataViewRef) _playerDataViewRef->SetScoreVal(value);
}

void BaseProfileStripView::SetEndValues() {
  SetGoldCoinsVal(_goldEnd);
  SetScoreVal(_scoreEnd);
  SetXPVal(_xpEnd);
}

void BaseProfileStripView::LocalPlayAddedAnimations(bool /*hardSet*/, const PlayerData* previousPlayerData) {
  if (!previousPlayerData) {
    // Equal start and end values make each difference 0, so the count-up has nothing to move and
    // just shows the end values.
    _goldStart = _goldEnd;
    _scoreStart = _scoreEnd;
    _xpStart = _xpEnd;
    return;
  }
  _goldStart = previousPlayerData->GoldCoins;
  _scoreStart = previousPlayerData->Score;
  _xpStart = previousPlayerData->XP;
}

platform::Routine BaseProfileStripView::PlayAddedAnimationsRoutine(bool hardSet,
                                                                   std::shared_ptr<const PlayerData> previousPlayerData) {
  // The running count-up reads the end values every frame, so it heads for the newest ones.
  if (_addedAnimationsRunning) co_return;
  // Nothing to count when the strip already shows the end values. (Comparing with the last count-up's
  // start values instead would leave the strip showing old values when a record goes back to them.)
  if (!_skipAnimation && GoldCoinsVal() == _goldEnd && ScoreVal() == _scoreEnd && XPVal() == _xpEnd) co_return;
  // Set before the first wait, so a change arriving during the delay does not start a second
  // count-up.
  _addedAnimationsRunning = true;
  if (AddedAnimationDelay > 0 && !hardSet) co_await platform::WaitForSeconds{AddedAnimationDelay};

  LocalPlayAddedAnimations(hardSet, previousPlayerData.get());
  // Widened to 64 bits first, since the difference of two 32-bit values may not fit in 32:
  // 2,000,000,000 less -2,000,000,000 is 4,000,000,000.
  const std::int64_t largest = std::max({std::llabs(static_cast<std::int64_t>(_goldEnd) - _goldStart),
                                         std::llabs(static_cast<std::int64_t>(_scoreEnd) - _scoreStart),
                                         std::llabs(static_cast<std::int64_t>(_xpEnd) - _xpStart)});
  // The largest change sets the time for all three values. At the default 0.05 seconds per unit, a
  // change of 10 gives 0.5 and is raised to 2 seconds, 60 gives 3, and 1000 gives 50 and is cut to
  // 5.
  const double duration = std::clamp(static_cast<double>(SinglePointAnimationTime) * static_cast<double>(largest),
                                     static_cast<double>(MinAddedAnimationsTime), static_cast<double>(MaxAddedAnimationsTime));
  const platform::Clock& clock = GetEngine().GetClock();
  const double start = clock.Time();
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  const bool coinEconomy = !settings || settings->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  const double ratio = ValueAnimationRatio > 0 ? ValueAnimationRatio : 1;

  struct Counter {
    // References to the strip's fields, not copies, so an end value changed during the count-up
    // applies from the next frame.
    const std::int32_t& from;
    const std::int32_t& to;
    float offset;
    const tk::NodeRef& icon;
    void (BaseProfileStripView::*set)(std::int32_t);
  };
  const Counter counters[] = {
      {_xpStart, _xpEnd, XPStartTimeNormalized, XPStar, &BaseProfileStripView::SetXPVal},
      {_scoreStart, _scoreEnd, ScoreStartTimeNormalized, ScoreTrophy, &BaseProfileStripView::SetScoreVal},
      {_goldStart, _goldEnd, GoldCoinsStartTimeNormalized, GoldCoinsIcon, &BaseProfileStripView::SetGoldCoinsVal},
  };
  // The small tolerance lets a frame that lands on the end time still be drawn when rounding puts
  // it slightly past.
  while (clock.Time() - start <= duration + platform::Clock::kTimeEpsilon && !_skipAnimation) {
    const double t = (clock.Time() - start) / duration;
    for (const Counter& counter : counters) {
      // Told apart by the field's address, because two counters may well hold equal values.
      const bool isScore = &counter.from == &_scoreStart;
      if (!coinEconomy && !isScore) continue;  // only the score counts without the coin economy
      if (counter.from == counter.to) {
        (this->*counter.set)(counter.to);
        SetScale(counter.icon, {1, 1});
        continue;
      }
      // Progress inside this value's own window. With offset 0.25 and ratio 0.5, a score going
      // from 100 to 200 has p 0 until a quarter of the time, 0.5 at half time (150 shown) and 1
      // from three quarters on. Without the coin economy the score starts at once.
      const double p = std::clamp((t - (coinEconomy ? counter.offset : 0.0)) / ratio, 0.0, 1.0);
      // Half a sine wave: 0 at both ends of the window and 1 in its middle, where the icon reaches
      // LargeScale.
      const float pulse = static_cast<float>(std::clamp(std::sin(std::numbers::pi * p), 0.0, 1.0));
      SetScale(counter.icon, {1 + (LargeScale.x - 1) * pulse, 1 + (LargeScale.y - 1) * pulse});
      // Taken in floating point so the subtraction cannot overflow; floor rounds down in both
      // directions, so 5% of the way from 100 to 90 shows 99, and from 0 to 10 shows 0.
      const double delta = static_cast<double>(counter.to) - counter.from;
      (this->*counter.set)(counter.from + static_cast<std::int32_t>(std::floor(p * delta)));
    }
    co_await platform::NextFrame{};
  }
  // The last frame may fall short of the end, and XP and coins are not counted at all without the
  // coin economy, so the exact values are written here.
  SetEndValues();
  _addedAnimationsRunning = false;
  _skipAnimation = false;
}

void BaseProfileStripView::OnDisable() {
  BaseView::OnDisable();
  if (!_addedAnimationsRunning) return;
  if (!IsDestroyed()) SetEndValues();  // when destroyed, its widgets may be gone already
  // Left set, this flag would make PlayAddedAnimationsRoutine return at once for each later
  // change.
  _addedAnimationsRunning = false;
  _skipAnimation = false;
}
