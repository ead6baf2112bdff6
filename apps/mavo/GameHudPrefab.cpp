/*
 * Builds the display over the game table in code: seats, timer, menus, popups, waiting room, quick
 * chat and tutorial panels. BuildGameHud creates the nodes and stores pointers to them in the
 * fields of the game view, which shows and hides them during play. The order of building matters
 * where a later part takes an earlier one, as the round-over scene takes the seats. Button
 * callbacks hold weak references to their view, so a press after the view is gone does nothing.
 * Positions are offsets with y growing upwards.
 */
#include "GameHudPrefab.h"

#include <string>

#include "core/FormattableText.h"
#include "core/TranslateText.h"
#include "game/BaseGameData.h"
#include "game/MavoTutorialMain.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Weak.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "session/MavoChatMaster.h"
#include "table/chat/ChatContainerView.h"
#include "table/chat/MavoChatView.h"
#include "table/results/RoundOverPrefabs.h"
#include "table/tutorial/MavoTutorialMainView.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/MavoGameView2D.h"
#include "table/view2d/PrivateGameStartingView.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/screens/MenuPrefabs.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;
namespace f = ui_factory;

namespace {

using Screen = IBaseGameView2D::GameScreenName;
using Step = MavoTutorialMain::StepTypes;
using Click = ISoundPlayer::ButtonClickType;

namespace colours {
// Colours carry a meaning across the display: Go for moving on, Stop for leaving, skipping and
// muted marks, Neutral for plain choices, Hint for things to notice. A fourth byte below 255 lets
// the table show through.
const tk::Color Seat = tk::Color::FromBytes(0, 72, 120, 220);
const tk::Color Panel = tk::Color::FromBytes(28, 32, 44, 235);
const tk::Color Go = tk::Color::FromBytes(0, 158, 115);
const tk::Color Stop = tk::Color::FromBytes(213, 94, 0);
const tk::Color Neutral = tk::Color::FromBytes(0, 114, 178);
const tk::Color Hint = tk::Color::FromBytes(240, 228, 66);
}  // namespace colours

// Decoration never takes a touch meant for the table below it.
tk::Image& Plate(tk::Node& node, tk::Color color) {
  // Nodes that must catch touches, such as the menu background and the chat panel, call AddImage
  // directly instead of this helper.
  tk::Image& image = f::AddImage(node, color);
  image.SetRaycastTarget(false);
  return image;
}

// Sets the text as given, without a translation key, and returns the label so that a caller can
// recolour it.
tk::Label& Text(tk::Node& parent, const char* name, tk::Vec2 size, tk::Vec2 place, float fontSize, const std::string& text) {
  tk::Label& label = f::AddLabel(f::AddNode(parent, name, size, place), fontSize, tk::Color::White());
  label.SetText(text);
  return label;
}

f::ButtonParts Button(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, const char* name,
                      tk::Vec2 size, tk::Vec2 place, tk::Color colour, const char* key, Click click,
                      std::function<void()> pressed) {
  // The key names a translated text, so the caption follows the language instead of being fixed
  // here.
  f::ButtonParts button = f::AddButton(scene, object, parent, name, size, place, colour, click);
  button.Text->TranslatableTextProp().SetKey(key, true);
  button.Control->OnClick().Add(std::move(pressed));
  return button;
}

// A seat: a name plate with the level and the running total, the turn ring behind it, the skip mark,
// the chat bubble and the muted mark.
MavoGameSeatView& BuildSeat(platform::Scene& scene, tk::Node& canvas, int index, tk::Vec2 place) {
  // The seat has two halves: a node under the canvas that is drawn, and a scene object that
  // carries the component. SeatObject ties them together.
  const std::string name = "Seat" + std::to_string(index);
  tk::Node& node = f::AddNode(canvas, name, {300, 120}, place);
  auto& seat = scene.CreateObject(name).AddComponent<MavoGameSeatView>();
  seat.SeatObject = &node;
  // The ring is 20 units wider and higher than the 300 by 120 seat, which leaves a rim of 10 units
  // visible around the plate.
  tk::Node& ring = f::AddNode(node, "TimerRing", {320, 140});
  tk::Image& fill = Plate(ring, colours::Go);
  // A filled image can be drawn in part, which lets the ring show a share of the turn time.
  fill.SetType(tk::Image::Type::Filled);
  seat.TimerHighlight = ring.Ref();
  Plate(f::AddFill(node, "Plate"), colours::Seat);
  seat.PlayerTurnStateImage = &Plate(f::AddNode(node, "Turn", {28, 28}, {-126, 36}), tk::Color::White());
  // One disc for every turn look: the seat's colours tell them apart.
  seat.InactiveTurnSprite = seat.ActiveTurnSprite = seat.SkipTurnSprite = tk::Sprite::WholeTexture(menu_art::Disc, 128, 128);
  seat.PlayerName = &f::AddLabel(f::AddNode(node, "Name", {240, 50}, {10, 22}), 36, tk::Color::White());
  seat.PlayerLevel = &f::AddLabel(f::AddNode(node, "Level", {60, 40}, {-118, -30}), 28, colours::Hint);
  seat.PlayerScoreContainer = &f::AddNode(node, "ScoreBox", {200, 44}, {20, -30});
  seat.PlayerScore = &f::AddLabel(f::AddFill(*seat.PlayerScoreContainer, "Score"), 32, tk::Color::White());
  // Centred 110 above the seat and 90 high, the bubble spans 65 to 155 and so clears the seat's
  // top edge at 60.
  tk::Node& bubble = f::AddNode(node, "ChatBubble", {280, 90}, {0, 110});
  Plate(bubble, tk::Color::White());
  seat.ChatBubbleText = &f::AddLabel(f::AddFill(bubble, "Text"), 30, tk::Color::FromBytes(20, 20, 20));
  seat.EmojiContainer = &Plate(f::AddNode(bubble, "Emoji", {70, 70}), tk::Color::White());
  // The text and the emoji are children of the bubble, so hiding it hides both.
  bubble.SetActive(false);
  seat.ChatBubbleContainer = bubble.Ref();
  seat.ChatDisabledIndicator = &f::AddNode(node, "Muted", {36, 36}, {130, 38});
  Plate(*seat.ChatDisabledIndicator, colours::Stop);
  seat.ChatDisabledIndicator->SetActive(false);
  // The whole seat starts hidden, so a place without a player shows nothing until the view turns
  // the seat on.
  node.SetActive(false);
  return seat;
}

// The tutorial's explanation panels: one per step that explains, each with its continue button where the
// step waits for one.
struct TutorialPanel {
  Step StepType;
  const char* Text;
  // Null for a step that waits for a card or a tap on the stack: no continue button is built and
  // the text stays centred.
  void (MavoTutorialMainView::*Pressed)();
};

// A step without a row gets no panel. The texts are shown literally, unlike the button captions,
// which are translation keys.
const TutorialPanel kTutorialPanels[] = {
    {Step::Welcome, "Welcome to Mavo!\nLet's play a practice game together.", &MavoTutorialMainView::StartTutorialPressed},
    {Step::PlayBlue4, "Match the top card by colour or number.\nFlick your blue 4 up to play it.", nullptr},
    {Step::PlayGreenPlus, "A Plus lets you play another card.\nFlick the green Plus.", nullptr},
    {Step::PlayGreen9, "Now add your green 9.", nullptr},
    {Step::ThisActionCardSkipsTheNextPlayer, "A Stop skips the next player.",
     &MavoTutorialMainView::SkipPlayerContinuePressed},
    {Step::PlayRedMavo, "A Mavo lets you play every card of its colour.\nFlick the red Mavo.", nullptr},
    {Step::PlayRedCard1, "Play your red cards one by one.", nullptr},
    {Step::Plus2Explanation1, "A TwoPlus makes the next player take two cards...",
     &MavoTutorialMainView::Plus2Explanation1NextPressed},
    {Step::Plus2Explanation2, "...unless they answer with a TwoPlus of their own.",
     &MavoTutorialMainView::Plus2Explanation2ContinuePressed},
    {Step::PlayTake6Cards, "You have no TwoPlus: tap the stack to take the cards.", nullptr},
    {Step::ExplainSwitchColor, "A SwitchColor joker picks the next colour.",
     &MavoTutorialMainView::ExplainSwitchColorPressed},
    {Step::MovePlayTheSuperMavo, "A SuperMavo starts a run in the current colour.\nFlick it.", nullptr},
    {Step::PlayYellowCard1, "Play all your yellow cards.", nullptr},
    {Step::ExplainSwitchDirection, "A SwitchDirection turns the direction of play around.",
     &MavoTutorialMainView::ExplainSwitchDirectionPressed},
    {Step::PlayTakeCard, "No card fits: tap the stack to take one.", nullptr},
    {Step::PlayKing, "A King beats everything. Flick it.", nullptr},
    {Step::PlayBlue8, "Your last card: the blue 8.", nullptr},
    {Step::WinnerExplanation, "You won! The winner scores the cards left in the other hands.",
     &MavoTutorialMainView::WinnerExplanationContinuePressed},
};

// The overlay has its own canvas, so its place above or below the display is set by
// kTutorialCanvasOrder and not by the order of building. The end-of-game node is only referenced
// here and must outlive the view.
MavoTutorialMainView& BuildTutorialOverlay(platform::Scene& scene, tk::Stage& stage, tk::Node& endOfGame) {
  tk::Node& canvas = stage.CreateCanvas("Tutorial", kTutorialCanvasOrder);
  platform::GameObject& object = SceneNode::Create(scene, nullptr, canvas);
  auto& view = object.AddComponent<MavoTutorialMainView>();
  view.EndOfGameCanvas = &endOfGame;
  // The box rests at its anchor (the overlay moves it aside and back to (0, 0)): between the board and
  // the local player's seat, so the table stays in sight.
  tk::Node& box = f::AddNode(canvas, "InGameTutorialPopup", {1000, 300}, {0, 0}, {0.5f, 0.36f});
  view.InGameTutorialPopup = &box;
  // The panel buttons take this weak reference instead of the view's address.
  platform::Weak<MavoTutorialMainView> self(&view);
  for (const TutorialPanel& panel : kTutorialPanels) {
    // The name uses the number of the step and not the row in the table, so reordering the rows
    // leaves the node names unchanged.
    const std::string name = "Step" + std::to_string(static_cast<int>(panel.StepType));
    // Every panel fills the same box, so the panels lie on top of each other and are meant to be
    // shown one at a time.
    tk::Node& node = f::AddFill(box, name);
    Plate(node, colours::Panel);
    // With a continue button the text moves up by 50 to make room for the button centred at -85.
    Text(node, "Text", {940, 200}, {0, panel.Pressed ? 50.0f : 0.0f}, 40, panel.Text);
    platform::GameObject& nodeObject = SceneNode::Create(scene, &object, node);
    nodeObject.SetActive(true);
    if (panel.Pressed) {
      // A local copy lets the lambda capture the member pointer itself, free of the loop's
      // reference to the row.
      const auto pressed = panel.Pressed;
      Button(scene, &nodeObject, node, "Continue", {300, 100}, {0, -85}, colours::Go, "ok", Click::Positive, [self, pressed] {
        if (MavoTutorialMainView* v = self.Get()) (v->*pressed)();
      });
    }
    // Each panel has its own skip button, so the tutorial can be left at every step that has a
    // panel. It spans 300 to 480 across, clear of the continue button, which ends at 150.
    Button(scene, &nodeObject, node, "Skip", {180, 70}, {390, -95}, colours::Stop, "cancel", Click::Negative, [self] {
      if (MavoTutorialMainView* v = self.Get()) v->SkipMainTutorial();
    });
    // The view finds the panel for a step through this list, so a panel that is not added here
    // could not be shown by its step.
    view.TutorialContainers.push_back({panel.StepType, &node});
  }
  return view;
}

}  // namespace

