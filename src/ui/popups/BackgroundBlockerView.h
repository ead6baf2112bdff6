#pragma once
// The dimmed full-screen backdrop behind open popups. It counts the popups that asked for it (through
// their visual handlers) and stays up while at least one is visible: it fades in over 0.3 s with the
// first, and out over 0.1 s when the last one goes, then deactivates so it no longer blocks input.
// The count never drops below zero, so a stray hide cannot make a later popup appear without it.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/NodeRef.h"

class BackgroundBlockerView : public platform::Component {
public:
  static constexpr float SHOW_TWEEN_TRANSITION_TIME = 0.3f;
  static constexpr float HIDE_TWEEN_TRANSITION_TIME = 0.1f;

  // Scene data: the backdrop's image node and its two shades.
  platform::toolkit::NodeRef BGImageComponent;
  platform::toolkit::Color RegularShade{0, 0, 0, 0.6f};
  platform::toolkit::Color DarkerShade{0, 0, 0, 0.85f};

  static BackgroundBlockerView* Instance() { return _instance; }

  // Count 0, registered as the instance, image hidden and transparent. Before any popup opens.
  void Init();
  // One more visible popup; fades to the regular shade, or the darker one when asked or already up.
  static void Show(bool skipAnimation, bool darker);
  // One popup less; at zero the backdrop fades out and deactivates.
  static void Hide(bool skipAnimation);

  std::int32_t ActivePopupsCounter() const { return _activePopupsCounter; }
  bool TransitionRunning() const { return _transitionRunning; }
  platform::toolkit::Color TargetColor() const { return _targetColor; }

protected:
  void OnDisable() override;  // its routine stops with it
  void OnDestroy() override;

private:
  platform::toolkit::Color ImageColor() const;
  void SetImageColor(const platform::toolkit::Color& color);
  void StartTransition(bool skipAnimation);
  platform::Routine ColorTransitionRoutine(bool skipAnimation);

  static inline BackgroundBlockerView* _instance = nullptr;

  std::int32_t _activePopupsCounter = 0;
  bool _shouldShow = false;
  double _startColorTransitionTime = 0;
  platform::toolkit::Color _startColor = platform::toolkit::Color::Clear();
  platform::toolkit::Color _targetColor = platform::toolkit::Color::Clear();
  bool _transitionRunning = false;
};
