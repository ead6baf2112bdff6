#pragma once
// Sweeps a glint across its element: once, or again _interval seconds after each sweep ends. The
// glint rests at its laid-out place and travels max(MinimumShineDistance, 4 x the element's width)
// to the right (ShineLeftToRight) or the left.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"

class ShineView : public platform::Component {
public:
  // Scene data.
  platform::toolkit::NodeRef ShineRectTransform;
  bool ShineLeftToRight = true;
  float MinimumShineDistance = 100;
  float AnimationTime = 0.6f;

  void StartShining(float interval, float delay);
  void DoShine(float delay);
  void CancelShine();
  void StopShining();

  bool ShouldShine() const { return _shouldShine; }
  platform::toolkit::Vec2 RestPosition() const { return _originalShineAnchoredPos; }
  platform::toolkit::Vec2 EndPosition() const { return _targetShineAnchoredPos; }

protected:
  void OnEnable() override;
  void Update() override;

private:
  platform::Routine SetUpNextFrame();
  void Place(platform::toolkit::Vec2 position);
  double Now() const;

  platform::toolkit::Vec2 _originalShineAnchoredPos{};
  platform::toolkit::Vec2 _targetShineAnchoredPos{};
  double _startTime = 0;
  bool _shouldShine = false;
  float _interval = 0;
  bool _inited = false;
};
