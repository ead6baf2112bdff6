/*
 * Puts a waiting stage in front of the base count-up and a flourish at its start. UpdatePlayerData
 * in the base starts the overridden routine, which sleeps until Activate marks the strip as
 * showing or a skip is pending, and then runs the base routine. That one calls back into
 * LocalPlayAddedAnimations, where a gain in score sets off the label, shine, particles and sound.
 */
#include "ui/screens/MavoProfileStripView.h"

#include "platform/engine/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "ui/screens/BasePlayerDataView.h"
#include "session/ports/IPeriodicHighScoreView.h"
#include "ui/screens/MavoAddedScoreAnimationView.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/widgets/ShineView.h"

void MavoProfileStripView::Init() {
  BaseProfileStripView::Init();
  // The particles are stopped by the end of the gain label, so the two finish together.
  if (MavoAddedScoreAnimationViewRef)
    MavoAddedScoreAnimationViewRef->EAnimationEnded.Subscribe([this] { DisableAddedAnimations(); });
}

void MavoProfileStripView::Activate() {
  Object().SetActive(true);
  if (PlayerDataView) PlayerDataView->Object().SetActive(true);
  _profileStripIsShowing = true;
}

void MavoProfileStripView::Deactivate() {
  if (PlayerDataView) PlayerDataView->Object().SetActive(false);
  // Holds back count-ups that start from now on; one that is already counting runs to its end
  // behind the hidden display.
  _profileStripIsShowing = false;
}

void MavoProfileStripView::DisableAddedAnimations() {
  if (AddedAnimationParticleSystem) AddedAnimationParticleSystem->Stop();
}

void MavoProfileStripView::HighscoreButtonPressed() {
  if (PeriodicHighScoreViewRef) PeriodicHighScoreViewRef->RefreshRequested();
  EHighscoreScreenRequested.Raise();
}

platform::Routine MavoProfileStripView::PlayAddedAnimationsRoutine(bool hardSet,
                                                                   std::shared_ptr<const PlayerData> previousPlayerData) {
  // The routine already waiting will show this change too: the end values are kept in the fields.
  if (_waitingForProfileStripToShow) co_return;
  // The first waiting routine keeps its own previous record while the end values go on changing.
  // If the score goes from 100 to 120 and then to 150 while hidden, one count-up from 100 to 150
  // follows, with a gain of 50.
  _waitingForProfileStripToShow = true;
  // A pending skip ends the wait too, so a record that is to be shown without counting does not
  // depend on the strip being visible.
  auto shown = [this] { return _profileStripIsShowing || _skipAnimation; };
  co_await platform::WaitUntil{shown};
  // Cleared before the count-up: from here on the base's running flag keeps out a second one, and
  // OnDisable must no longer treat this as a wait.
  _waitingForProfileStripToShow = false;
  co_await BaseProfileStripView::PlayAddedAnimationsRoutine(hardSet, std::move(previousPlayerData));
}

void MavoProfileStripView::LocalPlayAddedAnimations(bool hardSet, const PlayerData* previousPlayerData) {
  BaseProfileStripView::LocalPlayAddedAnimations(hardSet, previousPlayerData);
  const std::int64_t gain = static_cast<std::int64_t>(_scoreEnd) - _scoreStart;
  // The flourish needs a real gain, a delay above 0 and a change that is not a hard set; a strip
  // with AddedAnimationDelay left at 0 counts without it.
  if (gain <= 0 || AddedAnimationDelay <= 0 || hardSet) return;
  if (MavoAddedScoreAnimationViewRef) MavoAddedScoreAnimationViewRef->StartAnimation(static_cast<std::int32_t>(gain));
  if (ShineViewRef) ShineViewRef->DoShine(0);
  if (AddedAnimationParticleSystem) AddedAnimationParticleSystem->Play();
  SoundMaster::PlaySound(MavoSoundMaster::MavoSoundName::PointsToProfileStrip);
}

void MavoProfileStripView::OnDisable() {
  // Both this branch and the base's may apply, since a change can be waiting while an earlier
  // count-up is still running on the hidden strip.
  if (_waitingForProfileStripToShow) {
    _waitingForProfileStripToShow = false;
    if (!IsDestroyed()) SkipAnimation();
  }
  BaseProfileStripView::OnDisable();
}
