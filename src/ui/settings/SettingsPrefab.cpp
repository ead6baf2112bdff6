/*
 * Constructs the settings screen as a tree of nodes with scene objects and ties it to one
 * MavoSettingsView in both directions: clicks call the view's methods, and the view gets pointers
 * to the labels, images and buttons it later updates. Two local helpers make the buttons and
 * captions. Sprites refer to textures by name, so AddSettingsTextures has to supply the four
 * plates. What the sound and language buttons show is settled only when the view's Init runs.
 */
#include "ui/settings/SettingsPrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Shape.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "core/TranslateText.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/settings/MavoSettingsView.h"

namespace tk = platform::toolkit;
namespace rd = platform::render;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;

constexpr tk::Color kButton = tk::Color::FromBytes(0, 114, 178);
constexpr tk::Color kDanger = tk::Color::FromBytes(190, 60, 50);

// The box is centred at (64, 32) and reaches 63 and 31 pixels out, leaving one pixel clear at each
// edge. The 128 by 64 size is repeated where the sprites are made and must change in both places.
rd::Pixmap Plate(rd::Rgba color) {
  rd::Pixmap pixmap(128, 64);
  rd::Fill(pixmap, rd::Shape::RoundedBox({64, 32}, {63, 31}, 14), color);
  return pixmap;
}

}  // namespace

void AddSettingsTextures(rd::TextureStore& textures) {
  textures.Add(settings_art::GreenUp, Plate({0, 158, 115, 255}));
  textures.Add(settings_art::GreenDown, Plate({0, 110, 80, 255}));
  textures.Add(settings_art::RedUp, Plate({213, 70, 50, 255}));
  textures.Add(settings_art::RedDown, Plate({150, 40, 30, 255}));
}

SettingsScreen BuildSettingsScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent,
                                   std::function<void()> back) {
  SettingsScreen screen;
  tk::Node& root = AddFill(screens, "Settings");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  auto& view = object.AddComponent<MavoSettingsView>();
  screen.View = &view;
  view.GreenButtonUpSprite = tk::Sprite::WholeTexture(settings_art::GreenUp, 128, 64);
  view.GreenButtonDownSprite = tk::Sprite::WholeTexture(settings_art::GreenDown, 128, 64);
  view.RedButtonUpSprite = tk::Sprite::WholeTexture(settings_art::RedUp, 128, 64);
  view.RedButtonDownSprite = tk::Sprite::WholeTexture(settings_art::RedDown, 128, 64);

  // Creates a button, sets its translation key and click action, and files its node under the
  // name; a repeated name would replace the earlier entry. The actions outlive this function, so
  // the callers' lambdas refer to the view, which the object keeps, and not to local variables.
  auto button = [&](const std::string& name, tk::Vec2 size, tk::Vec2 position, tk::Color color, const std::string& key,
                    std::function<void()> action, Click click = Click::Neutral) {
    ButtonParts parts = AddButton(scene, &object, root, name, size, position, color, click);
    parts.Text->TranslatableTextRef->TranslationKey = key;
    parts.Control->OnClick().Add(std::move(action));
    screen.Buttons[name] = parts.Node;
    return parts;
  };
  auto caption = [&](const std::string& key, tk::Vec2 position) {
    TranslateText& text = AddTranslatedLabel(scene, &object, root, "Caption." + key, {440, 100}, position, 50, kSoft);
    text.TranslatableTextRef->TranslationKey = key;
    return &text;
  };

  // Without a back action the button is left out, since calling an empty std::function throws.
  if (back) {
    ButtonParts parts = button("BackButton", {120, 110}, {-450, 600}, kPlate, "", back, Click::Negative);
    LabelOf(*parts.Text).SetText("\xE2\x86\x90");
  }

  // Sound: a green or red button with the speaker's two states.
  caption("sound", {-250, 420});
  ButtonParts sound = button("SoundButton", {300, 120}, {250, 420}, kButton, "", [&view] { view.SoundPressed(); });
  view.SoundButton = sound.Control;
  view.SoundButtonImage = sound.Node->Find("Face")->Get<tk::Image>();
  // White leaves the sprite's own green or red untinted; the button colour passed above would mix
  // with it.
  view.SoundButtonImage->SetColor(tk::Color::White());
  sound.Node->Find("Shadow")->SetActive(false);
  // The button's own label gives way to the two below, which lie at the same spot;
  // UpdateSoundButton then shows one of them.
  sound.Text->Object().SetActive(false);
  TranslateText& onText = AddTranslatedLabel(scene, sound.Object, *sound.Node->Find("Face"), "SoundOn", {280, 100}, {}, 46,
                                             tk::Color::White());
  onText.TranslatableTextRef->TranslationKey = "on";
  TranslateText& offText = AddTranslatedLabel(scene, sound.Object, *sound.Node->Find("Face"), "SoundOff", {280, 100}, {},
                                              46, tk::Color::White());
  offText.TranslatableTextRef->TranslationKey = "off";
  view.SoundOnImage = &onText.Object();
  view.SoundOffImage = &offText.Object();

  // Vibration has no button on the game's screen; its container is the screen's own.
  view.VibrateToggleContainer = &scene.CreateObject("VibrateToggleContainer", &object);

  // The language button names the language it switches to.
  ButtonParts language = button("LanguageButton", {420, 120}, {250, 140}, kButton, "", [&view] { view.LanguagePressed(); });
  // The view writes this label itself in UpdateTranslations, because the text names the other
  // language, not the current one.
  view.LanguageText = &LabelOf(*language.Text);
  caption("languagename", {-250, 140});

  // Pages and the account.
  button("RulesButton", {440, 120}, {-250, -340}, kPlate, "rules", [&view] { view.GameRulesPressed(); });
  // Reaches MavoSettingsView::SendSupportRequest through the base class, so the game's own support
  // path is opened.
  button("SupportButton", {440, 120}, {250, -340}, kPlate, "about", [&view] { view.SupportButtonClicked(); });
  // Moving the account to another device: the sync-code screen, shown by the flow once asked.
  ButtonParts sync = button("SyncAccountButton", {440, 120}, {-250, -120}, kPlate, "sync", [&view] { view.SyncAccountClicked(); });
  view.SyncAccountButton = sync.Util;
  // Beside it, the e-mail sign-in: the same record reached from another device by address and password.
  ButtonParts email = button("EmailSyncButton", {440, 120}, {250, -120}, kPlate, "emailsignin", [&view] { view.EmailSyncClicked(); });
  view.EmailSync = email.Util;
  // Pressing it deletes nothing yet: the view asks twice before raising its event.
  ButtonParts remove = button("DeleteAccountButton", {900, 120}, {0, -520}, kDanger, "deleteaccount",
                              [&view] { view.DeleteAccountPressed(); }, Click::Negative);
  view.DeleteAccountButton = remove.Util;
  object.SetActive(false);  // shown by the menu
  return screen;
}
