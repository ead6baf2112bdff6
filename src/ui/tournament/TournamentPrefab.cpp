/*
 * Builds the tournament screen's node tree and game objects in one pass and wires them to a
 * MavoAITournamentView. Nodes carry layout and drawing, while parts that are switched on and off
 * at run time also get a game object. The view receives pointers to what it updates, and the
 * clicks call back into it. No standings are written here: the view's Fill has to run before the
 * screen is shown, since it also picks which of the two containers is visible.
 */
#include "ui/tournament/TournamentPrefab.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/tournament/MavoAITournamentView.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;
constexpr tk::Color kTournament = tk::Color::FromBytes(213, 94, 0);

}  // namespace

TournamentScreen BuildTournamentScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, int rounds,
                                       int seats, std::function<void()> back) {
  TournamentScreen screen;
  tk::Node& root = AddFill(screens, "AITournament");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  // The click handlers below refer to this component itself, not to a local, so they stay valid
  // after the return for as long as the component lives.
  auto& view = object.AddComponent<MavoAITournamentView>();
  screen.View = &view;

  // Sets the new button's translation key and click action and records its node by name. Names
  // must be unique, or a later button replaces an earlier one in the map. The owner is the game
  // object that parentNode sits under, so the two have to be passed as a matching pair.
  auto button = [&](platform::GameObject& owner, tk::Node& parentNode, const std::string& name, tk::Vec2 size,
                    tk::Vec2 position, tk::Color color, const std::string& key, std::function<void()> action,
                    Click click = Click::Neutral) {
    ButtonParts parts = AddButton(scene, &owner, parentNode, name, size, position, color, click);
    parts.Text->TranslatableTextRef->TranslationKey = key;
    parts.Control->OnClick().Add(std::move(action));
    screen.Buttons[name] = parts.Node;
    return parts;
  };
  if (back) {
    ButtonParts parts = button(object, root, "BackButton", {120, 110}, {-450, 600}, kPlate, "", back, Click::Negative);
    LabelOf(*parts.Text).SetText("\xE2\x86\x90");
  }
  TranslateText& title = AddTranslatedLabel(scene, &object, root, "Title", {700, 110}, {0, 600}, 76, tk::Color::White());
  title.TranslatableTextRef->TranslationKey = "tournament";

  // The round markers in a row.
  const float width = 900.0f / static_cast<float>(rounds > 0 ? rounds : 1);
  // Markers share 900 units and are centred on their slots: five rounds give slots of 180, markers
  // 160 wide and centres at -360, -180, 0, 180 and 360. With no rounds the loop adds nothing, and
  // the divisor of 1 above just avoids dividing by zero.
  for (int i = 0; i < rounds; ++i) {
    tk::Node& marker = AddNode(root, "Round" + std::to_string(i + 1), {width - 20, 110},
                               {-450 + width * (static_cast<float>(i) + 0.5f), 450});
    AddImage(marker, kPlate);
    tk::Node& number = AddFill(marker, "Number");
    tk::Label& label = AddLabel(number, 64, tk::Color::White());
    label.SetText(std::to_string(i + 1));
    view.RoundNumbers.push_back(&label);
  }

  // The standings, only while a tournament is saved.
  tk::Node& mid = AddFill(root, "MidTournament");
  platform::GameObject& midObject = SceneNode::Create(scene, &object, mid);
  view.MidTournamentContainer = &midObject;
  for (int i = 0; i < seats; ++i) {
    // Rows are 120 high at steps of 135, leaving gaps of 15; four seats put them at 300, 165, 30
    // and -105.
    tk::Node& row = AddNode(mid, "Player" + std::to_string(i + 1), {960, 120}, {0, 300 - 135.0f * i});
    AddImage(row, kPlate);
    MavoAITournamentView::PlayerNameAndScore entry;
    entry.PlayerRankText = &AddLabel(AddNode(row, "Rank", {120, 110}, {-400, 0}), 70, kGold);
    entry.PlayerNameText = &AddLabel(AddNode(row, "Name", {470, 110}, {-70, 0}), 70, tk::Color::White(), tk::TextAnchor::MiddleLeft);
    entry.PlayerScoreText = &AddLabel(AddNode(row, "Score", {230, 110}, {300, 0}), 70, tk::Color::White(), tk::TextAnchor::MiddleRight);
    for (tk::Label* label : {entry.PlayerRankText, entry.PlayerNameText, entry.PlayerScoreText}) label->SetWordWrap(false);
    tk::Node& trophy = AddNode(row, "Trophy", {80, 80}, {195, 0});
    AddImage(trophy, kGold);
    // The trophy gets its own game object because the view switches it with SetActive; the labels
    // are only rewritten.
    entry.Trophy = &SceneNode::Create(scene, &midObject, trophy);
    view.PlayerNamesAndScores.push_back(entry);
  }
  ButtonParts next = button(midObject, mid, "ContinueButton", {600, 150}, {0, -360}, kPlay, "continuetournament",
                            [&view] { view.ContinuePressed(); }, Click::Positive);
  // Handed to the view so that Fill can hide it once the saved game has ended, leaving the reset
  // button available.
  view.ContinueGameButton = next.Object;
  // Nothing is deleted on this press; the saved game is cleared only by the popup's confirm
  // button.
  button(midObject, mid, "ResetButton", {600, 120}, {0, -530}, kPlate, "resettournament",
         [&view] { view.OpenResetTournamentPopup(); });

  tk::Node& none = AddFill(root, "NoTournament");
  platform::GameObject& noneObject = SceneNode::Create(scene, &object, none);
  view.NoTournamentContainer = &noneObject;
  button(noneObject, none, "NewGameButton", {700, 170}, {0, 100}, kTournament, "tournament", [&view] { view.NewGamePressed(); },
         Click::Positive);

  TranslateText& best = AddTranslatedLabel(scene, &object, root, "BestScore", {900, 100}, {-0.0f, -720}, 54, tk::Color::White());
  best.TranslatableTextRef->TranslationKey = "besttournamentscore";
  view.HighscoreTranslateText = &best;

  // The reset confirmation, over the screen.
  tk::Node& panel = AddFill(root, "ResetTournamentPopup");
  AddImage(panel, tk::Color{0, 0, 0, 0.6f});
  // The popup hangs from the screen, not from the standings container, so switching containers in
  // Fill does not touch it.
  platform::GameObject& panelObject = SceneNode::Create(scene, &object, panel);
  panelObject.SetActive(false);
  view.ResetTournamentPopup = &panelObject;
  tk::Node& box = AddNode(panel, "Box", {860, 520});
  AddImage(box, kPanel);
  TranslateText& question = AddTranslatedLabel(scene, &panelObject, box, "Question", {780, 200}, {0, 110}, 52, kPanelText);
  question.TranslatableTextRef->TranslationKey = "areyousure";
  button(panelObject, box, "ResetConfirmButton", {340, 130}, {-190, -140}, kTournament, "yescapitalized",
         [&view] { view.ResetConfirmed(); }, Click::Negative);
  button(panelObject, box, "ResetCancelButton", {340, 130}, {190, -140}, kPlate, "nocapitalized",
         [&view] { view.CloseResetTournamentPopup(); });
  object.SetActive(false);  // shown by the menu
  return screen;
}