// The returned parts hold plain pointers to what was built here and do not own it. The references
// passed in are stored in the components as they are, so they must live as long as the display
// does.
GameHudParts BuildGameHud(platform::Scene& scene, tk::Stage& stage, const GameHudRefs& refs) {
  GameHudParts parts;
  tk::Node& canvas = stage.CreateCanvas("Hud", kHudCanvasOrder);
  platform::GameObject& object = SceneNode::Create(scene, nullptr, canvas);
  parts.Object = &object;
  MavoGameView2D& view = object.AddComponent<MavoGameView2D>();
  parts.View = &view;
  platform::Weak<MavoGameView2D> self(&view);
  // Turns a method of the view into a button callback. The weak reference is looked up at each
  // press, not once at building time, so a view destroyed in between is noticed.
  auto on = [self](void (MavoGameView2D::*action)()) {
    return [self, action] {
      if (MavoGameView2D* v = self.Get()) (v->*action)();
    };
  };
  view.NoInternetInGamePopup = refs.NoInternet;
  view.MavoTutorialMasterRef = refs.Tutorial;

  // Seats: bottom (the local player, above the hand), left, top, right (beside the other fans).
  const tk::Vec2 places[] = {{0, -470}, {-390, 430}, {0, 520}, {390, 430}};
  // The index fixes both the seat's place and its position in parts.Seats: 0 is the local player
  // at the bottom, then left, top and right. Later code relies on that order.
  for (int s = 0; s < 4; ++s) {
    MavoGameSeatView& seat = BuildSeat(scene, canvas, s, places[s]);
    seat.MavoTutorialMasterRef = refs.Tutorial;
    parts.Seats.push_back(&seat);
  }
  view.WideScreenSeats = parts.Seats;

  // The head-up display.
  view.TimerContainer = &f::AddNode(canvas, "Timer", {150, 150}, {400, -300});
  // The glow is 180 wide on a 150 wide timer, so it stands out by 15 on each side. As a child of
  // the timer it disappears with it.
  view.TimerRunningOutGlow = &f::AddNode(*view.TimerContainer, "Glow", {180, 180});
  Plate(*view.TimerRunningOutGlow, tk::Color::FromBytes(213, 94, 0, 140));
  Plate(*view.TimerContainer, tk::Color::FromBytes(0, 0, 0, 120));
  view.TimerText = &f::AddLabel(f::AddFill(*view.TimerContainer, "TimerText"), 84, tk::Color::White());
  view.TimerContainer->SetActive(false);
  // Only the node is kept, since the view has to show and hide this button; the press itself goes
  // through the callback.
  view.EndTurnButton = Button(scene, &object, canvas, "EndTurn", {240, 100}, {-380, -300}, colours::Go, "confirm",
                              Click::Positive, on(&MavoGameView2D::EndTurnClicked))
                           .Node;
  view.EndTurnButton->SetActive(false);
  view.TakeCardAnimationContainer = &f::AddNode(canvas, "TakeCardHint", {180, 60}, {-130, -90});
  Plate(*view.TakeCardAnimationContainer, colours::Hint);
  Text(*view.TakeCardAnimationContainer, "Arrow", {180, 60}, {}, 40, "^").SetColor(tk::Color::FromBytes(20, 20, 20));
  view.TakeCardAnimationContainer->SetActive(false);
  view.CurrentRoundText = &f::AddLabel(f::AddNode(canvas, "Round", {200, 60}, {420, 880}), 40, tk::Color::White());
  view.IllegalMoveImage = &f::AddNode(canvas, "IllegalMove", {220, 220}, {130, 60});
  Plate(*view.IllegalMoveImage, tk::Color::FromBytes(213, 94, 0, 110));
  view.IllegalMoveImage->SetActive(false);
  view.InvitationalGameTimerContainer = &f::AddNode(canvas, "InvitationalTimer", {300, 80}, {0, 380});
  view.InvitationalGameTimerContainer->SetActive(false);
  view.NotificationContainer = &f::AddNode(canvas, "Notification", {700, 90}, {0, -180});
  Plate(*view.NotificationContainer, colours::Panel);
  // The label gets no key yet, because the message depends on which move was refused.
  view.IllegalMoveNotificationTranslateText =
      &f::AddTranslatedLabel(scene, &object, *view.NotificationContainer, "Text", {680, 80}, {}, 36, tk::Color::White());
  view.NotificationContainer->SetActive(false);

  // The in-game menu: a button at the top left opens a panel with the sound switch and the leave button.
  view.BackgroundCloseMenuButton = &f::AddFill(canvas, "MenuBackground");
  // AddImage instead of Plate, because this layer must take touches: a tap beside the open menu
  // closes it and does not reach the table below.
  f::AddImage(*view.BackgroundCloseMenuButton, tk::Color::FromBytes(0, 0, 0, 90));
  view.BackgroundCloseMenuButton->Add<tk::Button>().OnClick().Add([self] {
    if (MavoGameView2D* v = self.Get()) v->SetMenuOpen(false);
  });
  // Hidden together with the menu panel at the start; left active, it would catch the touches
  // meant for the table.
  view.BackgroundCloseMenuButton->SetActive(false);
  view.OpenMenuButton = Button(scene, &object, canvas, "OpenMenu", {170, 100}, {-430, 870}, colours::Neutral, "back",
                               Click::Neutral, on(&MavoGameView2D::MenuButtonPressed))
                            .Node;
  view.MenuPanel = &f::AddNode(canvas, "MenuPanel", {620, 420}, {-200, 560});
  Plate(*view.MenuPanel, colours::Panel);
  // The panel's object is a child of the display's object, and the two buttons below are attached
  // to it.
  platform::GameObject& menuObject = SceneNode::Create(scene, &object, *view.MenuPanel);
  menuObject.SetActive(true);
  f::ButtonParts sound = Button(scene, &menuObject, *view.MenuPanel, "Sound", {520, 120}, {0, 90}, colours::Neutral,
                                "sound", Click::Neutral, on(&MavoGameView2D::SoundPressed));
  // The label is kept so that the caption can follow the sound setting.
  view.SoundButtonText = sound.Text;
  Button(scene, &menuObject, *view.MenuPanel, "Leave", {520, 120}, {0, -90}, colours::Stop, "leavegame", Click::Negative,
         on(&MavoGameView2D::LeaveHandle));
  view.MenuPanel->SetActive(false);

  // The waiting and loading popup, shared by the screens before the first card.
  tk::Node& popup = f::AddNode(canvas, "WaitingPopup", {900, 560}, {0, 60});
  Plate(popup, colours::Panel);
  platform::GameObject& popupObject = SceneNode::Create(scene, &object, popup);
  // Six screens point at one popup node. Code that changes screens must allow for the old and the
  // new one sharing a node, or hiding the old screen would also hide the new one.
  for (Screen screen : {Screen::InitializingGame, Screen::ResumingGame, Screen::SlaveWaitingForPlayers,
                        Screen::SinglePlayerGame, Screen::MasterWaitingForPlayersWithStart,
                        Screen::MasterWaitingForPlayersWithoutStart})
    view.GameScreens.push_back({screen, &popup});
  view.PopupTitleText = &f::AddTranslatedLabel(scene, &popupObject, popup, "Title", {860, 120}, {0, 170}, 52, tk::Color::White());
  view.PopupContentText = &f::AddTranslatedLabel(scene, &popupObject, popup, "Body", {860, 160}, {0, 20}, 38, tk::Color::White());
  f::ButtonParts start = Button(scene, &popupObject, popup, "Start", {320, 120}, {-190, -190}, colours::Go, "ok",
                                Click::Positive, on(&MavoGameView2D::SendStartGameEvent));
  // The same button goes to the view and to the returned parts, so the caller can reach it too.
  view.StartGameButton = parts.StartGameButton = start.Util;
  view.LeaveGameButton = Button(scene, &popupObject, popup, "Leave", {320, 120}, {190, -190}, colours::Stop, "leavegame",
                                Click::Negative, on(&MavoGameView2D::LeaveHandle))
                             .Util;
  // A second leave button for when no start button is shown. It spans -160 to 160 and would
  // overlap the pair, which spans -350 to -30 and 30 to 350, so either the pair or this one may be
  // visible.
  view.LeaveGameButtonCentered = Button(scene, &popupObject, popup, "LeaveCentered", {320, 120}, {0, -190}, colours::Stop,
                                        "leavegame", Click::Negative, on(&MavoGameView2D::LeaveHandle))
                                     .Util;
  view.LoadingIcon = &f::AddNode(popup, "Loading", {90, 90}, {0, -150});
  Plate(*view.LoadingIcon, colours::Hint);
  view.WaitingAnimationContainer = &f::AddNode(popup, "WaitingAnimation", {200, 40}, {0, -80});
  Plate(*view.WaitingAnimationContainer, colours::Neutral);

  // The pause panel; the panel of a game left without opponents, whose way out is back to the menu.
  tk::Node& paused = f::AddNode(canvas, "Paused", {700, 300}, {0, 60});
  Plate(paused, colours::Panel);
  platform::GameObject& pausedObject = SceneNode::Create(scene, &object, paused);
  Button(scene, &pausedObject, paused, "Resume", {320, 120}, {0, 0}, colours::Go, "ok", Click::Positive,
         on(&MavoGameView2D::UnpauseHandle));
  // The pause panel has a node of its own, so showing it does not disturb the contents of the
  // waiting popup.
  view.GameScreens.push_back({Screen::GamePaused, &paused});
  tk::Node& alone = f::AddNode(canvas, "NoOpponents", {700, 300}, {0, 60});
  Plate(alone, colours::Panel);
  platform::GameObject& aloneObject = SceneNode::Create(scene, &object, alone);
  Button(scene, &aloneObject, alone, "BackToMenu", {420, 120}, {0, 0}, colours::Neutral, "backtomenu", Click::Neutral,
         on(&MavoGameView2D::BackToMenu));
  view.GameScreens.push_back({Screen::GameOverNoOpponents, &alone});

  // The round-over sequence: the seats' bubbles and banners, the centre counter, and the game-over screen
  // (titles, standings, play again, next round, back to menu) with the result popups over everything.
  tk::Node& over = f::AddFill(canvas, "GameOver");
  // The finished table recedes behind the standings and takes no more touches.
  f::AddImage(over, tk::Color::FromBytes(10, 14, 22, 200));
  // Both endings use the same node; what differs between them has to be set inside it, not by the
  // choice of node.
  for (Screen screen : {Screen::GameOverRanked, Screen::GameOverWinLose}) view.GameScreens.push_back({screen, &over});
  std::vector<tk::Node*> seatNodes;
  // Keeps the order of parts.Seats, so an index means the same seat in both lists.
  for (MavoGameSeatView* seat : parts.Seats) seatNodes.push_back(seat->SeatObject);
  view.MultiplayerMasterRef = refs.Room;
  // A game without rounds: the win/lose popup after 1 s, the standings under it a moment later.
  view.GameOverPopupDelay = 2.5f;
  // Runs after the seats and the game-over node exist, since it receives both. It also gets the
  // stage, because the result popups lie above this canvas.
  parts.Results = BuildRoundOverScene(scene, stage, object, canvas, over, view, seatNodes);

  // The private-game waiting room: one row per seat, joined or still awaited.
  tk::Node& room = f::AddNode(canvas, "WaitingRoom", {900, 760}, {0, 60});
  Plate(room, colours::Panel);
  platform::GameObject& roomObject = SceneNode::Create(scene, &object, room);
  auto& waiting = roomObject.AddComponent<PrivateGameStartingView>();
  parts.WaitingRoom = &waiting;
  view.PrivateGameStartingViewRef = &waiting;
  waiting.XPToLevelConverterRef = refs.Levels;
  // No separate background image is used; the plate on the room node already serves as one.
  waiting.PopupBackgroundImage = nullptr;
  waiting.PrivateGameContainer = &f::AddNode(room, "Players", {860, 480}, {0, 90});
  waiting.LoadingContainer = &f::AddNode(room, "Loading", {90, 90}, {0, 90});
  Plate(*waiting.LoadingContainer, colours::Hint);
  waiting.InvitationalGameContainer = &f::AddNode(room, "Invitational", {860, 100}, {0, 330});
  waiting.InvitationalRoomCodeText = &f::AddLabel(f::AddFill(*waiting.InvitationalGameContainer, "Code"), 44, tk::Color::White());
  // The rows are 110 apart and 100 high: their centres are at 165, 55, -55 and -165, which leaves
  // gaps of 10 and fits the 480 high container. A fifth row would need a new layout.
  for (int s = 0; s < 4; ++s) {
    PrivateGameStartingView::PrivateGamePlayerEntryView entry;
    tk::Node& row = f::AddNode(*waiting.PrivateGameContainer, "Entry" + std::to_string(s), {820, 100},
                               {0, 165.0f - 110.0f * static_cast<float>(s)});
    entry.EntryContainer = &row;
    // The joined and the awaited look fill the same row, so only one of them should be active at a
    // time.
    entry.ActivePlayerDataViewRef = &f::AddFill(row, "Joined");
    Plate(*entry.ActivePlayerDataViewRef, colours::Seat);
    entry.ActivePlayerName = &f::AddLabel(f::AddFill(*entry.ActivePlayerDataViewRef, "Name"), 38, tk::Color::White());
    entry.InactivePlayerDataViewRef = &f::AddFill(row, "Awaited");
    Plate(*entry.InactivePlayerDataViewRef, tk::Color::FromBytes(60, 60, 60, 200));
    // The name spans -390 to 110 and the waiting text beside it 130 to 390, so a long name has 20
    // units to spare before the two meet.
    entry.InactivePlayerName = &f::AddLabel(f::AddNode(*entry.InactivePlayerDataViewRef, "Name", {500, 90}, {-140, 0}), 38,
                                            tk::Color::White());
    entry.WaitingTextRef = &f::AddTranslatedLabel(scene, &roomObject, *entry.InactivePlayerDataViewRef, "Waiting",
                                                  {260, 90}, {260, 0}, 32, tk::Color::White());
    // The list stores a copy, so the entry must be complete at this point; later changes to the
    // local one would be lost.
    waiting.Entries.push_back(entry);
  }
  // Start and leave call the same methods of the game view as the waiting popup does, so both
  // places start or leave a game in the same way.
  waiting.StartGameButton = Button(scene, &roomObject, room, "Start", {320, 120}, {-190, -290}, colours::Go, "ok",
                                   Click::Positive, on(&MavoGameView2D::SendStartGameEvent))
                                .Util;
  waiting.LeaveGameButton = Button(scene, &roomObject, room, "Leave", {320, 120}, {190, -290}, colours::Stop, "leavegame",
                                   Click::Negative, on(&MavoGameView2D::LeaveHandle))
                                .Util;
  // Takes the middle when there is no start button; as in the waiting popup, it would overlap the
  // other two.
  waiting.LeaveGameCenteredButton = Button(scene, &roomObject, room, "LeaveCentered", {320, 120}, {0, -290}, colours::Stop,
                                           "leavegame", Click::Negative, on(&MavoGameView2D::LeaveHandle))
                                        .Util;
  // Four waiting screens share the room node, just as the earlier six share the popup.
  for (Screen screen : {Screen::WaitingForPrivateGame, Screen::WaitingForInvitationalGame,
                        Screen::MasterWaitingForPlayersWithStartInvitational,
                        Screen::MasterWaitingForPlayersWithoutStartInvitational})
    view.GameScreens.push_back({screen, &room});

  // The quick chat: a button at the right edge slides the panel of predefined messages in.
  platform::GameObject& chatObject = scene.CreateObject("Chat");
  // The chat components sit on a scene object of their own, while the chat's nodes hang under the
  // display's canvas.
  parts.ChatMaster = &chatObject.AddComponent<MavoChatMaster>();
  parts.ChatMaster->GameSettingsRef = refs.Settings;
  parts.ChatMaster->MultiplayerMasterRef = refs.Room;
  const char* const messages[] = {"goodluck", "goodgame", "wellplayed", "nicemove", "thanks", "wow", "loveit",
                                  "pleasemakeamove"};
  // These strings are translation keys, not texts. One list feeds the chat master, the button
  // captions and ChatKeys, so a change here reaches all three in the same order.
  parts.ChatMaster->PossibleChatMessages.assign(std::begin(messages), std::end(messages));
  parts.Chat = &chatObject.AddComponent<MavoChatView>();
  MavoChatView& chat = *parts.Chat;
  chat.ChatMasterRef = parts.ChatMaster;
  chat.LocalStorageRef = refs.Storage;
  platform::Weak<MavoChatView> chatSelf(&chat);
  tk::Node& chatButton = f::AddNode(canvas, "ChatButton", {100, 100}, {480, 200});
  f::AddImage(chatButton, colours::Hint);
  Text(chatButton, "Mark", {100, 100}, {}, 44, "...").SetColor(tk::Color::FromBytes(20, 20, 20));
  chatButton.Add<tk::Button>().OnClick().Add([chatSelf] {
    if (MavoChatView* c = chatSelf.Get()) c->ChatTogglePressed();
  });
  chat.ChatButtonRectTransform = &chatButton;
  // The panel's left edge is at 570, to the right of the chat button, which ends at 530. This is
  // its resting place before it slides in.
  tk::Node& chatPanel = f::AddNode(canvas, "ChatPanel", {460, 1000}, {800, 200});
  f::AddImage(chatPanel, colours::Panel);
  platform::GameObject& chatPanelObject = SceneNode::Create(scene, &object, chatPanel);
  chatPanelObject.SetActive(true);
  // The rows are 115 apart, from 430 for the first to -375 for the eighth. The last one ends at
  // -425, inside the panel's lower edge at -500; a ninth would end at -540 and stick out.
  for (std::size_t i = 0; i < std::size(messages); ++i) {
    const std::string key = messages[i];
    f::ButtonParts row = f::AddButton(scene, &chatPanelObject, chatPanel, "Message" + std::to_string(i), {420, 100},
                                      {0, 430.0f - 115.0f * static_cast<float>(i)}, colours::Neutral);
    row.Text->TranslatableTextProp().SetKey(key, true);
    // The key is captured by value because the local string ends with each pass of the loop.
    row.Control->OnClick().Add([chatSelf, key] {
      if (MavoChatView* c = chatSelf.Get()) c->ChatButtonPressed(key);
    });
    parts.ChatKeys.push_back(key);
  }
  chat.ChatContainerViewRef = &chatPanel.Add<ChatContainerView>();
  // The container gets the stage's pointer input, so it can follow touches beyond its own buttons.
  chat.ChatContainerViewRef->PointerInputRef = &stage.Input();
  chat.ChatContainerRectTransform = &chatPanel;
  chat.DisableChatButton = &f::AddNode(canvas, "MuteAll", {1, 1});
  chat.EnableChatButton = &f::AddNode(canvas, "UnmuteAll", {1, 1});
  view.ChatViewRef = &chat;

  // The end-of-game marker the tutorial hides while it runs; it has nothing to draw.
  parts.TutorialView = &BuildTutorialOverlay(scene, stage, f::AddNode(canvas, "EndOfGame", {1, 1}));
  // Set last, because the overlay needs the end-of-game marker, which is created just before it.
  view.TutorialViewRef = parts.TutorialView;
  return parts;
}
