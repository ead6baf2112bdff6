/*
 * Opens the popup at once and leaves confetti and closing to two named delayed calls, both counted
 * from Activate.
 */
#include "table/results/MavoHighScorePopupView.h"

#include "platform/toolkit/Label.h"
#include "session/ports/ISoundPlayer.h"
#include "table/TableTime.h"
#include "table/results/StarParticlesView.h"

void MavoHighScorePopupView::Activate(const std::string& highScore) {
  OpenPopup();
  if (HighScoreText) HighScoreText->SetText(highScore);
  // A call pending from an earlier Activate would otherwise fire too early for this one.
  CancelInvoke(kDelayedStarExplosion);
  Invoke(kDelayedStarExplosion, table_time::Seconds(StarExplosionDelay), [this] { DelayedStarExplosion(); });
  CancelInvoke(kDelayedClose);
  // With the default settings confetti comes at 0.3 seconds and the close at 3.
  Invoke(kDelayedClose, table_time::Seconds(CloseDelay + ExtraCloseSec), [this] { DelayedClose(); });
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(ISoundPlayer::MavoSoundName::TournamentHighScore);
}

void MavoHighScorePopupView::DelayedStarExplosion() {
  if (StarParticlesViewRef) StarParticlesViewRef->ActivateStarParticles(StarParticlesView::StarParticleEffectType::Confetti);
}

void MavoHighScorePopupView::DelayedClose() { ClosePopupNow(); }
