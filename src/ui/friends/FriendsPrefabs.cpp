/*
 * Builds the node tree of a friend picker and hands its parts to the components that drive it.
 * BuildPrivateGamePicker creates the picker, its three state containers, the counter and the play
 * button, and stores a template that calls MakeRow. No row exists yet when it returns: the
 * picker's Init runs the template once per pool row. MakeRow fills in a toggle and no
 * ButtonComponent, which suits the picker's default of toggle rows.
 */
#include "ui/friends/FriendsPrefabs.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/RectMask.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Toggle.h"
#include "platform/toolkit/VerticalLayoutGroup.h"
#include "ui/SceneNode.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/friends/MavoFriendsEntryView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/friends/MavoPvPCompetitionView.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using account_prefabs::KeyButton;
using account_prefabs::KeyLabel;

namespace {

constexpr tk::Color kRow = tk::Color::FromBytes(250, 246, 238);
constexpr tk::Color kRowOn = tk::Color::FromBytes(240, 228, 66);
constexpr tk::Color kScore = tk::Color::FromBytes(36, 52, 90);
constexpr tk::Color kSoftText = tk::Color::FromBytes(200, 214, 240);
constexpr tk::Color kGo = tk::Color::FromBytes(0, 150, 100);
constexpr tk::Color kRemove = tk::Color::FromBytes(212, 67, 67);
constexpr float kRowHeight = 130;
constexpr float kDeleteWidth = 160;  // how far a row slides open

// The row is a horizontal slide area over its own rect: its content is the row's face plus the delete
// button beyond its right edge, so sliding the face left reveals delete. A drag that runs more up or
// down than sideways goes on to the list.
FriendsEntryView& MakeRow(platform::Scene& scene, platform::GameObject& pickerObject, tk::Node& container, float width) {
  tk::Node& row = AddNode(container, "Friend", {width, kRowHeight});
  // The column controls its children's heights, so the row has to state the height it wants.
  row.Add<tk::LayoutElement>().SetPreferredHeight(kRowHeight);
  // Clips the row's content to its own rect, which keeps the delete button out of sight while the
  // row is closed.
  row.Add<tk::RectMask>();
  // The row has two parents: its object belongs to the picker's object, its node to the rows
  // container.
  auto& entry = SceneNode::Create(scene, &pickerObject, row).AddComponent<MavoFriendsEntryView>();
  entry.CanvasGroupRef = &row.Add<tk::CanvasGroup>();
  tk::Node& slide = AddFill(row, "Slide");
  // The extra width is what gives the row room to slide: a 920 wide row gets 1080 of content, so
  // it can travel 160.
  slide.Rect().SetOffsetMax({kDeleteWidth, 0});
  entry.SlideContainer = &slide;
  auto& slider = row.Add<tk::ScrollView>();
  slider.SetContent(&slide);
  slider.SetHorizontal(true);
  slider.SetVertical(false);
  entry.Slider = &slider;
  FriendsEntryView* bound = &entry;
  slider.OnValueChanged().Add([bound](tk::Vec2 value) { bound->SlideOnValueChanged(value); });

  // The face covers the row (whatever width the list's layout gives it); delete lies beyond its right edge.
  tk::Node& face = AddFill(slide, "Face");
  // Takes the slide's extra width off again, so 1080 becomes 920 and the face is as wide as the
  // row.
  face.Rect().SetOffsetMax({-kDeleteWidth, 0});
  entry.EntryBackground = &AddImage(face, kRow);
  tk::Node& highlight = AddFill(face, "Selected");
  // The highlight lies over the whole face, so it must not take the pointer hits meant for the
  // toggle there.
  AddImage(highlight, kRowOn).SetRaycastTarget(false);
  highlight.SetActive(false);
  entry.EntrySelected = &highlight;
  entry.ToggleComponent = &face.Add<tk::Toggle>();
  // Offsets run from the face's centre. At width 920 the picture is centred at -390 and spans -442
  // to -338, 18 from the left edge.
  tk::Node& picture = AddNode(face, "Picture", {104, 104}, {-width / 2 + 70, 0});
  entry.FriendImage = &AddImage(picture, tk::Color::White());
  entry.FriendImage->SetRaycastTarget(false);
  // At width 920 this is centred at -340, which puts the dot over the picture's lower right
  // corner.
  tk::Node& online = AddNode(face, "Online", {30, 30}, {-width / 2 + 120, -36});
  entry.OnlineStatus = &AddImage(online, tk::Color::White());
  entry.OnlineStatus->SetRaycastTarget(false);
  // At width 920 the name is 500 wide and spans -280 to 220, between the picture and the score,
  // which starts at 260.
  tk::Node& name = AddNode(face, "Name", {width - 420, 80}, {-30, 0});
  entry.FriendNameText = &AddLabel(name, 46, kScore, tk::TextAnchor::MiddleLeft);
  tk::Node& score = AddNode(face, "Score", {180, 80}, {width / 2 - 110, 0});
  entry.CompetitionStateText = &AddLabel(score, 46, kScore);

  // Anchored to the slide's right edge and moved back by half its width, so it covers exactly the
  // last 160 units, those beyond the face.
  tk::Node& end = AddNode(slide, "DeleteArea", {kDeleteWidth, kRowHeight}, {-kDeleteWidth / 2, 0}, {1, 0.5f});
  ButtonParts remove = KeyButton(scene, &entry.Object(), end, "Delete", {kDeleteWidth - 10, kRowHeight - 20}, {}, kRemove,
                                 "removefriends", ISoundPlayer::ButtonClickType::Negative);
  LabelOf(*remove.Text).SetFontSize(22);
  entry.DeleteButton = remove.Control;
  // No slide event has been raised for the new row, so its controls get their first state here.
  // This must come after the toggle and delete button are assigned, because controls that are
  // still null are skipped.
  entry.SlideOnValueChanged(slider.NormalizedPosition());
  return entry;
}

}  // namespace

