/*
 * Builds the scene objects for the end of a round and of a game in code and wires them to the game
 * view. BuildRoundOverScene is the entry point: it decorates the seats, adds the running counter,
 * fills the game-over screen, and then creates the two result popups and the star effects on
 * canvases of their own. The links between popups, stars and view are set last, once all of them
 * exist. The builders hand out plain pointers to nodes and components, so those objects have to
 * live as long as the view and the popups that use them.
 */
#include "table/results/RoundOverPrefabs.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "table/results/MavoEndGameEntryView.h"
#include "table/results/MavoGameOverPopupView.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/results/StarParticlesView.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/MavoGameView2D.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;
using namespace ui_factory;

namespace {

// Colours shared by the builders below. A fourth byte is the opacity: 220 of 255 leaves the
// counter's background about 86 percent opaque, and 235 leaves the ranked panel about 92 percent.
struct Palette {
  static constexpr tk::Color Panel = tk::Color::FromBytes(250, 246, 238);
  static constexpr tk::Color Title = tk::Color::FromBytes(36, 52, 90);
  static constexpr tk::Color Gold = tk::Color::FromBytes(240, 190, 40);
  static constexpr tk::Color Bubble = tk::Color::FromBytes(213, 94, 0);
  static constexpr tk::Color Confirm = tk::Color::FromBytes(46, 160, 90);
  static constexpr tk::Color Neutral = tk::Color::FromBytes(0, 114, 178);
  static constexpr tk::Color Exit = tk::Color::FromBytes(120, 126, 140);
  static constexpr tk::Color Counter = tk::Color::FromBytes(30, 34, 44, 220);
  static constexpr tk::Color Ranked = tk::Color::FromBytes(30, 34, 44, 235);
};

constexpr int kStarsOrder = 4;  // above the table's layer, under every popup

// Puts the label on a new child node of its own and returns the label, so a caller can go on to
// set its style or store its address.
tk::Label& Text(tk::Node& parent, const std::string& name, tk::Vec2 size, tk::Vec2 place, float fontSize, tk::Color color,
                tk::TextAnchor alignment = tk::TextAnchor::MiddleCenter) {
  return AddLabel(AddNode(parent, name, size, place), fontSize, color, alignment);
}

TranslateText& Translated(platform::Scene& scene, platform::GameObject& object, tk::Node& parent, const std::string& name,
                          tk::Vec2 size, tk::Vec2 place, float fontSize, tk::Color color, const std::string& key) {
  TranslateText& text = AddTranslatedLabel(scene, &object, parent, name, size, place, fontSize, color);
  // The key given here is just the starting text. A view may replace it later, as
  // MavoWinLosePopupView does when it switches the title between "youwin" and "xwon".
  text.TranslatableTextProp().SetKey(key, true);
  return text;
}

// Dereferences the lookup, so it is meant for texts that have a scene node, such as those made by
// Translated.
tk::Node& NodeOf(TranslateText& text) { return *SceneNode::Of(text.Object()); }

// A short pop: from a smaller size to the full one.
std::shared_ptr<tk::AnimatorController> PopController(const std::string& trigger) {
  auto controller = std::make_shared<tk::AnimatorController>();
  controller->DefaultState = "Idle";
  // Grows from 0.6 to 1.08 of the size in 0.2 seconds, then settles at 1 by 0.3. The last key has
  // to be 1, or the panel would rest at another size.
  controller->States = {{"Idle", 0, false, "", {}, {}},
                        {"Open", 0.3f, false, "", {{"", tk::AnimatedProperty::Scale, {{0, 0.6f}, {0.2f, 1.08f}, {0.3f, 1}}}}, {}}};
  // Nothing leads back to Idle, so a second opening finds the controller in Open. A transition
  // with Idle as its source would not match then.
  controller->Transitions = {{"", trigger, "Open"}};
  return controller;
}

// Adds the win banner, the lost-points bubble and the score particles to one seat and stores them
// in its view. All three start hidden, and it is for the seat view to show them.
void BuildSeatObjects(tk::Node& seatNode, MavoGameSeatView& seat) {
  tk::Node& banner = AddNode(seatNode, "WinBanner", {300, 70}, {0, 135});
  AddImage(banner, Palette::Gold).SetRaycastTarget(false);
  Text(banner, "Label", {300, 70}, {}, 40, Palette::Title).SetText("\u2605");
  banner.SetActive(false);
  seat.WinBannerContainer = &banner;

  tk::Node& bubble = AddNode(seatNode, "LosePointsBubble", {170, 110}, {0, 150});
  AddImage(bubble, Palette::Bubble).SetRaycastTarget(false);
  auto controller = std::make_shared<tk::AnimatorController>();
  // The growth is the default state and needs no trigger; only the shrinking waits for "close".
  // Close ends at scale 0 but leaves the node active, so switching the bubble off is a separate
  // step.
  controller->DefaultState = "Open";
  controller->States = {{"Open", 0.2f, false, "", {{"", tk::AnimatedProperty::Scale, {{0, 0.5f}, {0.2f, 1}}}}, {}},
                        {"Close", 0.25f, false, "", {{"", tk::AnimatedProperty::Scale, {{0, 1}, {0.25f, 0}}}}, {}}};
  controller->Transitions = {{"", "close", "Close"}};
  bubble.Add<tk::Animator>().SetController(controller);
  bubble.SetActive(false);
  seat.LosePointsBubble = &bubble;
  seat.LosePointsBubbleAnimator = bubble.Get<tk::Animator>();
  seat.LosePointsText = &Text(bubble, "Points", {170, 110}, {}, 56, tk::Color::White());
  seat.LosePointsText->SetFontStyle(tk::Label::FontStyle::Bold);

  // Sits at the same spot as the bubble, so the particles start where the lost points were shown.
  tk::Node& particles = AddNode(seatNode, "ScoreToCenterParticles", {60, 60}, {0, 150});
  AddImage(particles, Palette::Gold).SetRaycastTarget(false);
  particles.SetActive(false);
  seat.ScoreToCenterParticleSystemContainer = &particles;
}

// Fills the game-over screen with titles and buttons. The click handlers capture the view by
// reference, so it must outlive the buttons. The returned control is the next-round button, which
// gets no handler here; whoever receives it has to attach one.
tk::Button* BuildScreenObjects(platform::Scene& scene, platform::GameObject& viewObject, tk::Node& screen,
                               MavoGameView2D& view) {
  // The three titles share one place and overlap, so the view has to show no more than one at a
  // time.
  view.RoundOverTitleText = &NodeOf(Translated(scene, viewObject, screen, "RoundOverTitle", {900, 100}, {0, 545}, 76,
                                        Palette::Gold, "roundover"));
  view.GameOverTitleText = &NodeOf(Translated(scene, viewObject, screen, "GameOverTitle", {900, 100}, {0, 545}, 76,
                                       Palette::Gold, "gameover"));
  view.AITournamentOverTitleText = &NodeOf(Translated(scene, viewObject, screen, "TournamentOverTitle", {900, 100}, {0, 545},
                                               76, Palette::Gold, "tournamentover"));
  view.RoundNumberText = &Translated(scene, viewObject, screen, "RoundNumber", {600, 60}, {0, 470}, 46, tk::Color::White(), "roundx");

  tk::Node& buttons = AddNode(screen, "BottomButtons", {1000, 140}, {0, -550});
  // Rematch, PlayAgain and NextRound all take the left slot at x = -230, so one of them at most
  // should be visible. BackToMenu has the right slot at 230. Each button is 400 wide, which leaves
  // a gap of 60 between the slots.
  tk::Node& withRematch = AddNode(buttons, "WithRematch", {1000, 140});
  tk::Node& withoutRematch = AddNode(buttons, "WithoutRematch", {1000, 140});
  view.BottomButtonsContainerWithRematch = &withRematch;
  view.BottomButtonsContainerWithoutRematch = &withoutRematch;
  ButtonParts rematch = AddButton(scene, &viewObject, withRematch, "Rematch", {400, 130}, {-230, 0}, Palette::Confirm,
                                  ISoundPlayer::ButtonClickType::Positive);
  rematch.Text->TranslatableTextProp().SetKey("rematch", true);
  rematch.Control->OnClick().Add([&view] { view.PlayAgainHandle(true); });
  view.BottomButtonsWithRematchRematchButton = rematch.Util;
  ButtonParts playAgain = AddButton(scene, &viewObject, withoutRematch, "PlayAgain", {400, 130}, {-230, 0},
                                    Palette::Confirm, ISoundPlayer::ButtonClickType::Positive);
  playAgain.Text->TranslatableTextProp().SetKey("playagain", true);
  playAgain.Control->OnClick().Add([&view] { view.GameOverPlayAgainInvoke(); });
  view.BottomButtonsWithoutRematchPlayAgainButton = playAgain.Util;
  // This button and BackToMenu hang directly under the bottom row, so hiding either rematch
  // container does not hide them.
  ButtonParts next = AddButton(scene, &viewObject, buttons, "NextRound", {400, 130}, {-230, 0}, Palette::Neutral,
                               ISoundPlayer::ButtonClickType::Positive);
  next.Text->TranslatableTextProp().SetKey("nextround", true);
  view.NextRoundButton = next.Node;
  ButtonParts back = AddButton(scene, &viewObject, buttons, "BackToMenu", {400, 130}, {230, 0}, Palette::Exit,
                               ISoundPlayer::ButtonClickType::Negative);
  back.Text->TranslatableTextProp().SetKey("backtomenu", true);
  back.Control->OnClick().Add([&view] { view.BackToMenu(); });
  view.BackToMenuButton = back.Node;
  // The countdown belongs to the end of a round: it shows with the round-over title.
  tk::Node& roundTitle = *view.RoundOverTitleText;
  // The offset undoes the title's own height on the screen: 545 + (-440 - 545) = -440, just above
  // the bottom buttons. If the title is moved, the 545 here has to change with it.
  view.NextRoundTranslateText = &Translated(scene, viewObject, roundTitle, "NextRoundIn", {800, 60}, {0, -440 - 545}, 44,
                                            tk::Color::White(), "nextroundin");
  return next.Control;
}

// Builds the popup with both of its layouts and the animator that drives the tally. It lives
// inside the game-over screen and has no canvas of its own, unlike the win and high-score popups.
MavoGameOverPopupView& BuildGameOverPopup(platform::Scene& scene, platform::GameObject& viewObject, tk::Node& screen) {
  tk::Node& panel = AddNode(screen, "GameOverPopup", {920, 820}, {0, 10});
  platform::GameObject& object = SceneNode::Create(scene, &viewObject, panel);
  auto& popup = object.AddComponent<MavoGameOverPopupView>();
  AddImage(panel, Palette::Ranked).SetRaycastTarget(false);
  // Shown with the screen: a moment later the head-to-head tally moves on to include this game.
  auto controller = std::make_shared<tk::AnimatorController>();
  controller->DefaultState = "Shown";
  // Shown raises UpdatePlayerScores at 1.2 seconds, which sets the trigger leading to Tally; Tally
  // raises the finishing event 0.5 seconds later. The new score is thus written about 1.7 seconds
  // after the popup appears. The event names must match the strings compared in the handler below.
  controller->States = {
      {"Shown", 1.2f, false, "", {{"", tk::AnimatedProperty::Scale, {{0, 0.9f}, {0.25f, 1}}}}, {{1.2f, "UpdatePlayerScores"}}},
      {"Tally", 0.5f, false, "", {{"PvP", tk::AnimatedProperty::Scale, {{0, 1}, {0.25f, 1.05f}, {0.5f, 1}}}},
       {{0.5f, "FinishedUpdatePlayerScoresAnimation"}}}};
  // Leaves from Shown alone, so a trigger that arrives during Tally does not start it again.
  controller->Transitions = {{"Shown", "updatePlayerScores", "Tally"}};
  popup.GameOverPopupAnimator = &panel.Add<tk::Animator>();
  popup.GameOverPopupAnimator->SetController(controller);
  popup.GameOverPopupAnimator->OnEvent().Add([&popup](const std::string& name) {
    if (name == "UpdatePlayerScores") popup.UpdatePlayerScores();
    if (name == "FinishedUpdatePlayerScoresAnimation") popup.FinishedUpdatePlayerScoresAnimation();
  });

  tk::Node& ranked = AddNode(panel, "NonPvP", {900, 800});
  popup.NonPvPContainer = &ranked;
  for (int i = 0; i < 4; ++i) {
    // The rows stand at y = 280, 95, -90 and -275. A step of 185 for a height of 170 leaves 15
    // between them.
    tk::Node& row = AddNode(ranked, "Entry" + std::to_string(i), {880, 170}, {0, 280 - 185.0f * i});
    // Each row has an object of its own under the popup's, because FillRanked switches whole rows
    // on and off through it.
    platform::GameObject& rowObject = SceneNode::Create(scene, &object, row);
    auto& entry = rowObject.AddComponent<MavoEndGameEntryView>();
    // Invisible until updateGrayedBackground gives the row its shade.
    entry.BackgroundImage = &AddImage(row, tk::Color::Clear());
    entry.BackgroundImage->SetRaycastTarget(false);
    entry.EntryRankText = &Text(row, "Rank", {100, 150}, {-380, 0}, 60, Palette::Gold);
    entry.EntryNameText = &Text(row, "Name", {480, 150}, {-60, 0}, 50, tk::Color::White());
    entry.EntryScoreText = &Text(row, "Score", {240, 150}, {310, 0}, 56, tk::Color::White());
    entry.EntryScoreText->SetFontStyle(tk::Label::FontStyle::Bold);
    // The order of insertion is the rank order: FillRanked puts client i into entry i.
    popup.EndGameEntryViews.push_back(&entry);
  }

  // The Tally state's scale track refers to this node by the name "PvP", so the two have to be
  // renamed together.
  tk::Node& pvp = AddNode(panel, "PvP", {900, 800});
  popup.PvPContainer = &pvp;
  // Hidden until Fill picks the layout.
  pvp.SetActive(false);
  // Holds the addresses of the popup's fields, so a single loop can build both columns and store
  // each part in the right place.
  struct Side {
    const char* name;
    float x;
    tk::Image** image;
    tk::Label** nameText;
    tk::Label** points;
    tk::Label** tally;
    tk::Node** particles;
  };
  // Columns 420 wide centred at -220 and 220 leave 20 between them.
  const Side sides[] = {{"Player", -220, &popup.PlayerImage, &popup.PlayerNameText, &popup.PlayerGamePointsText,
                         &popup.PlayerPvPScore, &popup.PlayerScoreParticleSystem},
                        {"Opponent", 220, &popup.OpponentImage, &popup.OpponentNameText, &popup.OpponentGamePointsText,
                         &popup.OpponentPvPScore, &popup.OpponentScoreParticleSystem}};
  for (const Side& side : sides) {
    tk::Node& column = AddNode(pvp, side.name, {420, 780}, {side.x, 0});
    *side.image = &AddImage(AddNode(column, "Image", {220, 220}, {0, 250}), Palette::Neutral);
    *side.nameText = &Text(column, "Name", {420, 80}, {0, 90}, 48, tk::Color::White());
    *side.points = &Text(column, "GamePoints", {420, 80}, {0, -10}, 52, Palette::Gold);
    *side.tally = &Text(column, "PvPScore", {420, 160}, {0, -200}, 120, tk::Color::White());
    // Lies over the tally number at the same position, translucent so that the number can still be
    // read. FinishedUpdatePlayerScoresAnimation shows it on the winner's side.
    tk::Node& particles = AddNode(column, "ScoreParticles", {260, 200}, {0, -200});
    AddImage(particles, tk::Color::FromBytes(240, 190, 40, 90)).SetRaycastTarget(false);
    particles.SetActive(false);
    *side.particles = &particles;
  }
  return popup;
}

// Creates a popup's canvas on the popup sorting layer together with its scene object, and returns
// the canvas node through root. The object has no parent and starts inactive, so the popup stays
// out of sight until it is opened.
platform::GameObject& PopupRoot(platform::Scene& scene, tk::Stage& stage, const char* name, tk::Node*& root) {
  root = &stage.CreateCanvas(name, BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, nullptr, *root);
  object.SetActive(false);
  return object;
}

// Builds the popup that MavoWinLosePopupView fills. Its delays are not set here and keep the
// defaults from the class.
MavoWinLosePopupView& BuildWinLosePopup(platform::Scene& scene, tk::Stage& stage) {
  tk::Node* root = nullptr;
  platform::GameObject& object = PopupRoot(scene, stage, "WinLosePopup", root);
  auto& popup = object.AddComponent<MavoWinLosePopupView>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root->Get<tk::Canvas>();
  tk::Node& panel = AddNode(*root, "Panel", {820, 560});
  AddImage(panel, Palette::Panel).SetRaycastTarget(false);
  popup.AnimatorController = &panel.Add<tk::Animator>();
  // The trigger name has to be the one OpenAnimation sets, or the panel opens without its pop.
  popup.AnimatorController->SetController(PopController("openPopup"));
  popup.TitleText = &Translated(scene, object, panel, "Title", {760, 130}, {0, 170}, 70, Palette::Title, "youwin");
  // This picture and the cup overlap in the middle of the panel. Activate hides both and then just
  // one is shown, depending on the path.
  tk::Node& plain = AddNode(panel, "NonTournament", {300, 200}, {0, -40});
  AddImage(plain, Palette::Neutral).SetRaycastTarget(false);
  popup.NonTournamentContainer = &plain;
  tk::Node& cup = AddNode(panel, "TournamentCup", {220, 260}, {0, -60});
  AddImage(cup, Palette::Gold).SetRaycastTarget(false);
  popup.TournamentContainer = &cup;
  tk::Node& decoration = AddNode(panel, "WinDecoration", {760, 60}, {0, -230});
  AddImage(decoration, Palette::Gold).SetRaycastTarget(false);
  // Shown for a win on either path and hidden for a loss.
  popup.WinContainer = &decoration;
  return popup;
}

// The title is fixed here, while the number stays empty until Activate writes it. This panel gets
// no animator, so it appears without a pop.
MavoHighScorePopupView& BuildHighScorePopup(platform::Scene& scene, tk::Stage& stage) {
  tk::Node* root = nullptr;
  platform::GameObject& object = PopupRoot(scene, stage, "HighScorePopup", root);
  auto& popup = object.AddComponent<MavoHighScorePopupView>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root->Get<tk::Canvas>();
  tk::Node& panel = AddNode(*root, "Panel", {820, 460});
  AddImage(panel, Palette::Panel).SetRaycastTarget(false);
  Translated(scene, object, panel, "Title", {760, 120}, {0, 120}, 66, Palette::Title, "newhighscore");
  popup.HighScoreText = &Text(panel, "HighScore", {760, 160}, {0, -60}, 120, Palette::Gold);
  popup.HighScoreText->SetFontStyle(tk::Label::FontStyle::Bold);
  return popup;
}

StarParticlesView& BuildStars(platform::Scene& scene, tk::Stage& stage) {
  // The effects have their own canvas, at an order below the popups, so stars launched while a
  // popup is open do not cover it.
  tk::Node& root = stage.CreateCanvas("StarParticles", kStarsOrder);
  auto& stars = scene.CreateObject("StarParticles").AddComponent<StarParticlesView>();
  // Pairs each effect's look with the field of the stars view that is to receive its node.
  struct Effect {
    const char* name;
    tk::Color color;
    float spread;
    tk::Node** field;
  };
  const Effect effects[] = {{"RegularStarExplosion", tk::Color::White(), 380, &stars.RegularStarExplosion},
                            {"ColorfulStarExplosion", tk::Color::FromBytes(86, 180, 233), 420, &stars.ColorfulStarExplosion},
                            {"TournamentStars", Palette::Gold, 460, &stars.TournamentStarsContainer},
                            {"Confetti", tk::Color::FromBytes(204, 121, 167), 500, &stars.ConfettiContainer}};
  for (const Effect& effect : effects) {
    tk::Node& node = AddFill(root, effect.name);
    // A fixed ring of sparks: the effect's look, the same on every run.
    for (int i = 0; i < 12; ++i) {
      // 0.5236 radians is 30 degrees, so twelve sparks go once round the circle.
      const float angle = 0.5236f * static_cast<float>(i);
      // Every second spark is drawn in to 0.7 of the spread, which gives the ring a star shape.
      // For a spread of 380, spark 0 lies at (380, 120) and spark 3, with a reach of 266, at about
      // (0, 386).
      const float reach = effect.spread * (i % 2 == 0 ? 1.0f : 0.7f);
      tk::Node& spark = AddNode(node, "Spark" + std::to_string(i), {36, 36},
                                {reach * std::cos(angle), 120 + reach * std::sin(angle)});
      AddImage(spark, effect.color).SetRaycastTarget(false);
    }
    // Hidden once its sparks are in place, until the stars view turns the effect on.
    node.SetActive(false);
    *effect.field = &node;
  }
  return stars;
}

}  // namespace

