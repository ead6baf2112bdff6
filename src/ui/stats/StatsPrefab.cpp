/*
 * Builds the high-score and statistics screens in code: nodes for the layout, scene objects for
 * whatever is shown or hidden, and a view component whose public pointers are bound to the labels
 * and containers made here. Each builder returns handles to the finished screen and leaves it
 * inactive. The views do their work only through those bindings, so the order in which arrays and
 * lists are filled here has to match the order the views read. Button callbacks and the row
 * factory refer to the view or scene by reference and need them alive for as long as they can be
 * called.
 */
#include "ui/stats/StatsPrefab.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ContentSizeFitter.h"
#include "platform/toolkit/HorizontalLayoutGroup.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/RectMask.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/VerticalLayoutGroup.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/stats/GameStatsView.h"
#include "ui/stats/MavoHighscoresView.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;
constexpr tk::Color kTab = tk::Color::FromBytes(0, 114, 178);
constexpr tk::Color kEdge = tk::Color::FromBytes(240, 228, 66);

// Shared by both screens. The symbol is set as literal text, so it needs no translation key.
ButtonParts Back(platform::Scene& scene, platform::GameObject& object, tk::Node& root, std::function<void()> back) {
  ButtonParts parts = AddButton(scene, &object, root, "BackButton", {120, 110}, {-450, 600}, kPlate, Click::Negative);
  LabelOf(*parts.Text).SetText("\xE2\x86\x90");
  parts.Control->OnClick().Add(std::move(back));
  return parts;
}

// Makes one high-score row and binds its parts. The node hangs under the list container, while its
// scene object hangs under the given parent, so the two hierarchies differ here.
MavoHighscoreEntryView& Row(platform::Scene& scene, platform::GameObject& parent, tk::Node& container) {
  tk::Node& node = container.CreateChild("Row");
  node.Rect().SetSizeDelta({900, 96});
  // The list's layout group controls its children's heights, so this preferred height is what
  // keeps a row 96 high.
  node.Add<tk::LayoutElement>().SetPreferredHeight(96);
  AddImage(node, kPlate);
  platform::GameObject& object = SceneNode::Create(scene, &parent, node);
  auto& row = object.AddComponent<MavoHighscoreEntryView>();
  row.RankText = &AddLabel(AddNode(node, "Rank", {90, 90}, {-400, 0}), 44, kGold);
  tk::Node& picture = AddNode(node, "Picture", {80, 80}, {-310, 0});
  // The container gets a scene object of its own so that Fill and Empty can show or hide the whole
  // picture area, not only the image inside it.
  row.PlayerImageContainer = &SceneNode::Create(scene, &object, picture);
  row.PlayerImage = &AddImage(AddFill(picture, "Image"), tk::Color::White());
  row.NameText = &AddLabel(AddNode(node, "Name", {400, 90}, {-40, 0}), 42, tk::Color::White(), tk::TextAnchor::MiddleLeft);
  row.LevelText = &AddLabel(AddNode(node, "Level", {90, 90}, {210, 0}), 40, kSoft);
  row.PointsText = &AddLabel(AddNode(node, "Points", {190, 90}, {340, 0}), 42, tk::Color::White(), tk::TextAnchor::MiddleRight);
  // Long names stay on one line instead of wrapping in a row of fixed height.
  for (tk::Label* label : {row.RankText, row.NameText, row.LevelText, row.PointsText}) label->SetWordWrap(false);
  return row;
}
}  // namespace

