/*
 * Shows one bonus day by switching its parts on and off, and counts its remaining time against the
 * local clock. Fill stores the state and the moment of filling, and UnlockHandle turns them into
 * visible parts and the interactable flag. While a present day still has seconds left, FixedUpdate
 * redraws the time about once a second and opens the tile at zero. A present day filled with zero
 * seconds is collectable at once and gets a delayed call that marks it as missed.
 */
#include "ui/shop/DailyBonusItemView.h"

#include <cstdio>

#include "core/InvariantFormat.h"
#include "core/TranslateText.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/SceneNode.h"

namespace {
void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

std::int64_t DailyBonusItemView::LocalNow() const { return GetEngine().GetClock().LocalNowTicks(); }

void DailyBonusItemView::Fill(std::int32_t bonusAmount, const std::optional<platform::toolkit::Sprite>& bonusSprite,
                              BonusTime bonusTime, std::int32_t secondsLeft, bool opened, std::int32_t secondsUntilLocked) {
  if (BonusImage && bonusSprite) BonusImage->SetSprite(*bonusSprite);
  FillBonusAmount(bonusAmount);
  SetShown(OpenedIcon, false);
  SetShown(MissedIcon, false);
  _bonusTime = bonusTime;
  // A tile can be filled again, and a lock left from the earlier filling would turn the new day
  // into a missed one.
  CancelInvoke("SetLocked");
  switch (bonusTime) {
    case BonusTime::Past:
      SetShown(opened ? OpenedIcon : MissedIcon, true);
      break;
    case BonusTime::Present:
      _startTime = LocalNow();
      _secondsLeftAtFill = secondsLeft;
      SetTimeLeftText();
      if (secondsLeft == 0) Invoke("SetLocked", secondsUntilLocked, [this] { SetLocked(); });
      break;
    case BonusTime::Future:
      break;
  }
  UnlockHandle();
}

void DailyBonusItemView::FillBonusAmount(std::int32_t bonusAmount) {
  if (BonusTitleText) {
    TranslatableText& title = BonusTitleText->TranslatableTextProp();
    // Days count from 0 inside and from 1 on the screen.
    title.Replacers = {std::to_string(BonusDay + 1)};
    title.SetKey("bonusday", false);
  }
  if (BonusPrizeText) {
    TranslatableText& prize = BonusPrizeText->TranslatableTextProp();
    prize.Before = " " + InvariantFormat::GroupedNumber(bonusAmount) + " ";
    prize.SetKey("coins", false);
  }
}

std::int32_t DailyBonusItemView::TimeLeftSeconds() const {
  if (_startTime == 0) return _secondsLeftAtFill;  // never counted
  // Filled with 90 seconds and read 30.5 seconds later, elapsed is cut to 30 and 60 seconds are
  // left. After the end the result stays at 0.
  const std::int64_t elapsed = (LocalNow() - _startTime) / platform::kTicksPerSecond;
  const std::int64_t left = static_cast<std::int64_t>(_secondsLeftAtFill) - elapsed;
  return left > 0 ? static_cast<std::int32_t>(left) : 0;
}

void DailyBonusItemView::SetTimeLeftText() {
  if (!TimeLeftText) return;
  const std::int32_t left = TimeLeftSeconds();
  // For example, 90061 seconds (a day, an hour, a minute and a second) come out as 01:01:01.
  char text[32];
  // The hours of the day only: whole days are not shown.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", (left / 3600) % 24, (left / 60) % 60, left % 60);
  TimeLeftText->SetPlainText(text);
}

void DailyBonusItemView::UnlockHandle() {
  switch (_bonusTime) {
    case BonusTime::Past:
      SetBonusItemInteractable(false, false, true);
      break;
    case BonusTime::Future:
      SetBonusItemInteractable(false, false, false);
      break;
    case BonusTime::Present:
      if (TimeLeftSeconds() == 0)
        SetBonusItemInteractable(true, false, false);
      else
        SetBonusItemInteractable(false, true, false);
      break;
  }
}

void DailyBonusItemView::SetBonusItemInteractable(bool interactable, bool timeLeftInteractable, bool past) {
  _interactable = interactable;
  SetShown(ActiveItemContainer, interactable);
  SetShown(InactiveItemContainer, !interactable);
  SetShown(TimeLeftObject, timeLeftInteractable);
  SetShown(PastContainer, past);
  // The lock is for a day that is neither collectable, counting down nor past, which leaves the
  // future ones.
  SetShown(LockIcon, !interactable && !timeLeftInteractable && !past);
  // The scale is set back to 1 in the other states, so a tile that had grown shrinks again.
  if (platform::toolkit::Node* node = SceneNode::Of(Object()))
    node->Rect().SetLocalScale(interactable && GrowsOnActive ? platform::toolkit::Vec2{1.1f, 1.1f}
                                                             : platform::toolkit::Vec2{1, 1});
}

void DailyBonusItemView::SetLocked() {
  // Leaving the Present state also stops the counting in FixedUpdate.
  _bonusTime = BonusTime::Past;
  SetBonusItemInteractable(false, false, true);
  SetShown(MissedIcon, true);
}

void DailyBonusItemView::FixedUpdate() {
  if (_bonusTime != BonusTime::Present || _interactable) return;
  // The steps add up until they pass one second: at 0.02 a step, that takes about 51 steps. The
  // time shown comes from the clock, so the small excess does not build up.
  if (_lastUpdateTime <= 1) {
    _lastUpdateTime += static_cast<float>(GetEngine().GetClock().FixedDeltaTime());
    return;
  }
  _lastUpdateTime = 0;
  if (TimeLeftSeconds() == 0)
    UnlockHandle();
  else
    SetTimeLeftText();
}

void DailyBonusItemView::CollectDailyBonus() {
  // The lock is dropped before listeners hear of the click, so a tile being collected does not
  // turn into a missed one.
  CancelInvoke("SetLocked");
  EDailyBonusClicked();
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDailyBonusEvent(BonusDay);
}
