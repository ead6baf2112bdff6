/*
 * Turns a star choice into a rating: showing the screen runs a one-second fill up to five stars, a
 * press on a star overrides it, and the rate button opens a page and records the result. Two
 * things are kept apart: rating is the choice, while the filled pictures may briefly follow the
 * pointer instead. Animation and presses both go through SetRating, so a star sound plays just
 * when the choice changes.
 */
#include "ui/screens/RateUsView.h"

#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/sound/SoundMaster.h"

namespace {

void PlayStarSound(std::int32_t index) {
  static constexpr ISoundPlayer::SoundName kStarSounds[] = {
      ISoundPlayer::SoundName::RateOneStars, ISoundPlayer::SoundName::RateTwoStars, ISoundPlayer::SoundName::RateThreeStars,
      ISoundPlayer::SoundName::RateFourStars, ISoundPlayer::SoundName::RateFiveStars};
  if (index >= 0 && index < 5) SoundMaster::PlaySound(kStarSounds[index]);
}

}  // namespace

// The scene's own reference wins over the one in the game settings. Null is possible, and the
// callers then read defaults and drop writes.
BaseLocalStorage* RateUsView::Storage() const {
  if (LocalStorageRef) return LocalStorageRef;
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->LocalStorageRef : nullptr;
}

void RateUsView::OnEnable() {
  rating = -1;
  FillStars(-1);
  clicked = true;
  CancelFillAnimation();
  // The value runs linearly over five units in one second, so floor gives a new star every 0.2
  // seconds: 0 at 0.2, 1 at 0.4, and 4 at the very end.
  _fillAnimationId = platform::Tweens()
                         .Value(this, -1, 4, FillAnimationSeconds,
                                [this](float value) {
                                  const auto k = static_cast<std::int32_t>(std::floor(value));
                                  FillStars(k);
                                  if (k != rating) SetRating(k);
                                })
                         .SetEase(platform::Ease::Linear)
                         .SetOnComplete([this] {
                           // Cleared first, so the CancelFillAnimation inside ChooseRating does
                           // not cancel the tween that is just completing.
                           _fillAnimationId = 0;
                           ChooseRating(4);
                         })
                         .Id();
}

void RateUsView::OnDisable() { CancelFillAnimation(); }

void RateUsView::CancelFillAnimation() {
  if (_fillAnimationId) platform::Tweens().Cancel(_fillAnimationId);
  _fillAnimationId = 0;
}

bool RateUsView::FillAnimationRunning() const { return _fillAnimationId && platform::Tweens().IsTweening(_fillAnimationId); }

void RateUsView::SetRating(std::int32_t value) {
  if (value == rating) return;
  rating = value;
  PlayStarSound(value);
}

void RateUsView::ChooseRating(std::int32_t index) {
  SetRating(index);
  FillStars(index);
  clicked = true;
  // Stops a fill still running, which would otherwise overwrite the player's choice at its next
  // step.
  CancelFillAnimation();
}

void RateUsView::HoverHandler(std::int32_t index) { FillStars(index); }

void RateUsView::MouseExit() { FillStars(clicked ? rating : -1); }

// Rating counts from zero: 4 becomes five stars, and -1 becomes 0, for which Rate returns without
// opening anything.
void RateUsView::RateButton() { Rate(rating + 1); }

void RateUsView::FillStars(std::int32_t lastIndex) {
  for (std::size_t i = 0; i < RateUsButtons.size(); ++i) {
    platform::toolkit::Node* star = RateUsButtons[i].Get();
    if (!star || star->ChildCount() == 0) continue;
    star->Child(0).SetActive(static_cast<std::int32_t>(i) <= lastIndex);
  }
}

void RateUsView::Rate(std::int32_t stars) {
  const std::string subject = "User rated: " + std::to_string(stars) + " " + (stars == 1 ? "star" : "stars");
  const std::string supportText = platform::EscapeURL(SupportTextBuilder ? SupportTextBuilder(subject) : subject);
  if (stars <= 0) return;
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  // Three stars lead to the feedback page with the escaped text and then r=3; escaping keeps an &
  // in the text from splitting the query.
  const std::string address = stars >= 4 ? (settings ? settings->ActiveBuildStoreURL : std::string())
                                         : RateBaseURL + "?" + supportText + "&r=" + std::to_string(stars);
  platform::UrlOpener::OpenURL(address);
  SetPlayerRatedGame(true);
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendRateEvent(stars);
}

bool RateUsView::PlayerRatedGame() const {
  BaseLocalStorage* storage = Storage();
  return storage && storage->GetSetting<std::int32_t>(PLAYER_RATED_GAME_KEY, 0) > 0;
}

void RateUsView::SetPlayerRatedGame(bool value) {
  if (BaseLocalStorage* storage = Storage()) storage->SetSetting<std::int32_t>(PLAYER_RATED_GAME_KEY, value ? 1 : 0);
}

std::int32_t RateUsView::FinishedGamesNeededUntilRateUs() const {
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  // The settings' initial count serves until a value is stored; without settings it is 0.
  const std::int32_t initial = settings ? settings->GamesPlayedUntilRateUsInitial : 0;
  BaseLocalStorage* storage = Storage();
  return storage ? storage->GetSetting<std::int32_t>(FINISHED_GAMES_NEED_UNTIL_RATE_US_KEY, initial) : initial;
}

void RateUsView::SetFinishedGamesNeededUntilRateUs(std::int32_t value) {
  if (BaseLocalStorage* storage = Storage()) storage->SetSetting<std::int32_t>(FINISHED_GAMES_NEED_UNTIL_RATE_US_KEY, value);
}