// Tabs, reset times, help and the back button hang on the root rather than under the finished
// container, so they stay visible while the lists are loading. Rows are not made here: the view
// calls its row factory in Init.
HighscoresScreen BuildHighscoresScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent,
                                       std::function<void()> back) {
  HighscoresScreen screen;
  tk::Node& root = AddFill(screens, "Highscores");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  auto& view = object.AddComponent<MavoHighscoresView>();
  screen.View = &view;
  // An empty callback means a screen without a back button.
  if (back) Back(scene, object, root, back);

  // Same order as the view's tabs: daily, weekly, all-time. The keys serve both as translation
  // keys and as parts of the node names.
  const char* tabKeys[] = {"dailytab", "weeklytab", "alltimetab"};
  tk::Node& finished = AddFill(root, "Finished");
  platform::GameObject& finishedObject = SceneNode::Create(scene, &object, finished);
  view.FinishedLoadingContainer = &finishedObject;
  tk::Node& pages = AddNode(finished, "Pages", {960, 1000}, {0, -200});
  for (int tab = 0; tab < MavoHighscoresView::TabCount; ++tab) {
    const auto at = static_cast<std::size_t>(tab);
    // The tabs stand at x -320, 0 and 320; with a width of 300 that leaves gaps of 20.
    ButtonParts button = AddButton(scene, &object, root, std::string("Tab") + tabKeys[tab], {300, 110},
                                   {-320.0f + 320.0f * static_cast<float>(tab), 470}, kTab);
    button.Text->TranslatableTextRef->TranslationKey = tabKeys[tab];
    // The index is captured by value because the loop variable changes and is gone by the time of
    // the click.
    button.Control->OnClick().Add([&view, tab] { view.SelectTab(tab); });
    view.TabButtons[at] = button.Node;
    screen.Buttons[std::string("Tab") + tabKeys[tab]] = button.Node;
    tk::Node& edge = AddNode(*button.Node, "Edge", {300, 12}, {0, -58});
    AddImage(edge, kEdge).SetRaycastTarget(false);
    view.TabEdges[at] = &SceneNode::Create(scene, button.Object, edge);

    // The three pages fill the same area, each with its own background. SelectTab chooses between
    // them by sibling order, which is why they are siblings under one node.
    tk::Node& page = AddFill(pages, std::string("Page") + tabKeys[tab]);
    AddImage(page, kBackground);
    view.PageContainers[at] = &SceneNode::Create(scene, &finishedObject, page);
    // The rows scroll: a tab holds as many as the competition keeps.
    tk::Node& scroll = AddNode(page, "Scroll", {920, 960}, {0, 0});
    scroll.Add<tk::RectMask>();
    tk::Node& list = scroll.CreateChild("Entries");
    // Anchored to the top edge and stretched across the width, with the pivot at the top, so the
    // list grows downwards from the first row as its height changes.
    list.Rect().SetAnchors({0, 1}, {1, 1});
    list.Rect().SetPivot({0.5f, 1});
    list.Rect().SetSizeDelta({0, 960});
    auto& layout = list.Add<tk::VerticalLayoutGroup>();
    layout.SetSpacing(10);
    layout.SetChildControl(true, true);
    layout.SetChildForceExpand(true, false);
    // The content height follows the rows: 9 rows need 9 * 96 + 8 * 10 = 944 and fit the 960
    // window, 10 rows need 1050 and have to scroll.
    list.Add<tk::ContentSizeFitter>().SetVerticalFit(tk::ContentSizeFitter::Fit::PreferredSize);
    auto& scrolling = scroll.Add<tk::ScrollView>();
    scrolling.SetContent(list.Ref());
    scrolling.SetHorizontal(false);
    view.EntryContainers[at] = &list;
  }
  view.DailyHighScoreTranslateText = &AddLabel(AddNode(root, "DailyReset", {920, 50}, {0, 385}), 38, kSoft);
  view.WeeklyHighScoreTranslateText = &AddLabel(AddNode(root, "WeeklyReset", {920, 50}, {0, 335}), 38, kSoft);
  // The factory outlives this function, so it keeps a copy of the pointer to the screen's object.
  platform::GameObject* rowsParent = &object;
  view.MavoHighscoreEntryViewTemplate = [&scene, rowsParent](tk::Node& container) -> MavoHighscoreEntryView& {
    return Row(scene, *rowsParent, container);
  };

  tk::Node& loading = AddNode(root, "Loading", {400, 120});
  AddTranslatedLabel(scene, &object, loading, "Text", {400, 120}, {}, 56, kSoft).TranslatableTextRef->TranslationKey = "loading";
  view.LoadingIcon = &SceneNode::Create(scene, &object, loading);

  ButtonParts help = AddButton(scene, &object, root, "HelpButton", {110, 110}, {450, 600}, kPlate);
  LabelOf(*help.Text).SetText("?");
  help.Control->OnClick().Add([&view] { view.OpenHelpPopup(); });
  screen.Buttons["HelpButton"] = help.Node;
  tk::Node& panel = AddNode(root, "HelpPopup", {900, 500});
  AddImage(panel, kPanel);
  platform::GameObject& panelObject = SceneNode::Create(scene, &object, panel);
  // Closed until the help button opens it.
  panelObject.SetActive(false);
  view.HelpPopup = &panelObject;
  auto& helpView = panelObject.AddComponent<HighScoreHelpPopupView>();
  screen.Help = &helpView;
  tk::Node& line = AddNode(panel, "Line", {800, 120}, {0, 60});
  auto& lineLayout = line.Add<tk::HorizontalLayoutGroup>();
  lineLayout.SetSpacing(20);
  const char* parts[] = {"+", "tournament", "="};
  for (const char* part : parts) {
    tk::Node& element = line.CreateChild(part);
    element.Add<tk::LayoutElement>().SetPreferredWidth(240);
    AddLabel(element, 48, kPanelText).SetText(part);
    // Stored in left-to-right order, which UpdateRTLObjects restores or reverses.
    helpView.ScoreElements.push_back(&element);
  }
  // The scene parent is the panel, so the button appears and disappears with it.
  ButtonParts close = AddButton(scene, &panelObject, panel, "CloseHelpButton", {300, 110}, {0, -160}, kTab);
  close.Text->TranslatableTextRef->TranslationKey = "ok";
  close.Control->OnClick().Add([&view] { view.CloseHelpPopup(); });
  object.SetActive(false);  // shown by the menu
  return screen;
}

