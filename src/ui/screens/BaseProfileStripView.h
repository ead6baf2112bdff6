#pragma once
// The strip at the top of the menu screens: the player's block (picture, name, coins, score, level),
// the avatar and shop buttons, and after a change of the player record a count-up of coins, score and
// XP from their previous to their new values while each value's icon swells and shrinks.
//
// Count-up states: idle; waiting out AddedAnimationDelay; counting. Only one runs at a time: a change
// during a count-up only moves its end values (its duration stays). A pending skip (HardSetPlayerData)
// makes the next count-up jump to its end values.
#include <cstdint>
#include <memory>

#include "core/Event.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"
#include "session/ports/IProfileStripView.h"
#include "ui/screens/BaseView.h"
#include "ui/screens/IPlayerInfoView.h"

class BasePlayerDataView;

class BaseProfileStripView : public BaseView, public IPlayerInfoView, public IProfileStripView {
public:
  // Scene data.
  BasePlayerDataView* PlayerDataView = nullptr;
  float SinglePointAnimationTime = 0.05f;  // seconds of count-up per unit of change
  float MinAddedAnimationsTime = 2;
  float MaxAddedAnimationsTime = 5;
  float AddedAnimationDelay = 0;
  // Each value counts during a window of this share of the count-up (above 0), starting at its offset
  // (coin economy only).
  float ValueAnimationRatio = 0.5f;
  float XPStartTimeNormalized = 0;
  float ScoreStartTimeNormalized = 0.25f;
  float GoldCoinsStartTimeNormalized = 0.5f;
  platform::toolkit::NodeRef XPStar, ScoreTrophy, GoldCoinsIcon;  // optional
  platform::toolkit::Vec2 LargeScale{1.3f, 1.3f};                  // at the peak of a pulse

  // Written by the menu on every screen change.
  bool ShopButtonCanBeDisplayed = false;

  Event<> EAvatarClicked;
  Event<> EShopClicked;

  // Binds and shows the block. Once, at start-up.
  virtual void Init();
  void HardSetPlayerData() override;
  void UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) override;
  void SkipAnimation();
  // Either may be empty (left unchanged).
  void UpdatePlayerNameAndImage(const std::string& imageUrl, const std::string& playerName);

  void AvatarClicked();
  void ShopCartClicked();
  void MoneyClicked();

  virtual std::int32_t GoldCoinsVal() const;
  virtual void SetGoldCoinsVal(std::int32_t value);
  virtual std::int32_t XPVal() const;
  virtual void SetXPVal(std::int32_t value);
  virtual std::int32_t ScoreVal() const;
  virtual void SetScoreVal(std::int32_t value);

  bool AddedAnimationsRunning() const { return _addedAnimationsRunning; }

protected:
  // The count-up; previousPlayerData holds the start values (none: no change).
  virtual platform::Routine PlayAddedAnimationsRoutine(bool hardSet, std::shared_ptr<const PlayerData> previousPlayerData);
  // When the counting begins: takes the start values from the previous record.
  virtual void LocalPlayAddedAnimations(bool hardSet, const PlayerData* previousPlayerData);
  // A count-up stopped with its object shows its end values and lets the next one run.
  void OnDisable() override;

  BasePlayerDataView* _playerDataViewRef = nullptr;
  std::int32_t _goldStart = 0, _goldEnd = 0;
  std::int32_t _scoreStart = 0, _scoreEnd = 0;
  std::int32_t _xpStart = 0, _xpEnd = 0;
  bool _addedAnimationsRunning = false;
  bool _skipAnimation = false;

private:
  void SetEndValues();
};
