/*
 * Shows the gained points for a limited time, then raises EAnimationEnded and hides its own
 * object.
 */
#include "ui/screens/MavoAddedScoreAnimationView.h"

#include "core/InvariantFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"

void MavoAddedScoreAnimationView::StartAnimation(std::int32_t score) {
  if (ScoreText) ScoreText->SetText("+" + InvariantFormat::GroupedNumber(score));
  // A restart while the label is showing drops the earlier end call, which would otherwise cut the
  // new showing short.
  CancelInvoke("EndAnimation");
  Object().SetActive(true);
  Invoke("EndAnimation", AnimationDuration, [this] { EndAnimation(); });
}

void MavoAddedScoreAnimationView::EndAnimation() {
  // When something else ends the animation first, the pending call must not raise the event a
  // second time.
  CancelInvoke("EndAnimation");
  EAnimationEnded.Raise();
  Object().SetActive(false);
}