FriendsPicker BuildPrivateGamePicker(platform::Scene& scene, platform::GameObject* parentObject, tk::Node& parent,
                                     tk::Vec2 size, tk::Vec2 position) {
  FriendsPicker built;
  tk::Node& root = AddNode(parent, "FriendsPicker", size, position);
  platform::GameObject& object = SceneNode::Create(scene, parentObject, root);
  built.Object = &object;
  auto& picker = object.AddComponent<MavoPrivateGameInviteFriendsView>();
  built.Picker = &picker;
  built.PvP = &object.AddComponent<MavoPvPCompetitionView>();
  built.PvP->InviteFriendsViewRef = &picker;

  // With a height of 1000 the list is 800 high and centred 60 above the middle, which leaves 40
  // free at the top and 160 at the bottom.
  tk::Node& list = AddNode(root, "List", {size.x, size.y - 200}, {0, 60});
  picker.FriendsToInviteContainer = &list;
  tk::Node& rows = AddFill(list, "Rows");
  rows.Rect().SetSizeDelta({0, 0});
  auto& column = rows.Add<tk::VerticalLayoutGroup>();
  column.SetSpacing(12);
  column.SetChildControl(true, true);
  // Rows stretch across the column but not down it, so a short list keeps its row height instead
  // of spreading out.
  column.SetChildForceExpand(true, false);
  column.SetChildAlignment(tk::TextAnchor::UpperCenter);
  picker.FriendsEntriesContainer = &rows;
  // The scene and object are captured by reference and must still exist when Init runs the
  // template. The width is captured by value because size is gone once this function returns. It
  // is 40 less than the picker's, so 960 gives 920.
  picker.FriendEntryTemplate = [&scene, &object, width = size.x - 40](AppInviteFriendsView&,
                                                                       tk::Node& container) -> FriendsEntryView& {
    return MakeRow(scene, object, container, width);
  };

  // Shares its place with the loading node below. Nothing is hidden here; the picker's SetLoading
  // and SetNoFriends show one state at a time.
  tk::Node& none = AddNode(root, "NoFriends", {size.x, 200}, {0, 100});
  KeyLabel(scene, &object, none, "Text", {size.x, 120}, {}, 52, kSoftText, "nofriendsyet");
  picker.NoFriendsToInviteContainer = &none;
  tk::Node& loading = AddNode(root, "Loading", {size.x, 200}, {0, 100});
  KeyLabel(scene, &object, loading, "Text", {size.x, 120}, {}, 52, kSoftText, "loading");
  picker.LoadingFriendsContainer = &loading;

  tk::Node& counter = AddNode(root, "Counter", {size.x, 70}, {0, -size.y / 2 + 150});
  picker.SelectedCounterText = &AddLabel(counter, 44, kSoftText);
  // The centre is 60 above the picker's bottom edge and the button is 120 high, so it rests on
  // that edge.
  ButtonParts play = KeyButton(scene, &object, root, "Play", {560, 120}, {0, -size.y / 2 + 60}, kGo, "invitefriends",
                               ISoundPlayer::ButtonClickType::Positive);
  picker.PlayButton = play.Util;
  return built;
}
