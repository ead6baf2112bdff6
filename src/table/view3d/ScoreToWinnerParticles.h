#pragma once
// The round-over points flying from the centre counter to the winner's score: a particle effect of the
// 3D table steered into the score's interface element. Its table object is shown while this component
// is, and its particles go with it when the 2D view hides it.
#include "platform/scene3d/Object3D.h"
#include "ui/screen/ParticleSystemWithTarget.h"

namespace platform::scene3d {
class Scene3D;
}
namespace platform::toolkit {
class Node;
}

class ScoreToWinnerParticles : public ParticleSystemWithTarget {
public:
  // Scene data: the table and its object holding the effect.
  platform::scene3d::Scene3D* TableSceneRef = nullptr;
  platform::scene3d::ObjectId EffectObject = 0;
  // Where the points start (the centre counter): the effect is put under it, on the plane z = Depth,
  // each time it is shown, so it follows the layout of the moment.
  platform::toolkit::NodeRef OriginRef;

  void PlaceUnder(const platform::toolkit::Node& origin);

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  platform::scene3d::Object3D* Effect() const;
};