// Binds the statistics view: three columns of totals above a list of history rows. Init and the
// data come later, from outside.
GameStatsScreen BuildGameStatsScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent,
                                     std::function<void()> back) {
  GameStatsScreen screen;
  tk::Node& root = AddFill(screens, "GameStats");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  auto& view = object.AddComponent<MavoGameStatsView>();
  screen.View = &view;
  if (back) Back(scene, object, root, back);
  tk::Node& loading = AddNode(root, "Loading", {400, 120});
  AddTranslatedLabel(scene, &object, loading, "Text", {400, 120}, {}, 56, kSoft).TranslatableTextRef->TranslationKey = "loading";
  view.LoadingContainer = &SceneNode::Create(scene, &object, loading);
  tk::Node& finished = AddFill(root, "Finished");
  platform::GameObject& finishedObject = SceneNode::Create(scene, &object, finished);
  view.FinishedLoadingContainer = &finishedObject;
  const char* rows[] = {"gamesplayed", "gameswon"};
  // Captions for the view's column order. Column 0, the sum of all games, gets a symbol set
  // directly below, so its entry here only names the node.
  const char* columns[] = {"tournament", "playonline", "practice"};
  for (int c = 0; c < 3; ++c) {
    TranslateText& heading = AddTranslatedLabel(scene, &finishedObject, finished, std::string("Column") + columns[c],
                                                {260, 90}, {-110.0f + 250.0f * static_cast<float>(c), 420}, 40, kSoft);
    heading.TranslatableTextRef->TranslationKey = c == 0 ? "" : columns[c];
    if (c == 0) LabelOf(heading).SetText("\xE2\x88\x91");
  }
  for (int r = 0; r < 2; ++r) {
    // The two value rows stand at y 300 and 160.
    const float y = 300.0f - 140.0f * static_cast<float>(r);
    AddTranslatedLabel(scene, &finishedObject, finished, std::string("Row") + rows[r], {300, 100}, {-380, y}, 40, tk::Color::White())
        .TranslatableTextRef->TranslationKey = rows[r];
    for (int c = 0; c < 3; ++c) {
      tk::Label& value = AddLabel(AddNode(finished, std::string(rows[r]) + std::to_string(c), {240, 100},
                                          {-110.0f + 250.0f * static_cast<float>(c), y}),
                                  56, kGold);
      // Only these two labels of a column are bound. Score and XP stay null, and FillGameStats
      // skips them.
      if (r == 0) view.Columns[static_cast<std::size_t>(c)].GamesPlayed = &value;
      else view.Columns[static_cast<std::size_t>(c)].GamesWon = &value;
    }
  }
  // The last ten games, newest at the top.
  for (std::size_t i = 0; i < 10; ++i) {
    // A step of 84 for rows 80 high leaves a gap of 4; the rows run from y 20 down to -736.
    const float y = 20.0f - 84.0f * static_cast<float>(i);
    tk::Node& row = AddNode(finished, "History" + std::to_string(i), {1000, 80}, {0, y});
    // Alternating opacity separates neighbouring rows.
    AddImage(row, tk::Color::FromBytes(255, 255, 255, i % 2 == 0 ? 24 : 12));
    MavoGameStatsView::HistoryRow made;
    made.Object = &SceneNode::Create(scene, &finishedObject, row);
    made.Time = &AddLabel(AddNode(row, "Time", {300, 80}, {-340, 0}), 30, kSoft);
    made.Players = &AddLabel(AddNode(row, "Players", {440, 80}, {40, 0}), 30, tk::Color::White());
    made.Result = &AddLabel(AddNode(row, "Result", {200, 80}, {390, 0}), 34, kGold);
    // Hidden until UpdateGameHistoryDataEntries finds a game for the row, so no blank stripes show
    // before that.
    made.Object->SetActive(false);
    // Appended from top to bottom, as the view puts the newest game into the first entry. Ten rows
    // are also the upper limit: an Init that asks for more still uses ten.
    view.HistoryRows.push_back(made);
  }
  object.SetActive(false);  // shown by the menu
  return screen;
}
