/*
 * Builds the set-up screens as node trees, wires their buttons to the view components and records
 * the pointers in a SetupLayer. The custom and private screens come first; the room-code popup
 * follows because it needs the invitational view that the private screen puts in the layer. The
 * two screens are then registered with the menu. InitSetupLayer is a separate, later step that
 * runs the views' Init on the finished layer. The button handlers refer to the components
 * directly, so these must live as long as the buttons can be pressed.
 */
#include "ui/setup/SetupPrefabs.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "session/ports/SocialMaster.h"
#include "ui/SceneNode.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/friends/FriendsPrefabs.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/friends/MavoPvPCompetitionView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MenuPrefabs.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewMultiplayer.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"
#include "ui/widgets/ButtonUtil.h"
#include "ui/widgets/SlidingButtonView.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using account_prefabs::KeyButton;
using account_prefabs::KeyLabel;
using ui_factory::LabelOf;
using Click = ISoundPlayer::ButtonClickType;
using Screen = BaseMenuView::MenuScreenName;

namespace {

constexpr tk::Color kTitle = tk::Color::White();
constexpr tk::Color kSoftText = tk::Color::FromBytes(200, 214, 240);
constexpr tk::Color kPlate = tk::Color::FromBytes(34, 58, 104);
constexpr tk::Color kArrow = tk::Color::FromBytes(70, 92, 140);
constexpr tk::Color kGo = tk::Color::FromBytes(0, 150, 100);
constexpr tk::Color kSecond = tk::Color::FromBytes(0, 114, 178);
constexpr tk::Color kInvite = tk::Color::FromBytes(213, 94, 0);
constexpr tk::Color kPanel = tk::Color::FromBytes(250, 246, 238);
constexpr tk::Color kPanelText = tk::Color::FromBytes(36, 52, 90);
constexpr tk::Color kBox = tk::Color::FromBytes(226, 232, 244);

// A caption over a plate with the value between a left and a right arrow.
MavoCustomGameViewMultiplayer::ArrowedOption AddArrowedOption(platform::Scene& scene, platform::GameObject& object,
                                                              tk::Node& parent, const char* name, const char* key,
                                                              float y, std::function<void(bool)> pressed) {
  MavoCustomGameViewMultiplayer::ArrowedOption option;
  tk::Node& block = AddNode(parent, name, {900, 300}, {0, y});
  LabelOf(KeyLabel(scene, &object, block, "Caption", {900, 90}, {0, 100}, 52, kSoftText, key));
  tk::Node& plate = AddNode(block, "Plate", {520, 150}, {0, -40});
  AddImage(plate, kPlate);
  tk::Node& value = AddNode(plate, "Value", {360, 140});
  option.OptionText = &AddLabel(value, 80, kTitle);
  option.OptionText->SetFontStyle(tk::Label::FontStyle::Bold);
  tk::Node& infinity = AddNode(plate, "Infinity", {360, 140});
  AddLabel(infinity, 96, kTitle).SetText("\u221E");
  // The sign lies exactly over the value label, so showing both at once would make them overlap.
  option.InfinitySign = &infinity;
  // The first pass makes the left arrow, the second the right one. The plate is 520 wide and ends
  // at x 260; an arrow 150 wide centred at 345 begins at 270, which leaves a gap of 10.
  for (bool right : {false, true}) {
    ButtonParts arrow = AddButton(scene, &object, block, right ? "Right" : "Left", {150, 150},
                                  {right ? 345.0f : -345.0f, -40}, kArrow);
    LabelOf(*arrow.Text).SetText(right ? ">" : "<");
    LabelOf(*arrow.Text).SetFontSize(72);
    arrow.Node->Add<tk::CanvasGroup>();
    arrow.Util->CanvasGroupDisabledAlpha = 0.35f;
    // Each handler keeps its own copy of the callback and of the direction, so both stay valid
    // after this function returns.
    arrow.Control->OnClick().Add([pressed, right] { pressed(right); });
    (right ? option.RightArrow : option.LeftArrow) = arrow.Util;
  }
  return option;
}

void BuildCustom(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, SetupLayer& layer) {
  tk::Node& root = AddFill(screens, "CustomGame");
  // The node hangs under the screens, the object under the menu's object; parent is null when the
  // layer has no menu.
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  layer.CustomScreen = &object;
  auto& view = object.AddComponent<MavoCustomGameViewMultiplayer>();
  layer.Custom = &view;
  LabelOf(KeyLabel(scene, &object, root, "Title", {1000, 110}, {0, 560}, 62, kTitle, "singleplay"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  // The handlers refer to the component itself, not to a local that ends with this function.
  view.NumberOfPlayersOption = AddArrowedOption(scene, object, root, "Players", "players", 280,
                                                [&view](bool right) { view.NumberOfPlayersArrowPressed(right); });
  view.TurnTimeOption = AddArrowedOption(scene, object, root, "TurnTime", "turntime", -60,
                                         [&view](bool right) { view.TurnTimePressed(right); });
  KeyButton(scene, &object, root, "Start", {620, 160}, {0, -420}, kGo, "start", Click::Positive)
      .Control->OnClick()
      .Add([&view] { view.PlayButtonClicked(); });
}

void BuildPrivate(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, SocialMaster* social,
                  SetupLayer& layer) {
  tk::Node& root = AddFill(screens, "PrivateGame");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  layer.PrivateScreen = &object;
  auto& view = object.AddComponent<MavoCustomGameViewPrivate>();
  view.SocialMasterRef = social;
  layer.Private = &view;
  // Two views share this object: the private one and the invitational one for creating and joining
  // rooms. BuildRoomCodePopup reads the pointer stored here.
  auto& invitational = object.AddComponent<MavoCustomGameViewInvitational>();
  layer.Invitational = &invitational;
  LabelOf(KeyLabel(scene, &object, root, "Title", {1000, 110}, {0, 560}, 62, kTitle, "invitefriends"))
      .SetFontStyle(tk::Label::FontStyle::Bold);

  FriendsPicker picker = BuildPrivateGamePicker(scene, &object, root, {980, 880}, {0, 50});
  layer.Picker = picker.Picker;
  layer.PvP = picker.PvP;
  MavoPrivateGameInviteFriendsView* pickerView = picker.Picker;
  // The picker's builder must name this button Play and give it a Button, since the result of the
  // lookup is used straight away.
  SceneNode::Of(*picker.Object)->Find("Play")->Get<tk::Button>()->OnClick().Add([pickerView, social] {
    // The selection is read at the moment of the click, not when the screen is built. With nobody
    // chosen, or without a social master, the click does nothing.
    std::vector<std::string> ids;
    for (const auto& chosen : pickerView->GetSelectedFriends()) ids.push_back(chosen.ID);
    if (social && !ids.empty()) social->PlayWithSelectedFriends(ids);
  });

  ButtonParts create = KeyButton(scene, &object, root, "CreateRoom", {460, 130}, {-240, -480}, kSecond, "createroom");
  create.Control->OnClick().Add([&invitational] { invitational.PlayInvitationalGameClicked(); });
  invitational.CreateGameButtonUtil = create.Util;
  KeyButton(scene, &object, root, "JoinRoom", {460, 130}, {240, -480}, kSecond, "joinroom")
      .Control->OnClick()
      .Add([&invitational] { invitational.OpenInvitationalGameCodeInputPopup(); });

  // The pending invitations button slides in over the bottom edge while invitations wait.
  tk::Node& pending = AddNode(root, "Invitations", {520, 120}, {0, -300});
  // The picker is 880 high around y 50 and so ends at -390; this button spans -360 to -240 and
  // covers its lowest part.
  platform::GameObject& pendingObject = SceneNode::Create(scene, &object, pending);
  pending.Add<tk::CanvasGroup>();
  auto& sliding = pendingObject.AddComponent<SlidingButtonView>();
  sliding.SlidingButtonCanvasGroup = &pending;
  // The private view gets the same pointer as the layer, and its InitLocal initialises the button;
  // InitSetupLayer itself has no call for it.
  layer.InvitationsButton = &sliding;
  view.SlidingButtonRef = &sliding;
  ButtonParts open = KeyButton(scene, &pendingObject, pending, "Open", {520, 120}, {}, kInvite, "invitedyoutoplay");
  open.Control->OnClick().Add([&view] { view.FriendsInvitationsButtonClicked(); });
}

void BuildRoomCodePopup(platform::Scene& scene, tk::Stage& stage, SetupLayer& layer) {
  tk::Node& root = stage.CreateCanvas("RoomCodePopup", BasePopupManager::kDefaultPopupSortingLayer);
  // The popup has a canvas of its own and no parent object, so it does not depend on either screen
  // being shown.
  platform::GameObject& object = SceneNode::Create(scene, nullptr, root);
  object.SetActive(false);
  auto& popup = object.AddComponent<BasePopupView>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root.Get<tk::Canvas>();
  popup.popupName = "RoomCodeInput";
  layer.RoomCodePopup = &popup;
  // BuildPrivate must have run before this, as the pointer is used without a test.
  MavoCustomGameViewInvitational& invitational = *layer.Invitational;
  invitational.InvitationalGameCodeInputPopup = &popup;

  tk::Node& panel = AddNode(root, "Panel", {920, 700});
  AddImage(panel, kPanel);
  LabelOf(KeyLabel(scene, &object, panel, "Title", {820, 100}, {0, 250}, 62, kPanelText, "roomcode"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  ButtonParts exit = AddButton(scene, &object, panel, "ExitBtn", {90, 100}, {400, 290}, kArrow, Click::Negative);
  LabelOf(*exit.Text).SetText("X");
  exit.Control->OnClick().Add([&popup] { popup.CloseThisPopupPressed(); });
  // The typed code: the field takes the keys, the boxes show one digit each.
  tk::InputField& field = account_prefabs::AddInputField(scene, &object, panel, "Code", {780, 150}, {0, 60}, "");
  // The field's own label is switched off because the boxes lie over the field at the same height
  // and show the code instead.
  field.TextLabel()->SetActive(false);
  invitational.InvitationalRoomNameInputField = &field;
  for (int i = 0; i < 6; ++i) {
    // The centres are 130 apart and run from -325 to 325 (box 5: -325 + 650), so the row is
    // centred. Boxes 110 wide leave gaps of 20, and the whole row of 760 fits in the field's 780.
    tk::Node& box = AddNode(panel, "Box" + std::to_string(i), {110, 140}, {-325.0f + 130 * i, 60});
    // The box must not catch the tap that is meant for the input field under it.
    AddImage(box, kBox).SetRaycastTarget(false);
    tk::Label& digit = AddLabel(box, 80, kPanelText);
    // The order counts: segment 0 is the leftmost box.
    invitational.CodeTextSegments.push_back(&digit);
  }
  ButtonParts join = KeyButton(scene, &object, panel, "Join", {520, 140}, {0, -200}, kGo, "joinroom", Click::Positive);
  join.Control->OnClick().Add([&invitational] { invitational.JoinInvitationalGameClicked(); });
  invitational.JoinGameButtonUtil = join.Util;
}

}  // namespace

SetupLayer BuildSetupLayer(platform::Scene& scene, tk::Stage& stage, MenuLayer& menu, SocialMaster* socialMaster) {
  SetupLayer layer;
  // The lambda fills the local layer by reference and the lines after it read the result, so Build
  // has to run it before returning.
  scene.Build([&] {
    tk::Node* screens = account_prefabs::ScreensOf(menu);
    platform::GameObject* menuObject = menu.Menu ? &menu.Menu->Object() : nullptr;
    // Without a screens node nothing is built and the layer goes back with null pointers, which
    // the tests below and in InitSetupLayer skip.
    if (!screens) return;
    BuildCustom(scene, *screens, menuObject, layer);
    BuildPrivate(scene, *screens, menuObject, socialMaster, layer);
    BuildRoomCodePopup(scene, stage, layer);
  });
  if (layer.CustomScreen) account_prefabs::RegisterScreen(menu, Screen::CustomGame, *layer.CustomScreen);
  if (layer.PrivateScreen) account_prefabs::RegisterScreen(menu, Screen::PrivateGame, *layer.PrivateScreen);
  return layer;
}

void InitSetupLayer(platform::Scene& scene, SetupLayer& layer) {
  // Runs inside Build as well, because an Init may still create nodes, as the picker does for its
  // rows.
  scene.Build([&] {
    if (layer.Custom) layer.Custom->Init();
    if (layer.Private) layer.Private->Init();
    if (layer.Invitational) layer.Invitational->Init();
    if (layer.Picker) layer.Picker->Init();
    if (layer.PvP) layer.PvP->Init();
  });
}
