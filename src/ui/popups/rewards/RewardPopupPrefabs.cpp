/*
 * Builds two popups along the same path. PopupCanvas makes the hidden root with its popup
 * component and panel; the popup's block then hangs widgets on that panel and stores pointers to
 * them in the popup's public fields, through which the popup acts later. The shared button helper
 * wires each press to a popup method. The returned struct holds plain pointers to things created
 * in the scene and the stage, so it owns none of them.
 */
#include "ui/popups/rewards/RewardPopupPrefabs.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "platform/toolkit/Stage.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/screens/MenuPrefabs.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;
constexpr tk::Color kVideo = tk::Color::FromBytes(0, 170, 233);
constexpr tk::Color kField = tk::Color::FromBytes(226, 232, 244);

// Creates the part both popups share and hands the scene object and the panel back through the
// reference parameters. The object is switched off before its components are added, because an
// active PopupVisualHandler would bring up the backdrop while the scene is still being built. The
// sorting layer given here is just a starting value; the manager sets the order on opening.
template <typename TPopup>
TPopup& PopupCanvas(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, const char* name,
                    platform::GameObject*& object, tk::Node*& panel, tk::Vec2 size) {
  tk::Node& root = stage.CreateCanvas(name, BasePopupManager::kDefaultPopupSortingLayer);
  object = &SceneNode::Create(scene, parent, root);
  object->SetActive(false);
  auto& popup = object->AddComponent<TPopup>();
  object->AddComponent<PopupVisualHandler>();
  popup.canvas = root.Get<tk::Canvas>();
  popup.popupName = name;
  panel = &AddNode(root, "Panel", size);
  AddImage(*panel, kPanel);
  return popup;
}
}  // namespace

RewardPopups BuildRewardPopups(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  RewardPopups popups;
  // Adds a button, gives its text a translation key and files its node in the map under its name.
  // Both popups share that map, so a name has to be unique across them: a second button with the
  // same name would replace the first entry.
  auto button = [&](platform::GameObject& owner, tk::Node& panel, const std::string& name, tk::Vec2 size, tk::Vec2 position,
                    tk::Color color, const std::string& key, std::function<void()> action, Click click = Click::Positive) {
    ButtonParts parts = AddButton(scene, &owner, panel, name, size, position, color, click);
    parts.Text->TranslatableTextRef->TranslationKey = key;
    parts.Control->OnClick().Add(std::move(action));
    popups.Buttons[name] = parts.Node;
    return parts;
  };

  // Level up: a big star with the level number, a burst, collect and double.
  {
    platform::GameObject* object = nullptr;
    tk::Node* panel = nullptr;
    auto& popup = PopupCanvas<MavoLevelUpPopup>(scene, stage, parent, "LevelUpPopup", object, panel, {900, 1000});
    popups.LevelUp = &popup;
    tk::Node& star = AddNode(*panel, "Star", {420, 420}, {0, 180});
    tk::Image& starImage = AddImage(star, tk::Color::White());
    starImage.SetSprite(tk::Sprite::WholeTexture(menu_art::Star, 128, 128));
    // The star is decoration, so it is kept out of hit testing and cannot take a press meant for
    // something else.
    starImage.SetRaycastTarget(false);
    tk::Node& number = AddFill(star, "Level");
    popup.LevelUpText = &AddLabel(number, 130, kPanelText);
    popup.LevelUpText->SetFontStyle(tk::Label::FontStyle::Bold);
    tk::Node& animationNode = AddFill(*panel, "Animation");
    // The animation gets an object of its own under the popup's, so opening and closing the popup
    // also enables and disables the animation, which starts and cancels its delayed burst.
    platform::GameObject& animationObject = SceneNode::Create(scene, object, animationNode);
    auto& animation = animationObject.AddComponent<MavoLevelUpAnimationView>();
    popup.MavoLevelUpAnimationViewRef = &animation;
    popups.LevelUpAnimation = &animation;
    // The animation node fills the panel, so the same offset as the star's, {0, 180}, puts the
    // burst at the star's place.
    tk::Node& burst = AddNode(animationNode, "Burst", {10, 10}, {0, 180});
    auto& particles = burst.Add<tk::ParticleEmitter>();
    particles.GetSettings().Burst = 40;
    particles.GetSettings().StartColor = kGold;
    particles.GetSettings().Seed = 5;
    // The particles need an object separate from the animation's: the animation switches this one
    // off and on, and would disable itself if it shared it.
    animation.ParticleContainer = &SceneNode::Create(scene, &animationObject, burst);
    // The handler captures the popup component itself, not a local of this function, so it stays
    // valid after the return for as long as the component lives.
    button(*object, *panel, "CollectButton", {360, 150}, {-200, -330}, kPlay, "ok", [&popup] { popup.LevelUpContinuePressed(); });
    // The two buttons are 360 wide with positions 400 apart, which leaves a gap of 40 between
    // them.
    button(*object, *panel, "DoubleRewardButton", {360, 150}, {200, -330}, kVideo, "watchvideosandwin",
           [&popup] { popup.LevelUpDoubleRewardPressed(); });
  }

  // Sign up: a name field and continue.
  {
    platform::GameObject* object = nullptr;
    tk::Node* panel = nullptr;
    auto& popup = PopupCanvas<SignUpBonusPopupView>(scene, stage, parent, "SignUpBonusPopup", object, panel, {900, 700});
    popups.SignUp = &popup;
    tk::Node& fieldNode = AddNode(*panel, "NameField", {760, 130}, {0, 90});
    AddImage(fieldNode, kField);
    auto& field = fieldNode.Add<tk::InputField>();
    field.SetCharacterLimit(30);
    tk::Node& text = AddNode(fieldNode, "Text", {720, 110});
    // The text lies over the field, so it ignores raycasts and lets a press reach the field
    // underneath.
    AddLabel(text, 56, kPanelText).SetRaycastTarget(false);
    field.SetTextLabel(text.Ref());
    // Until the player types, the field says what it is for.
    TranslateText& hint = account_prefabs::KeyLabel(scene, object, fieldNode, "Placeholder", {720, 110}, {}, 50,
                                                    tk::Color::FromBytes(140, 146, 160), "yourname");
    field.SetPlaceholder(SceneNode::Of(hint.Object()));
    // The two events do different work: each change only decides whether continue can be pressed,
    // while the end of editing stores the name that continue will send.
    field.OnValueChanged().Add([&popup](const std::string& content) { popup.SignUpBonusPopupInputContentChanged(content); });
    field.OnEndEdit().Add([&popup](const std::string& content) { popup.SignUpBonusPopupInputOnEndEdit(content); });
    popup.SignUpBonusNameInputField = &field;
    popups.NameField = &field;
    ButtonParts next = button(*object, *panel, "ContinueButton", {420, 150}, {0, -200}, kPlay, "ok",
                              [&popup] { popup.SignUpBonusPopupContinuePressed(); });
    // The popup switches this button off on opening and on again once the name is long enough, so
    // it needs the pointer.
    popup.SignUpBonusContinueButton = next.Util;
  }
  return popups;
}
