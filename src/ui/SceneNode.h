#pragma once
// Ties a scene object (the behaviour side: lifecycle callbacks, routines, delayed calls) to the widget
// node that draws it. The node is active exactly while the object is active in the hierarchy and this
// component is enabled, so showing a view is activating its object, and a popup's object being
// activated is what its backdrop handler and its widgets both see.
//
// Objects that carry UI behaviours are made with Create, next to the node tree: the object's parent
// object should be the object of an ancestor node, so that deactivating a view reaches the behaviours
// of its children too. Nodes without behaviours need no object.
#include <string>

#include "platform/engine/Component.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/NodeRef.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

class SceneNode : public platform::Component {
public:
  platform::toolkit::NodeRef NodeRef;

  // A new object named after the node, a child of parent (nullptr: a root), linked to the node. The
  // node goes inactive now and follows the object from its first activation on.
  static platform::GameObject& Create(platform::Scene& scene, platform::GameObject* parent,
                                      platform::toolkit::Node& node);
  // The node linked to an object; nullptr when it has none (or the node is gone).
  static platform::toolkit::Node* Of(const platform::GameObject& object);

protected:
  void OnEnable() override;
  void OnDisable() override;
};
