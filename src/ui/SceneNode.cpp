#include "ui/SceneNode.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

platform::GameObject& SceneNode::Create(platform::Scene& scene, platform::GameObject* parent,
                                        platform::toolkit::Node& node) {
  platform::GameObject& object = scene.CreateObject(node.Name(), parent);
  object.AddComponent<SceneNode>().NodeRef = node.Ref();
  // OnEnable has not run yet when the object is made inside a build, or when it starts inactive.
  node.SetActive(object.ActiveInHierarchy() && !scene.IsBuilding());
  return object;
}

platform::toolkit::Node* SceneNode::Of(const platform::GameObject& object) {
  const SceneNode* link = object.GetComponent<SceneNode>();
  return link ? link->NodeRef.Get() : nullptr;
}

void SceneNode::OnEnable() {
  if (platform::toolkit::Node* node = NodeRef.Get()) node->SetActive(true);
}

void SceneNode::OnDisable() {
  if (platform::toolkit::Node* node = NodeRef.Get()) node->SetActive(false);
}