// Expects the view's WideScreenSeats and CompetitionMasterRef to be set already, since both are
// read here once.
RoundOverParts BuildRoundOverScene(platform::Scene& scene, tk::Stage& stage, platform::GameObject& viewObject,
                                   tk::Node& canvas, tk::Node& gameOverScreen, MavoGameView2D& view,
                                   const std::vector<tk::Node*>& seatNodes) {
  // Seat nodes and seat views are paired by index. The shorter list sets the end, and a pair with
  // either half missing is skipped.
  for (std::size_t s = 0; s < seatNodes.size() && s < view.WideScreenSeats.size(); ++s)
    if (seatNodes[s] && view.WideScreenSeats[s]) BuildSeatObjects(*seatNodes[s], *view.WideScreenSeats[s]);

  tk::Node& counter = AddNode(canvas, "RoundOverScore", {320, 170}, {0, 80});
  AddImage(counter, Palette::Counter).SetRaycastTarget(false);
  view.RoundOverScoreText = &Text(counter, "Score", {320, 170}, {}, 96, Palette::Gold);
  view.RoundOverScoreText->SetFontStyle(tk::Label::FontStyle::Bold);
  // Built hidden; the view gets both the container and the label, to show the one and write the
  // other.
  counter.SetActive(false);
  // Under the game-over screen: the counter stays up after the round, the standings go over it.
  if (gameOverScreen.Parent() == &canvas) counter.SetSiblingIndex(gameOverScreen.SiblingIndex());
  view.RoundOverScoreContainer = &counter;

  RoundOverParts parts;
  // Builds the screen's titles and buttons first, so the popup added next comes after them among
  // the screen's children.
  parts.NextRound = BuildScreenObjects(scene, viewObject, gameOverScreen, view);
  parts.GameOver = &BuildGameOverPopup(scene, viewObject, gameOverScreen);
  parts.WinLose = &BuildWinLosePopup(scene, stage);
  parts.HighScore = &BuildHighScorePopup(scene, stage);
  parts.Stars = &BuildStars(scene, stage);
  // Both popups share one stars view, and the game view gets the same one below, so an effect
  // started by any of them plays on the same nodes.
  parts.WinLose->StarParticlesViewRef = parts.Stars;
  parts.HighScore->StarParticlesViewRef = parts.Stars;
  // Copies the pointer as it is now; a later change in the view would not reach the popup.
  parts.GameOver->CompetitionMasterRef = view.CompetitionMasterRef;
  view.MavoWinLosePopupViewRef = parts.WinLose;
  view.MavoHighScorePopupViewRef = parts.HighScore;
  view.MavoGameOverPopupViewRef = parts.GameOver;
  view.StarParticlesViewRef = parts.Stars;
  return parts;
}
