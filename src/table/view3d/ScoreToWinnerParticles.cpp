/*
 * Ties a table effect to the life of its component: enabling runs the base class, places the
 * effect under the origin node and then activates it, while disabling clears the live particles
 * before hiding it.
 */
#include "table/view3d/ScoreToWinnerParticles.h"

#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Node.h"

namespace sc = platform::scene3d;

sc::Object3D* ScoreToWinnerParticles::Effect() const {
  // Looked up at each use, so no object pointer is kept; null without a scene, which callers
  // check.
  return TableSceneRef ? TableSceneRef->Find(EffectObject) : nullptr;
}

void ScoreToWinnerParticles::PlaceUnder(const platform::toolkit::Node& origin) {
  sc::Object3D* effect = Effect();
  if (!effect || !MainCamera) return;
  UIToWorldConverter::WorldUIPosition place;
  UIToWorldConverter::UIToWorldPosition(*MainCamera, origin, Depth, place, true, 0, 0);
  effect->Local.Position = place.Middle();
}

void ScoreToWinnerParticles::OnEnable() {
  ParticleSystemWithTarget::OnEnable();
  if (const platform::toolkit::Node* origin = OriginRef.Get()) PlaceUnder(*origin);
  if (sc::Object3D* effect = Effect()) effect->SetActive(true);
}

void ScoreToWinnerParticles::OnDisable() {
  sc::Object3D* effect = Effect();
  if (!effect) return;
  if (effect->Particles) effect->Particles->Clear();
  effect->SetActive(false);
}
