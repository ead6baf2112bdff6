/*
 * Builds the popup's node tree in one pass and stores the nodes in the view's fields, which the
 * view later uses to switch between loading, private-game and invitational content. The panel
 * holds two siblings, the spinner and the game data; the game data holds the player's details, the
 * page dots, the arrows and two alternative button groups. Accept and decline clicks go straight
 * to the view's methods, while the arrows are returned in the parts for the caller to bind.
 */
#include "ui/friends/PendingPopupPrefab.h"

#include <functional>
#include <string>

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/HorizontalLayoutGroup.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/screens/MenuPrefabs.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using namespace ui_factory::screen_colors;
using Click = ISoundPlayer::ButtonClickType;

namespace {
constexpr tk::Color kDecline = tk::Color::FromBytes(214, 64, 64);
constexpr tk::Color kDot = tk::Color::FromBytes(190, 196, 210);
// Must stay one more than the plain dots pushed into CircleIndicators, because the highlighted dot
// takes the remaining place in the row.
constexpr int kDots = 4;  // the most pages shown: one highlighted dot and the plain ones beside it
}  // namespace

PendingPopupParts BuildPendingPrivateGamesPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  PendingPopupParts parts;
  tk::Node& root = stage.CreateCanvas("PendingPrivateGamesPopup", BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  object.SetActive(false);
  auto& view = object.AddComponent<MavoPendingPrivateGamesPopupView>();
  object.AddComponent<PopupVisualHandler>();
  view.canvas = root.Get<tk::Canvas>();
  view.popupName = "PendingPrivateGamesPopup";
  parts.View = &view;
  tk::Node& panel = AddNode(root, "Panel", {900, 1000});
  AddImage(panel, kPanel);

  // Creates a button, sets its translation key and click action, and records its node in
  // parts.Buttons under the given name. Names must differ, since a repeated one would replace the
  // earlier entry. The lambda captures locals by reference, so it must not outlive this function.
  auto button = [&](tk::Node& owner, const std::string& name, tk::Vec2 size, tk::Vec2 position, tk::Color color,
                    const std::string& key, std::function<void()> action, Click click) {
    ButtonParts made = AddButton(scene, &object, owner, name, size, position, color, click);
    made.Text->TranslatableTextRef->TranslationKey = key;
    made.Control->OnClick().Add(std::move(action));
    parts.Buttons[name] = made.Node;
    return made;
  };

  tk::Node& loading = AddNode(panel, "Loading", {160, 160});
  AddImage(loading, tk::Color::White()).SetSprite(tk::Sprite::WholeTexture(menu_art::Spinner, 128, 128));
  view.LoadingContainer = &loading;

  // A sibling of the spinner, not its child, so that hiding one container leaves the other
  // visible.
  tk::Node& content = AddFill(panel, "GameData");
  view.GameDataContainer = &content;
  tk::Node& picture = AddNode(content, "PlayerImage", {300, 300}, {0, 250});
  view.PlayerImage = &AddImage(picture, tk::Color::White());
  tk::Node& level = AddNode(content, "PlayerLevel", {120, 80}, {130, 130});
  AddImage(level, kGold);
  view.PlayerLevel = &AddLabel(level, 50, kPanelText);
  view.PlayerLevel->SetFontStyle(tk::Label::FontStyle::Bold);
  view.PlayerName = &AddLabel(AddNode(content, "PlayerName", {800, 90}, {0, 40}), 64, kPanelText);
  view.PlayerName->SetFontStyle(tk::Label::FontStyle::Bold);
  view.HasInvitedYouText = &AddLabel(AddNode(content, "HasInvitedYou", {800, 80}, {0, -50}), 50, kPanelText);

  // The row is 4 x 50 = 200 wide, which fits four dots of 40 with three gaps of 10, 190 in all.
  tk::Node& dots = AddNode(content, "CircleIndicators", {kDots * 50.0f, 40}, {0, -150});
  dots.Add<tk::HorizontalLayoutGroup>().SetSpacing(10);
  // Creates the three plain dots in row order; SetCircleIndicators relies on that order when it
  // shows the first few of them.
  for (int i = 0; i < kDots - 1; ++i) {
    tk::Node& dot = AddNode(dots, "Dot" + std::to_string(i), {40, 40});
    dot.Add<tk::LayoutElement>().SetPreferredWidth(40);
    AddImage(dot, kDot);
    view.CircleIndicators.push_back(&dot);
  }
  // Has to share its parent with the plain dots: the view marks the current page by changing this
  // node's sibling index within the row.
  tk::Node& current = AddNode(dots, "CurrentDot", {40, 40});
  current.Add<tk::LayoutElement>().SetPreferredWidth(40);
  AddImage(current, kPlay);
  view.CurrentGameCircleIndicator = &current;

  // The arrows' clicks page through the invitations; the scene binds them to the social master.
  ButtonParts left = button(content, "LeftArrow", {110, 110}, {-380, 250}, kPlate, "", [] {}, Click::Neutral);
  // The empty action adds no behaviour of its own; paging comes from whatever is bound to the
  // controls returned in parts.
  ButtonParts right = button(content, "RightArrow", {110, 110}, {380, 250}, kPlate, "", [] {}, Click::Neutral);
  view.LeftArrowButton = left.Node;
  view.RightArrowButton = right.Node;
  parts.LeftArrow = left.Control;
  parts.RightArrow = right.Control;

  // Accept and decline sit 400 apart and are 360 wide, which leaves a gap of 40 between them.
  tk::Node& privateButtons = AddFill(content, "PrivateGameButtons");
  view.PrivateGameButtonsContainer = &privateButtons;
  // Captures the view by reference, so the view component must live as long as this button can be
  // clicked.
  button(privateButtons, "AcceptButton", {360, 150}, {200, -340}, kPlay, "yescapitalized", [&view] { view.PrivateGameAcceptInvitationClicked(); },
         Click::Positive);
  button(privateButtons, "DeclineButton", {360, 150}, {-200, -340}, kDecline, "nocapitalized",
         [&view] { view.PrivateGameDeclineInvitationClicked(); }, Click::Negative);
  // This group's single button lies at the same height as the private pair and would overlap it,
  // so only one of the two groups may be visible at a time.
  tk::Node& invitationalButtons = AddFill(content, "InvitationalGameButtons");
  view.InvitationalGameButtonsContainer = &invitationalButtons;
  button(invitationalButtons, "InvitationalAcceptButton", {420, 150}, {0, -340}, kPlay, "start",
         [&view] { view.InvitationalGameAcceptClicked(); }, Click::Positive);
  return parts;
}
