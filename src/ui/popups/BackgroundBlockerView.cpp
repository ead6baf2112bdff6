/*
 * Drives the backdrop's fade from shared state: the static Show and Hide look up the registered
 * instance, change the popup count, the target colour and _shouldShow, then start a transition if
 * one is needed. ColorTransitionRoutine reads the target and _shouldShow again on every pass, so a
 * change made in mid-fade steers the running routine. Init has to run first, because without an
 * instance Show just logs and Hide does nothing.
 */
#include "ui/popups/BackgroundBlockerView.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"

using platform::toolkit::Color;

void BackgroundBlockerView::Init() {
  _activePopupsCounter = 0;
  _instance = this;
  if (auto* node = BGImageComponent.Get()) node->SetActive(false);
  SetImageColor(Color::Clear());
}

// The routine ends with the component and so never reaches its own last line; a flag left true
// would make later hides wait for a fade that no longer runs.
void BackgroundBlockerView::OnDisable() { _transitionRunning = false; }

void BackgroundBlockerView::OnDestroy() {
  // An instance that registered later keeps its place when an older one is destroyed.
  if (_instance == this) _instance = nullptr;
}

Color BackgroundBlockerView::ImageColor() const {
  auto* node = BGImageComponent.Get();
  auto* image = node ? node->Get<platform::toolkit::Image>() : nullptr;
  return image ? image->GetColor() : Color::Clear();
}

void BackgroundBlockerView::SetImageColor(const Color& color) {
  auto* node = BGImageComponent.Get();
  if (auto* image = node ? node->Get<platform::toolkit::Image>() : nullptr) image->SetColor(color);
}

void BackgroundBlockerView::Show(bool skipAnimation, bool darker) {
  BackgroundBlockerView* self = _instance;
  if (!self) {
    platform::Log::Warning("!@! popup backdrop shown before its Init");
    return;
  }
  // Once the darker shade is up, later shows stay on it.
  self->_targetColor = darker || self->ImageColor().a > self->RegularShade.a ? self->DarkerShade : self->RegularShade;
  self->_shouldShow = true;
  ++self->_activePopupsCounter;
  if (skipAnimation || !self->_transitionRunning) self->StartTransition(skipAnimation);
}

void BackgroundBlockerView::Hide(bool skipAnimation) {
  BackgroundBlockerView* self = _instance;
  if (!self) return;
  // With two popups open, one hide leaves a count of 1 and the target shade untouched; the next
  // brings 0 and targets transparent.
  self->_activePopupsCounter = std::max(0, self->_activePopupsCounter - 1);
  if (self->_activePopupsCounter == 0) {
    self->_shouldShow = false;
    self->_targetColor = Color::Clear();
  } else {
    self->_shouldShow = true;
  }
  // A running transition takes up the new target; a hide never doubles it.
  if (!self->_transitionRunning) self->StartTransition(skipAnimation);
}

void BackgroundBlockerView::StartTransition(bool skipAnimation) {
  if (!IsActiveAndEnabled()) {
    // Without frames to fade in, the backdrop goes straight to where it is heading.
    SetImageColor(_targetColor);
    if (auto* node = BGImageComponent.Get()) node->SetActive(_shouldShow);
    return;
  }
  StartRoutine(ColorTransitionRoutine(skipAnimation));
}

platform::Routine BackgroundBlockerView::ColorTransitionRoutine(bool skipAnimation) {
  _transitionRunning = true;
  _startColor = ImageColor();
  if (auto* node = BGImageComponent.Get()) node->SetActive(true);
  const platform::Clock& clock = GetEngine().GetClock();
  _startColorTransitionTime = clock.Time();
  // Evaluated on each use because _shouldShow can flip in mid-fade. A hide 0.2 s into a 0.3 s show
  // cuts the limit to 0.1 s, so the loop ends at its next test and the target is applied at once.
  auto duration = [this] { return _shouldShow ? SHOW_TWEEN_TRANSITION_TIME : HIDE_TWEEN_TRANSITION_TIME; };
  // Moving the start back by a whole duration makes the first pass compute t = 1, so the target
  // colour appears without waiting a frame.
  if (skipAnimation)
    _startColorTransitionTime -= duration();
  else
    co_await platform::NextFrame{};
  while (clock.Time() - _startColorTransitionTime <= duration() + platform::Clock::kTimeEpsilon) {
    // The tolerance in the loop test lets the elapsed time slightly exceed the duration, hence the
    // clamp. Halfway through a show (0.15 of 0.3 s) t is 0.5, and a regular shade of 0.6 alpha
    // stands at 0.3.
    const float t = std::clamp(static_cast<float>((clock.Time() - _startColorTransitionTime) / duration()), 0.0f, 1.0f);
    SetImageColor({_startColor.r + (_targetColor.r - _startColor.r) * t, _startColor.g + (_targetColor.g - _startColor.g) * t,
                   _startColor.b + (_targetColor.b - _startColor.b) * t, _startColor.a + (_targetColor.a - _startColor.a) * t});
    co_await platform::NextFrame{};
  }
  // Frames seldom land exactly on the end of the fade, so the final colour is set explicitly.
  SetImageColor(_targetColor);
  // Deactivated after the fade, not before it; a Show that arrived meanwhile has set _shouldShow,
  // and the node stays active.
  if (auto* node = BGImageComponent.Get()) node->SetActive(_shouldShow);
  _transitionRunning = false;
}
