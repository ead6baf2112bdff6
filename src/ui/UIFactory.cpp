/*
 * Builds nodes, images, labels and pressable buttons by adding widgets to the toolkit's node tree,
 * and pairs a node with a scene object where a behaviour has to live on it. AddTranslatedLabel and
 * AddButton are composed from the plain helpers, and SceneNode links the two trees, which is also
 * how LabelOf gets from a behaviour back to its widget.
 */
#include "ui/UIFactory.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/widgets/ButtonUtil.h"

namespace ui_factory {

// Both lookups are dereferenced unchecked: the text's object must come from SceneNode::Create, on
// a live node that carries a Label, as AddTranslatedLabel makes it.
tk::Label& LabelOf(TranslateText& text) { return *SceneNode::Of(text.Object())->Get<tk::Label>(); }

tk::Node& AddNode(tk::Node& parent, std::string name, tk::Vec2 size, tk::Vec2 position, tk::Vec2 anchor) {
  tk::Node& node = parent.CreateChild(std::move(name));
  // Both anchors are the same point, so the size delta is the node's full size and does not vary
  // with the parent's.
  node.Rect().SetAnchors(anchor, anchor);
  node.Rect().SetSizeDelta(size);
  node.Rect().SetAnchoredPosition(position);
  return node;
}

tk::Node& AddFill(tk::Node& parent, std::string name) {
  tk::Node& node = parent.CreateChild(std::move(name));
  node.Rect().Stretch();
  return node;
}

tk::Image& AddImage(tk::Node& node, tk::Color color) {
  tk::Image& image = node.Add<tk::Image>();
  image.SetColor(color);
  return image;
}

tk::Label& AddLabel(tk::Node& node, float fontSize, tk::Color color, tk::TextAnchor alignment) {
  tk::Label& label = node.Add<tk::Label>();
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(alignment);
  // Labels let touches through, so a text on a button's face does not take the press from the
  // button.
  label.SetRaycastTarget(false);
  return label;
}

TranslateText& AddTranslatedLabel(platform::Scene& scene, platform::GameObject* parentObject, tk::Node& parent,
                                  std::string name, tk::Vec2 size, tk::Vec2 position, float fontSize, tk::Color color) {
  tk::Node& node = AddNode(parent, std::move(name), size, position);
  AddLabel(node, fontSize, color);
  return SceneNode::Create(scene, parentObject, node).AddComponent<TranslateText>();
}

ButtonParts AddButton(platform::Scene& scene, platform::GameObject* parentObject, tk::Node& parent, std::string name,
                      tk::Vec2 size, tk::Vec2 position, tk::Color color, ISoundPlayer::ButtonClickType click) {
  constexpr float kPress = 10;
  ButtonParts parts;
  tk::Node& node = AddNode(parent, std::move(name), size, position);
  // The node itself is the touch area (invisible); the face above it moves down when pressed.
  AddImage(node, tk::Color::Clear());
  parts.Node = &node;
  parts.Control = &node.Add<tk::Button>();
  parts.Control->SetTransition(tk::Selectable::Transition::None);
  // Shadow and face are both 10 units shorter than the node and sit 5 below and 5 above its
  // centre. For a height of 140 each is 130 high: the face spans -60 to 70, the shadow -70 to 60,
  // and a press of 10 units lays the face exactly over the shadow.
  tk::Node& shadow = AddNode(node, "Shadow", {size.x, size.y - kPress}, {0, -kPress / 2});
  AddImage(shadow, {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1}).SetRaycastTarget(false);
  tk::Node& face = AddNode(node, "Face", {size.x, size.y - kPress}, {0, kPress / 2});
  AddImage(face, color).SetRaycastTarget(false);
  parts.Object = &SceneNode::Create(scene, parentObject, node);
  parts.Util = &parts.Object->AddComponent<ButtonUtil>();
  parts.Util->MoveDownDistance = kPress;
  // The label is made as a child of the face node, so it moves down with it, while the touch area
  // stays still.
  parts.Util->MovingChildRectTransform = face.Ref();
  parts.Util->ClickSoundType = click;
  parts.Text = &AddTranslatedLabel(scene, parts.Object, face, "Text", {size.x - 20, size.y - kPress}, {}, 44,
                                   tk::Color::White());
  return parts;
}

}  // namespace ui_factory
