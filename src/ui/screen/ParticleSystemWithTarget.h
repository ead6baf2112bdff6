#pragma once
// Steers the live particles of a table effect into an interface element: each heads for the
// element's middle (on the plane z = Depth), faster as it ages and the further it is.
#include <memory>

#include "platform/crypto/Curve.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "ui/screen/UIToWorldConverter.h"

namespace platform::scene3d {
class OrthoCamera;
class ParticleEffect;
}  // namespace platform::scene3d

class ParticleSystemWithTarget : public platform::Component {
public:
  // Scene data.
  platform::scene3d::OrthoCamera* MainCamera = nullptr;
  platform::scene3d::ParticleEffect* ParticleSystemRef = nullptr;
  platform::toolkit::NodeRef RectTransformRef;
  float Depth = UIToWorldConverter::InterfacePlaneZ;
  platform::Curve SpeedMultiplierCurve = platform::Curve::Linear(0, 1, 1, 1);
  bool Refresh = false;  // recompute the target on the next frame

  void SetTarget(const platform::toolkit::Node& target);
  const UIToWorldConverter::WorldUIPosition* TargetPosition() const { return _targetPosition.get(); }

protected:
  void OnEnable() override;
  void Update() override;

private:
  bool Ready() const;

  platform::toolkit::NodeRef _target;
  std::unique_ptr<UIToWorldConverter::WorldUIPosition> _targetPosition;
};
