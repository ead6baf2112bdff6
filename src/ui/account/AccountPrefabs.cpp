/*
 * Builds the account part of the menu: e-mail sign-in, password recovery, sync code and avatar
 * screens inside the menu's canvas, and the account choice popup on a canvas of its own.
 * BuildAccountLayer runs the builders in one scene build; each makes a node tree, adds its view,
 * stores widget pointers in the view and binds button clicks to the view's methods. When the build
 * is over, the screens are registered with the menu, which also switches them off.
 * InitAccountLayer is a separate step that needs the finished layer.
 */
#include "ui/account/AccountPrefabs.h"

#include <functional>

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/Toggle.h"
#include "platform/toolkit/ToggleGroup.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/account/MavoAvatarView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/LoginView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/screens/BasePlayerDataView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/screens/MenuPrefabs.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;
using Screen = BaseMenuView::MenuScreenName;

namespace {

// Colours in the menu's look, in canvas units of the 1080x1920 screen (y up, from the centre).
constexpr tk::Color kTitle = tk::Color::White();
constexpr tk::Color kSoftText = tk::Color::FromBytes(200, 214, 240);
constexpr tk::Color kField = tk::Color::FromBytes(250, 246, 238);
constexpr tk::Color kFieldText = tk::Color::FromBytes(36, 52, 90);
constexpr tk::Color kHint = tk::Color::FromBytes(140, 150, 170);
constexpr tk::Color kReject = tk::Color::FromBytes(240, 120, 90);
constexpr tk::Color kGo = tk::Color::FromBytes(0, 150, 100);
constexpr tk::Color kSecond = tk::Color::FromBytes(0, 114, 178);
constexpr tk::Color kPanel = tk::Color::FromBytes(250, 246, 238);
constexpr tk::Color kPanelText = tk::Color::FromBytes(36, 52, 90);
constexpr tk::Color kRow = tk::Color::FromBytes(226, 232, 244);
// Marks a choice in two places: the fill of a picked row in the sync popup and the frame of the
// chosen avatar.
constexpr tk::Color kRowOn = tk::Color::FromBytes(240, 228, 66);

using account_prefabs::KeyButton;
using account_prefabs::KeyLabel;
using ui_factory::LabelOf;

// The menu's screen switch, for the buttons between the e-mail screens.
std::function<void()> GoTo(MenuLayer& menu, Screen screen) {
  // The layer is captured by reference and menu.Menu is read at the press, so the menu layer must
  // stay at the same address for as long as the buttons can be pressed. The screen is captured by
  // value.
  return [&menu, screen] {
    if (menu.Menu) menu.Menu->SetCurrentScreen(screen, Screen::None, false);
  };
}

// The panel is a bare node without a scene object, so it is hidden and shown through the node
// itself. Its label does have an object, a child of the screen's object, which therefore follows
// the screen and not the panel.
tk::Node& LoadingPanel(platform::Scene& scene, platform::GameObject& object, tk::Node& root) {
  tk::Node& busy = AddNode(root, "Loading", {900, 200}, {0, 0});
  KeyLabel(scene, &object, busy, "Text", {900, 120}, {}, 56, kSoftText, "loading");
  busy.SetActive(false);
  return busy;
}

void BuildLogin(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, MenuLayer& menu,
                AccountLayer& layer) {
  tk::Node& root = AddFill(screens, "EmailLogin");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  auto& view = object.AddComponent<LoginView>();
  layer.Login = &view;
  layer.LoginScreen = &object;
  LabelOf(KeyLabel(scene, &object, root, "Title", {1000, 110}, {0, 560}, 62, kTitle, "signin"))
      .SetFontStyle(tk::Label::FontStyle::Bold);

  // The form is grouped under one node so that it can be swapped as a whole with the loading panel
  // made at the end, which lies over the same centre. The form starts active and the panel
  // inactive.
  tk::Node& idle = AddNode(root, "NotLoading", {1000, 1000}, {0, 0});
  view.EmailLoginNotLoadingContainer = &idle;
  view.LoginEmailInputField = &account_prefabs::AddInputField(scene, &object, idle, "Email", {860, 120}, {0, 380}, "email");
  view.LoginPasswordInputField =
      &account_prefabs::AddInputField(scene, &object, idle, "Password", {860, 120}, {0, 230}, "password");
  view.LoginPasswordInputField->SetContentType(tk::InputField::ContentType::Password);
  KeyButton(scene, &object, idle, "SignIn", {560, 140}, {0, 60}, kGo, "signin", Click::Positive)
      .Control->OnClick()
      .Add([&view] { view.EmailLoginButtonPressed(); });
  view.EmailLoginRejectText = &KeyLabel(scene, &object, idle, "LoginReject", {900, 100}, {0, -80}, 40, kReject, "");
  KeyButton(scene, &object, idle, "ForgotPassword", {760, 120}, {0, -250}, kSecond, "forgotpassword")
      .Control->OnClick()
      .Add(GoTo(menu, Screen::EmailRecoverPassword));
  view.EmailLoginLoadingContainer = &LoadingPanel(scene, object, root);
}

// The recovery screen: the same view with only its recovery field, and the screen that says a message
// was sent.
void BuildRecovery(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, MenuLayer& menu,
                   AccountLayer& layer) {
  tk::Node& root = AddFill(screens, "EmailRecoverPassword");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  // This is a second LoginView, with its own containers. The sign-in fields and
  // EmailLoginRejectText are not assigned on it, just as the recovery fields are not assigned on
  // the one from BuildLogin, so code in LoginView that both screens run must not count on either
  // set.
  auto& view = object.AddComponent<LoginView>();
  layer.Recover = &view;
  layer.RecoverScreen = &object;
  LabelOf(KeyLabel(scene, &object, root, "Title", {1000, 110}, {0, 560}, 62, kTitle, "forgotpassword"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  tk::Node& idle = AddNode(root, "NotLoading", {1000, 1000}, {0, 0});
  view.EmailLoginNotLoadingContainer = &idle;
  view.PasswordRecoverInputField =
      &account_prefabs::AddInputField(scene, &object, idle, "RecoverEmail", {860, 120}, {0, 380}, "email");
  KeyButton(scene, &object, idle, "Recover", {560, 140}, {0, 210}, kGo, "confirm", Click::Positive)
      .Control->OnClick()
      .Add([&view] { view.PasswordRecoverRequestHandle(); });
  view.EmailRecoverRejectText = &KeyLabel(scene, &object, idle, "RecoverReject", {900, 80}, {0, 90}, 40, kReject, "");
  view.EmailLoginLoadingContainer = &LoadingPanel(scene, object, root);

  tk::Node& sentRoot = AddFill(screens, "EmailRecoverPasswordSent");
  // This screen has an object but no view: the object is needed for registering it with the menu
  // and as the parent of its text and button.
  platform::GameObject& sent = SceneNode::Create(scene, parent, sentRoot);
  layer.RecoverSentScreen = &sent;
  KeyLabel(scene, &sent, sentRoot, "Text", {900, 300}, {0, 300}, 50, kTitle, "recoveryemailsent");
  KeyButton(scene, &sent, sentRoot, "Ok", {560, 140}, {0, 60}, kGo, "ok", Click::Positive)
      .Control->OnClick()
      .Add(GoTo(menu, Screen::EmailLogin));
}

void BuildAvatar(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, const AccountSceneRefs& refs,
                 MenuLayer& menu, AccountLayer& layer) {
  tk::Node& root = AddFill(screens, "Avatar");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  auto& view = object.AddComponent<MavoAvatarView>();
  // Both references are taken now, at build time, unlike menu.Menu in GoTo. The menu's profile
  // strip must therefore be in place before this layer is built.
  view.LoginMasterRef = refs.Login;
  view.ProfileStripViewRef = menu.ProfileStrip;
  layer.Avatar = &view;
  layer.AvatarScreen = &object;
  view.InputFieldRef = &account_prefabs::AddInputField(scene, &object, root, "Name", {760, 120}, {0, 420}, "yourname");
  view.InputFieldRef->SetCharacterLimit(30);
  view.InputFieldRef->OnEndEdit().Add([&view](const std::string& text) { view.OnFinishEditingName(text); });

  tk::Node& grid = AddNode(root, "Grid", {900, 560}, {0, 40});
  // The frame is a child of the grid like the tiles, so a tile's position can be used for it
  // unchanged. It ignores touches, so it cannot block a tile, and it starts hidden because no
  // avatar is chosen at this point.
  tk::Node& frame = AddNode(grid, "Chosen", {10, 10});
  AddImage(frame, kRowOn).SetRaycastTarget(false);
  view.ChosenAvatar = &frame;
  frame.SetActive(false);
  for (std::size_t i = 0; i < refs.AvatarURLs.size(); ++i) {
    // Tiles run left to right in rows of three, 300 apart across and 280 down. Index 4 gives
    // column 1 and row 1, so x = 0 and y = -140. Two rows, six tiles, fit in the grid's height of
    // 560.
    const float x = -300.0f + 300 * static_cast<float>(i % 3);
    const float y = 140.0f - 280 * static_cast<float>(i / 3);
    tk::Node& tile = AddNode(grid, "Avatar" + std::to_string(i), {230, 230}, {x, y});
    tk::Node& picture = AddFill(tile, "Picture");
    // The container is shared with the view's AvatarImages list, which keeps it alive after the
    // loop. It ties the address to the image and the tile that belong to it.
    auto container = std::make_shared<BaseAvatarImageContainer>();
    container->ImageURL = refs.AvatarURLs[i];
    container->AvatarImage = &AddImage(picture, tk::Color::White());
    container->SelectedAvatarParent = &tile;
    // The handler takes its own copy of the address, so a later press depends neither on the loop
    // nor on refs, which may be gone after the build.
    const std::string url = refs.AvatarURLs[i];
    tile.Add<tk::Button>().OnClick().Add([&view, url] { view.ChooseAvatar(url); });
    // The invisible image makes the full 230 by 230 tile a touch area, as the clear image does in
    // AddButton.
    AddImage(tile, tk::Color::Clear());
    view.AvatarImages.push_back(container);
  }
  KeyButton(scene, &object, root, "Apply", {560, 140}, {0, -380}, kGo, "apply", Click::Positive)
      .Control->OnClick()
      .Add([&view] { view.ApplyButton(); });
  KeyButton(scene, &object, root, "Logout", {400, 120}, {0, -540}, kSecond, "logout")
      .Control->OnClick()
      .Add([&view] { view.LogoutButton(); });
}

void BuildSyncCode(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, AccountLayer& layer) {
  tk::Node& root = AddFill(screens, "SyncCode");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  auto& view = object.AddComponent<BaseSyncCodeView>();
  layer.SyncCode = &view;
  layer.SyncCodeScreen = &object;
  LabelOf(KeyLabel(scene, &object, root, "Title", {1000, 110}, {0, 560}, 62, kTitle, "sync"))
      .SetFontStyle(tk::Label::FontStyle::Bold);

  // Made directly and not with LoadingPanel: it sits 200 units higher and is not switched off
  // here. The same goes for the Copy and Enter containers below, so all three are still active
  // when the builder returns.
  tk::Node& loading = AddNode(root, "Loading", {900, 200}, {0, 200});
  KeyLabel(scene, &object, loading, "Text", {900, 120}, {}, 56, kSoftText, "loading");
  view.LoadingContainer = &loading;

  tk::Node& copy = AddNode(root, "Copy", {1000, 800}, {0, 100});
  view.CopyIDContainer = &copy;
  view.CopyIDInputField = &account_prefabs::AddInputField(scene, &object, copy, "Code", {760, 130}, {0, 260}, "");
  KeyButton(scene, &object, copy, "CopyButton", {420, 130}, {-230, 90}, kSecond, "copy")
      .Control->OnClick()
      .Add([&view] { view.CopySyncIDPressed(); });
  KeyButton(scene, &object, copy, "ShareButton", {420, 130}, {230, 90}, kSecond, "share")
      .Control->OnClick()
      .Add([&view] { view.ShareSyncIDPressed(); });
  KeyButton(scene, &object, copy, "EnterButton", {760, 130}, {0, -120}, kGo, "entercode")
      .Control->OnClick()
      .Add([&view] { view.EnterIDPressed(); });

  // Copy and Enter have the same size and place, and their code fields coincide, so they are
  // alternatives: showing both at once would draw one over the other.
  tk::Node& enter = AddNode(root, "Enter", {1000, 800}, {0, 100});
  view.EnterIDContainer = &enter;
  view.EnterIDInputField = &account_prefabs::AddInputField(scene, &object, enter, "Code", {760, 130}, {0, 260}, "entercode");
  KeyButton(scene, &object, enter, "SyncButton", {560, 140}, {0, 60}, kGo, "sync", Click::Positive)
      .Control->OnClick()
      .Add([&view] { view.SyncAccountPressed(); });
}

// One record of the choice: a row toggle with the player's picture, name and level figure.
tk::Toggle& AddChoiceRow(platform::Scene& scene, platform::GameObject& object, tk::Node& parent, std::string name,
                         tk::Vec2 position, tk::ToggleGroup& group, BasePlayerDataView*& scoreView,
                         BasePlayerDataView*& xpView) {
  // The row is 820 by 190. The results come back in two ways: the toggle as the return value, and
  // the two data views through the reference parameters, which are set in the loop.
  tk::Node& row = AddNode(parent, name, {820, 190}, position);
  AddImage(row, kRow);
  tk::Node& mark = AddFill(row, "On");
  // The mark fills the whole row and lets touches through, so a press on a marked row still
  // reaches the toggle.
  AddImage(mark, kRowOn).SetRaycastTarget(false);
  auto& toggle = row.Add<tk::Toggle>();
  toggle.SetCheckmark(&mark);
  toggle.SetGroup(&group);
  // The score and XP blocks have the same size and both lie at the row's centre, so they are two
  // versions of the same content. Each has its own scene object, so activating or deactivating
  // that object shows or hides its block.
  for (int i = 0; i < 2; ++i) {
    const bool byScore = i == 0;
    tk::Node& block = AddNode(row, byScore ? "Score" : "XP", {780, 170});
    auto& blockObject = SceneNode::Create(scene, &object, block);
    auto& view = blockObject.AddComponent<BasePlayerDataView>();
    tk::Node& picture = AddNode(block, "Picture", {150, 150}, {-300, 0});
    view.PlayerImage = &AddImage(picture, tk::Color::White());
    picture.Get<tk::Image>()->SetRaycastTarget(false);
    tk::Node& nameNode = AddNode(block, "Name", {560, 70}, {90, 35});
    view.PlayerNameText = &AddLabel(nameNode, 48, kPanelText, tk::TextAnchor::MiddleLeft);
    tk::Node& value = AddNode(block, "Value", {560, 60}, {90, -40});
    // Each view gets exactly one figure, and its LevelDecider is set to the same type below: Score
    // for the first pass, XP for the second. Both must change together if a block is to show
    // another figure.
    auto slot = std::make_shared<BasePlayerDataView::PlayerIntegerData>();
    slot->IntegerDataType = byScore ? BasePlayerDataView::PlayerIntegerDataTypes::Score
                                    : BasePlayerDataView::PlayerIntegerDataTypes::XP;
    slot->DataTextComponent = &AddLabel(value, 40, kPanelText, tk::TextAnchor::MiddleLeft);
    view.PlayerIntegerDataObjects.push_back(slot);
    view.LevelDecider = slot->IntegerDataType;
    (byScore ? scoreView : xpView) = &view;
  }
  return toggle;
}

void BuildSyncLayout(platform::Scene& scene, platform::GameObject& object, tk::Node& panel, bool optional,
                     SyncAccountView::SyncLayout& layout) {
  // The optional and mandatory layouts take the same place in the panel and differ in the Cancel
  // row. Each has its own container and toggle group, so a choice made in one does not touch the
  // other.
  tk::Node& container = AddNode(panel, optional ? "Optional" : "Mandatory", {880, 700}, {0, 40});
  layout.Container = &container;
  // The group has to exist before the rows, because each toggle is given a pointer to it while it
  // is made.
  layout.ToggleGroup = &container.Add<tk::ToggleGroup>();
  // Pressing the picked row again does not clear it, so a choice once made can be replaced but not
  // removed.
  layout.ToggleGroup->SetAllowSwitchOff(false);
  layout.TopToggle = &AddChoiceRow(scene, object, container, "Top", {0, 230}, *layout.ToggleGroup,
                                   layout.TopScorePlayerDataView, layout.TopXPPlayerDataView);
  layout.BottomToggle = &AddChoiceRow(scene, object, container, "Bottom", {0, 20}, *layout.ToggleGroup,
                                      layout.BottomScorePlayerDataView, layout.BottomXPPlayerDataView);
  // The mandatory layout ends here, so its CancelToggle is not assigned and code that reads both
  // layouts must allow for that. The rows above span 135 to 325 and -75 to 115; Cancel goes below
  // them, from -225 to -115.
  if (!optional) return;
  tk::Node& cancel = AddNode(container, "Cancel", {820, 110}, {0, -170});
  AddImage(cancel, kRow);
  tk::Node& mark = AddFill(cancel, "On");
  AddImage(mark, kRowOn).SetRaycastTarget(false);
  KeyLabel(scene, &object, cancel, "Text", {780, 100}, {}, 46, kPanelText, "cancel");
  layout.CancelToggle = &cancel.Add<tk::Toggle>();
  layout.CancelToggle->SetCheckmark(&mark);
  // Cancel joins the rows' group, so it is a third exclusive choice and not a button: picking it
  // clears the picked row, and nothing is carried out until Continue is pressed.
  layout.CancelToggle->SetGroup(layout.ToggleGroup);
}

void BuildSyncAccount(platform::Scene& scene, tk::Stage& stage, AccountLayer& layer) {
  tk::Node& root = stage.CreateCanvas("SyncAccountPopup", BasePopupManager::kDefaultPopupSortingLayer);
  // The popup has its own canvas and a root object, so it does not depend on the menu's object
  // being active. It is not registered as a menu screen either.
  platform::GameObject& object = SceneNode::Create(scene, nullptr, root);
  // Switched off inside the build, so the end of the build does not enable the popup. Its node,
  // already inactive from SceneNode::Create, stays hidden until the object is first activated.
  object.SetActive(false);
  auto& view = object.AddComponent<SyncAccountView>();
  object.AddComponent<PopupVisualHandler>();
  view.canvas = root.Get<tk::Canvas>();
  layer.SyncAccount = &view;
  tk::Node& panel = AddNode(root, "Panel", {960, 1080});
  AddImage(panel, kPanel);
  LabelOf(KeyLabel(scene, &object, panel, "Title", {880, 100}, {0, 460}, 60, kPanelText, "sync"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  // Both layouts are built up front, one over the other, and neither is hidden here.
  BuildSyncLayout(scene, object, panel, true, view.SyncOptional);
  BuildSyncLayout(scene, object, panel, false, view.SyncMandatory);
  ButtonParts next = KeyButton(scene, &object, panel, "Continue", {520, 140}, {0, -430}, kGo, "confirm", Click::Positive);
  // The view gets the ButtonUtil, while the click is bound on the Button control: they are
  // separate components of the same button.
  view.MiddleButton = next.Util;
  next.Control->OnClick().Add([&view] { view.ContinueButtonPressed(); });
}

}  // namespace

namespace account_prefabs {

TranslateText& KeyLabel(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, std::string name,
                        tk::Vec2 size, tk::Vec2 position, float fontSize, tk::Color color, const std::string& key) {
  TranslateText& text = AddTranslatedLabel(scene, object, parent, std::move(name), size, position, fontSize, color);
  // The key is written after the component has been added, so this belongs inside Scene::Build,
  // where the text has not woken yet and finds its key when it does.
  text.TranslatableTextRef->TranslationKey = key;
  return text;
}

ButtonParts KeyButton(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, std::string name,
                      tk::Vec2 size, tk::Vec2 position, tk::Color color, const std::string& key, Click click) {
  ButtonParts button = AddButton(scene, object, parent, std::move(name), size, position, color, click);
  // The same order as in KeyLabel: the button and its text exist first, then the key is filled in,
  // before the build ends.
  button.Text->TranslatableTextRef->TranslationKey = key;
  LabelOf(*button.Text).SetFontStyle(tk::Label::FontStyle::Bold);
  return button;
}

// Returns null when the menu has no canvas or the canvas has no such node; BuildAccountLayer then
// leaves out the menu screens.
tk::Node* ScreensOf(MenuLayer& menu) { return menu.Canvas ? menu.Canvas->Find("Screens") : nullptr; }

// Needs menu.Menu to be set. The object goes both into the layer's lookup by name and into the
// menu's own list; registering a name twice replaces the first entry but adds a second to the
// list. Switching the object off also hides its node through SceneNode.
void RegisterScreen(MenuLayer& menu, Screen name, platform::GameObject& object) {
  menu.Screens[name] = &object;
  menu.Menu->MenuScreens.push_back({name, &object});
  object.SetActive(false);
}

}  // namespace account_prefabs

tk::InputField& account_prefabs::AddInputField(platform::Scene& scene, platform::GameObject* object, tk::Node& parent,
                                               std::string name, tk::Vec2 size, tk::Vec2 position,
                                               const std::string& placeholderKey) {
  tk::Node& node = AddNode(parent, std::move(name), size, position);
  AddImage(node, kField);
  auto& field = node.Add<tk::InputField>();
  // The text leaves a margin of 20 units at each side and 10 above and below: a field of 860 by
  // 120 gets a text of 820 by 100. The placeholder uses the same size, so the hint lies where the
  // typed text will appear.
  tk::Node& text = AddNode(node, "Text", {size.x - 40, size.y - 20});
  AddLabel(text, 50, kFieldText);
  field.SetTextLabel(&text);
  // With an empty key no hint is made and the field gets no placeholder. The object parameter is
  // used just here, as the parent of the hint's own object.
  if (!placeholderKey.empty()) {
    TranslateText& hint = KeyLabel(scene, object, node, "Placeholder", {size.x - 40, size.y - 20}, {}, 46, kHint,
                                   placeholderKey);
    // The field takes a node, while KeyLabel returns the behaviour, so the node is looked up
    // through the object's SceneNode link.
    field.SetPlaceholder(SceneNode::Of(hint.Object()));
  }
  return field;
}

AccountLayer BuildAccountLayer(platform::Scene& scene, tk::Stage& stage, MenuLayer& menu, const AccountSceneRefs& refs) {
  AccountLayer layer;
  // One build covers all the builders, so the behaviours wake after the views have their pointers
  // and the texts their keys.
  scene.Build([&] {
    tk::Node* screens = account_prefabs::ScreensOf(menu);
    // With the menu's object as parent, deactivating the menu also reaches the screens'
    // behaviours. Without a menu the parent is null and the screens would become root objects.
    platform::GameObject* menuObject = menu.Menu ? &menu.Menu->Object() : nullptr;
    if (screens) {
      BuildLogin(scene, *screens, menuObject, menu, layer);
      BuildRecovery(scene, *screens, menuObject, menu, layer);
      BuildSyncCode(scene, *screens, menuObject, layer);
      BuildAvatar(scene, *screens, menuObject, refs, menu, layer);
    }
    // Outside the check above: the popup needs the stage alone, so it is built even when the menu
    // has no place for screens.
    BuildSyncAccount(scene, stage, layer);
  });
  // Registration waits until the build is over, because it deactivates each screen, and doing so
  // earlier would keep the views from waking with the build. The pointers are null when the
  // screens were left out, and each check then skips its registration.
  if (layer.LoginScreen) account_prefabs::RegisterScreen(menu, Screen::EmailLogin, *layer.LoginScreen);
  if (layer.RecoverScreen) account_prefabs::RegisterScreen(menu, Screen::EmailRecoverPassword, *layer.RecoverScreen);
  if (layer.RecoverSentScreen)
    account_prefabs::RegisterScreen(menu, Screen::EmailRecoverPasswordSent, *layer.RecoverSentScreen);
  if (layer.SyncCodeScreen) account_prefabs::RegisterScreen(menu, Screen::SyncCode, *layer.SyncCodeScreen);
  if (layer.AvatarScreen) account_prefabs::RegisterScreen(menu, Screen::Avatar, *layer.AvatarScreen);
  return layer;
}

// Call this after BuildAccountLayer, once whatever these two views rely on is ready. The checks
// let a layer without menu screens pass; the login views and the popup have no step here.
void InitAccountLayer(AccountLayer& layer) {
  if (layer.SyncCode) layer.SyncCode->Init();
  if (layer.Avatar) layer.Avatar->Init();
}
