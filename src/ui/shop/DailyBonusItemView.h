#pragma once
// One day of the daily bonus: its prize and picture, and its state: past (opened or missed), today
// (collectable, or counting down to the moment it becomes collectable) or a later, locked day.
#include <cstdint>
#include <optional>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/Sprite.h"

class TranslateText;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class DailyBonusItemView : public platform::Component {
public:
  enum class BonusTime : std::int32_t { Past = 0, Present = 1, Future = 2 };

  // Any tile's collect button; the daily-bonus screen listens.
  static inline Event<> EDailyBonusClicked;

  platform::toolkit::Label* TimeLeftText = nullptr;
  platform::GameObject* ActiveItemContainer = nullptr;
  platform::GameObject* InactiveItemContainer = nullptr;
  platform::GameObject* PastContainer = nullptr;
  platform::GameObject* OpenedIcon = nullptr;
  platform::GameObject* MissedIcon = nullptr;
  platform::GameObject* TimeLeftObject = nullptr;
  platform::GameObject* LockIcon = nullptr;
  bool GrowsOnActive = false;
  std::int32_t BonusDay = 0;
  platform::toolkit::Image* BonusImage = nullptr;
  TranslateText* BonusTitleText = nullptr;
  TranslateText* BonusPrizeText = nullptr;

  void Fill(std::int32_t bonusAmount, const std::optional<platform::toolkit::Sprite>& bonusSprite, BonusTime bonusTime,
            std::int32_t secondsLeft, bool opened, std::int32_t secondsUntilLocked);
  void FillBonusAmount(std::int32_t bonusAmount);
  std::int32_t TimeLeftSeconds() const;
  void SetTimeLeftText();
  void UnlockHandle();
  void SetBonusItemInteractable(bool interactable, bool timeLeftInteractable, bool past);
  void SetLocked();
  void CollectDailyBonus();

  BonusTime GetBonusTime() const { return _bonusTime; }
  bool IsInteractable() const { return _interactable; }

protected:
  void OnEnable() override { SetTimeLeftText(); }
  void FixedUpdate() override;

private:
  std::int64_t LocalNow() const;
  BonusTime _bonusTime = BonusTime::Future;
  float _lastUpdateTime = 0;
  std::int32_t _secondsLeftAtFill = 0;
  std::int64_t _startTime = 0;  // local clock ticks
  bool _interactable = false;
};
