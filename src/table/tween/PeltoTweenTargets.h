#pragma once
// What a card tween moves or tints, held weakly: a 3D object by its id in its scene (a destroyed object
// resolves to nothing), or a toolkit label by node reference. The scene itself must outlive the tweens on
// its objects; the table kills a card's tweens before it destroys the card.
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Label;
}

// A transform: the object's world position and rotation and its local scale.
struct PeltoTransformRef {
  platform::scene3d::Scene3D* Scene = nullptr;
  platform::scene3d::ObjectId Id = 0;

  PeltoTransformRef() = default;
  PeltoTransformRef(platform::scene3d::Scene3D& scene, const platform::scene3d::Object3D& object)
      : Scene(&scene), Id(object.Id()) {}
  platform::scene3d::Object3D* Get() const { return Scene ? Scene->Find(Id) : nullptr; }
};

// A material: the tint of the object's quad.
struct PeltoMaterialRef {
  PeltoTransformRef Object;

  PeltoMaterialRef() = default;
  PeltoMaterialRef(platform::scene3d::Scene3D& scene, const platform::scene3d::Object3D& object) : Object(scene, object) {}
  platform::scene3d::QuadVisual* Get() const {
    platform::scene3d::Object3D* o = Object.Get();
    return o && o->Quad ? &*o->Quad : nullptr;
  }
};

// A text of the table: the label on a toolkit node.
struct PeltoTextRef {
  platform::toolkit::NodeRef Node;
  platform::toolkit::Label* Get() const;
};
