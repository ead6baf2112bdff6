#pragma once
// Small building blocks for the scene builders: nodes placed in their parent, labels, images, and
// buttons with a face that presses down. Objects with behaviours are made through SceneNode::Create,
// with the given parent object; call these inside Scene::Build, so behaviours wake once every field
// is set.
#include <string>

#include "platform/toolkit/Color.h"
#include "platform/toolkit/TextAnchor.h"
#include "platform/toolkit/Vec2.h"
#include "session/ports/ISoundPlayer.h"

class ButtonUtil;
class TranslateText;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Button;
class Image;
class Label;
class Node;
}  // namespace platform::toolkit

namespace ui_factory {

namespace tk = platform::toolkit;

// A child of parent: size in canvas units, position of its centre relative to the anchor point
// (a fraction of the parent, the centre by default).
tk::Node& AddNode(tk::Node& parent, std::string name, tk::Vec2 size, tk::Vec2 position = {},
                  tk::Vec2 anchor = {0.5f, 0.5f});
// A child stretched over the whole parent.
tk::Node& AddFill(tk::Node& parent, std::string name);
tk::Image& AddImage(tk::Node& node, tk::Color color);
tk::Label& AddLabel(tk::Node& node, float fontSize, tk::Color color,
                    tk::TextAnchor alignment = tk::TextAnchor::MiddleCenter);

// A label node with its own object and a TranslateText on it.
TranslateText& AddTranslatedLabel(platform::Scene& scene, platform::GameObject* parentObject, tk::Node& parent,
                                  std::string name, tk::Vec2 size, tk::Vec2 position, float fontSize, tk::Color color);

struct ButtonParts {
  platform::GameObject* Object = nullptr;
  tk::Node* Node = nullptr;
  tk::Button* Control = nullptr;
  ButtonUtil* Util = nullptr;
  TranslateText* Text = nullptr;  // the label on the face
};
// A button node (its own object, a Button and a ButtonUtil) over a darker shadow plate; its face, a
// coloured plate with the translated label on it, rests 10 units above its pressed place.
ButtonParts AddButton(platform::Scene& scene, platform::GameObject* parentObject, tk::Node& parent, std::string name,
                      tk::Vec2 size, tk::Vec2 position, tk::Color color,
                      ISoundPlayer::ButtonClickType click = ISoundPlayer::ButtonClickType::Neutral);

// The label a translated text draws with.
tk::Label& LabelOf(TranslateText& text);

// Colours the menu's later screens share (settings, shop, daily bonus, statistics, tournament, reward popups).
namespace screen_colors {
constexpr tk::Color kBackground = tk::Color::FromBytes(22, 40, 78);
constexpr tk::Color kPlate = tk::Color::FromBytes(34, 58, 104);
constexpr tk::Color kSoft = tk::Color::FromBytes(200, 214, 240);
constexpr tk::Color kGold = tk::Color::FromBytes(246, 190, 40);
constexpr tk::Color kPanel = tk::Color::FromBytes(250, 246, 238);
constexpr tk::Color kPanelText = tk::Color::FromBytes(36, 52, 90);
constexpr tk::Color kPlay = tk::Color::FromBytes(0, 150, 100);
}  // namespace screen_colors

}  // namespace ui_factory
