#pragma once
// The records of the card tween engine: one per queued tween, of six kinds. Times are game-clock seconds
// in double precision (a float loses the 0.06 s selection tween after a day of play). Start values are
// read from the target when the tween begins, not when it is queued.
#include <cstdint>

#include "platform/scene3d/Math3D.h"
#include "table/tween/PeltoTweenTargets.h"

enum class PeltoTweenType : std::int32_t { Position = 0, Scale = 1, Rotation = 2, Color = 3, ShakeRotation = 4, TextColor = 5 };

enum class PeltoTweenRunningState : std::int32_t { Delay = 0, Running = 1, Dead = 2 };

class PeltoTween {
public:
  double StartTime = 0;
  double EndTime = 0;
  PeltoTweenType Type = PeltoTweenType::Position;
  PeltoTweenRunningState RunningState = PeltoTweenRunningState::Delay;
  std::int32_t ID = 0;

  explicit PeltoTween(PeltoTweenType type) : Type(type) {}
  virtual ~PeltoTween() = default;

  // Reads the start value from the target; false when the target is gone.
  virtual bool ReadStart() = 0;
  // Sets the target at progress c (0 to 1; u unclamped) or, with forceEnd, to the end value; false when
  // the target is gone.
  virtual bool Set(float c, double u, bool forceEnd) = 0;
};

class PeltoTweenPosition : public PeltoTween {
public:
  platform::scene3d::Vec3 StartPosition, EndPosition;
  PeltoTransformRef Transform;

  PeltoTweenPosition() : PeltoTween(PeltoTweenType::Position) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
};

class PeltoTweenScale : public PeltoTween {
public:
  platform::scene3d::Vec3 StartScale, EndScale;
  PeltoTransformRef Transform;

  PeltoTweenScale() : PeltoTween(PeltoTweenType::Scale) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
};

class PeltoTweenRotation : public PeltoTween {
public:
  platform::scene3d::Quat StartRotation, EndRotation;
  PeltoTransformRef Transform;

  PeltoTweenRotation() : PeltoTween(PeltoTweenType::Rotation) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
};

// Two and a half swings about the object's own z axis between MinRotation and MaxRotation, then back to
// the rotation it had when the shake began.
class PeltoTweenShakeRotation : public PeltoTween {
public:
  platform::scene3d::Quat MinRotation, MaxRotation, OriginalRotation;
  PeltoTransformRef Transform;

  PeltoTweenShakeRotation() : PeltoTween(PeltoTweenType::ShakeRotation) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
  // Where the shake stands at unclamped progress u: 0 = MinRotation, 1 = MaxRotation.
  static float PingPong(double u);
};

class PeltoTweenColor : public PeltoTween {
public:
  platform::scene3d::Color StartColor, EndColor;
  PeltoMaterialRef Material;

  PeltoTweenColor() : PeltoTween(PeltoTweenType::Color) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
};

class PeltoTweenTextColor : public PeltoTween {
public:
  platform::scene3d::Color StartColor, EndColor;
  PeltoTextRef TextRef;

  PeltoTweenTextColor() : PeltoTween(PeltoTweenType::TextColor) {}
  bool ReadStart() override;
  bool Set(float c, double u, bool forceEnd) override;
};
