#pragma once
// The rate-us screen: five stars filled by an animation each time the screen is shown; four or five
// stars open the store page, fewer the feedback page with a support text. Whether the player rated and
// how many finished games remain before the game asks are kept in local storage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/IRateUsView.h"

class BaseLocalStorage;
class DatabaseMaster;

class RateUsView : public platform::Component, public IRateUsView {
public:
  static constexpr const char* PLAYER_RATED_GAME_KEY = "PlayerRatedGameKey";
  static constexpr const char* FINISHED_GAMES_NEED_UNTIL_RATE_US_KEY = "FinishedGamesNeedUntilRateUsKey";
  static constexpr float FillAnimationSeconds = 1;

  // Scene data.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  std::string RateBaseURL;  // the feedback page
  // Five star buttons, left to right; the first child of each is its filled-star picture.
  std::vector<platform::toolkit::NodeRef> RateUsButtons;
  // The support record's text form for a subject (the backend's support data: the player, the device
  // and the sign-ins). None: the subject alone.
  std::function<std::string(const std::string& subject)> SupportTextBuilder;

  // -1: none; 0 to 4: one to five stars.
  std::int32_t rating = -1;
  bool clicked = false;

  void ChooseRating(std::int32_t index);
  void HoverHandler(std::int32_t index);
  void MouseExit();
  void RateButton();
  void Rate(std::int32_t stars);

  std::int32_t Rating() const { return rating; }
  // A new value plays its star sound.
  void SetRating(std::int32_t value);
  bool PlayerRatedGame() const;
  void SetPlayerRatedGame(bool value);
  std::int32_t FinishedGamesNeededUntilRateUs() const override;
  void SetFinishedGamesNeededUntilRateUs(std::int32_t value) override;

  bool FillAnimationRunning() const;

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  void FillStars(std::int32_t lastIndex);  // 0..lastIndex filled, the others empty; -1: none
  void CancelFillAnimation();
  BaseLocalStorage* Storage() const;

  int _fillAnimationId = 0;
};
