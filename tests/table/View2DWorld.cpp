/*
 * Assembles by hand the scene that the 2D layer expects, with nodes and labels created in code and
 * their pointers stored in the view's fields. The constructor registers the sound recorder, builds
 * everything inside one scene build, and then initialises the popups before the view that uses
 * them. A last frame lets the new scene settle before a test touches it. Tests then push states in
 * with Feed and read results through Shown, Visible and the pointers kept in the world.
 */
#include "View2DWorld.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/ISoundPlayer.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/NoInternetInGamePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "ui/widgets/ButtonUtil.h"

namespace table_test {

namespace tk = platform::toolkit;
namespace f = ui_factory;

View2DWorld::View2DWorld() {
  platform::Scene& scene = Scene.Scene();
  tk::Node& canvas = *Scene.Canvas;
  // The recorder works on the engine's clock, so its times follow the frames that a test runs and
  // not real time.
  Sounds.Clock = &Scene.Runner.GetEngine().GetClock();
  // The player is a global, so it is set before any view exists that could play a sound.
  ISoundPlayer::Instance = &Sounds;
  f::AddImage(f::AddFill(canvas, "Felt"), tk::Color::FromBytes(24, 92, 60));  // the table under the layer
  scene.Build([&] {
    // The popup layer comes first because the view is given its NoInternet popup further down.
    Layer = BuildPopupLayer(scene, Scene.Stage);
    platform::GameObject& object = scene.CreateObject("View2D");
    // The scene owns the component. The world keeps a plain pointer, valid as long as its Scene
    // member lives.
    View = &object.AddComponent<MavoGameView2D>();
    for (int s = 0; s < 4; ++s) {
      const std::string name = "Seat" + std::to_string(s);
      // Bottom, left, top, right.
      const tk::Vec2 places[] = {{0, -700}, {-360, 100}, {0, 700}, {360, 100}};
      tk::Node& node = f::AddNode(canvas, name, {320, 200}, places[s]);
      f::AddImage(node, tk::Color::FromBytes(0, 114, 178));
      auto& seat = scene.CreateObject(name).AddComponent<MavoGameSeatView>();
      seat.SeatObject = &node;
      seat.PlayerName = &f::AddLabel(f::AddNode(node, "Name", {300, 60}), 40, tk::Color::White());
      seat.PlayerTurnStateImage = &f::AddImage(f::AddNode(node, "Turn", {60, 60}, {-120, 60}), tk::Color::White());
      seat.PlayerScore = &f::AddLabel(f::AddNode(node, "Score", {200, 50}, {0, -60}), 36, tk::Color::White());
      // The three lists share one index: entry s of each belongs to the same seat, in the order
      // bottom, left, top, right.
      Seats.push_back(&seat);
      SeatObjects.push_back(&node);
      SeatNames.push_back(seat.PlayerName);
    }
    View->WideScreenSeats = Seats;
    View->NoInternetInGamePopup = Layer.NoInternet;
    // Runs over the enum values from 0 to the one named in the condition, so the range must be
    // contiguous. A screen outside it would have no object, and looking it up in Screens would
    // give a null pointer.
    for (int s = 0; s <= static_cast<int>(Screen::MasterWaitingForPlayersWithStartInvitational); ++s) {
      const auto screen = static_cast<Screen>(s);
      tk::Node& node = f::AddFill(canvas, "Screen" + std::to_string(s));
      Screens[screen] = &node;
      View->GameScreens.push_back({screen, &node});
    }
    // Shared by several screens. It gets further GameScreens entries next to the per-screen
    // objects, so one screen can switch on more than one node.
    tk::Node& popup = f::AddNode(canvas, "WaitingPopup", {900, 600});
    f::AddImage(popup, tk::Color::FromBytes(40, 40, 40));
    // The popup belongs to every waiting and loading screen.
    for (Screen screen : {Screen::InitializingGame, Screen::ResumingGame, Screen::SlaveWaitingForPlayers,
                          Screen::SinglePlayerGame, Screen::MasterWaitingForPlayersWithStart,
                          Screen::MasterWaitingForPlayersWithoutStart})
      View->GameScreens.push_back({screen, &popup});
    View->PopupTitleText = &f::AddTranslatedLabel(scene, &object, popup, "Title", {860, 200}, {0, 150}, 48, tk::Color::White());
    View->PopupContentText = &f::AddTranslatedLabel(scene, &object, popup, "Body", {860, 200}, {0, -20}, 40, tk::Color::White());
    View->StartGameButton = f::AddButton(scene, &object, popup, "Start", {300, 120}, {-200, -220}, tk::Color::White()).Util;
    View->LeaveGameButton = f::AddButton(scene, &object, popup, "Leave", {300, 120}, {200, -220}, tk::Color::White()).Util;
    View->LeaveGameButtonCentered =
        f::AddButton(scene, &object, popup, "LeaveCentered", {300, 120}, {0, -220}, tk::Color::White()).Util;
    View->LoadingIcon = &f::AddNode(popup, "Loading", {100, 100}, {0, 50});
    View->WaitingAnimationContainer = &f::AddNode(popup, "WaitingAnimation", {200, 100}, {0, 50});
    View->OpenMenuButton = &f::AddNode(canvas, "OpenMenu", {120, 120}, {-450, 850});
    View->MenuPanel = &f::AddNode(canvas, "Menu", {600, 400}, {0, 300});
    f::AddImage(*View->MenuPanel, tk::Color::FromBytes(40, 40, 40));
    View->BackgroundCloseMenuButton = &f::AddFill(canvas, "MenuBackground");
    View->SoundButtonText = &f::AddTranslatedLabel(scene, &object, *View->MenuPanel, "Sound", {500, 100}, {0, 0}, 40,
                                                   tk::Color::White());
    View->TimerContainer = &f::AddNode(canvas, "Timer", {200, 200}, {0, -300});
    // The glow and the text are children of the container, so hiding the big timer hides them too.
    View->TimerRunningOutGlow = &f::AddNode(*View->TimerContainer, "Glow", {240, 240});
    f::AddImage(*View->TimerRunningOutGlow, tk::Color::FromBytes(213, 94, 0, 128));
    View->TimerText = &f::AddLabel(f::AddFill(*View->TimerContainer, "TimerText"), 96, tk::Color::White());
    View->EndTurnButton = &f::AddNode(canvas, "EndTurn", {240, 100}, {300, -500});
    f::AddImage(*View->EndTurnButton, tk::Color::FromBytes(0, 158, 115));
    View->TakeCardAnimationContainer = &f::AddNode(canvas, "TakeCardHint", {200, 200}, {-300, 0});
    View->CurrentRoundText = &f::AddLabel(f::AddNode(canvas, "Round", {200, 60}, {400, 850}), 40, tk::Color::White());
    View->DirectionArrowsImage = &f::AddImage(f::AddNode(canvas, "Arrows", {400, 400}), tk::Color::FromBytes(255, 255, 255, 50));
    View->IllegalMoveImage = &f::AddNode(canvas, "IllegalMove", {200, 200});
    View->InvitationalGameTimerContainer = &f::AddNode(canvas, "InvitationalTimer", {300, 80}, {0, 400});
    // Comes last, since it takes the game-over node, the filled-in view and the seat objects,
    // which must all exist by then.
    Results = BuildRoundOverScene(scene, Scene.Stage, object, canvas, *Screens[Screen::GameOverRanked], *View, SeatObjects);
  });
  // The popups and their manager are initialised before the view, which is activated only after
  // its own Init. All of this waits until the build is finished and every field is set.
  Results.WinLose->Init();
  Layer.Backdrop->Init();
  Layer.Manager->Init();
  View->Init();
  View->Activate();
  Scene.Frame();
}

// The recorder is a member and dies with the world, so the global pointer is cleared first and
// nothing is left pointing at it. As the pointer is shared, only one world should be alive at a
// time.
View2DWorld::~View2DWorld() { ISoundPlayer::Instance = nullptr; }

// The TranslateText holds the key, while the resulting words are in the label on the same object's
// node, so that is where they are read.
std::string View2DWorld::Shown(TranslateText* text) {
  return SceneNode::Of(text->Object())->Get<tk::Label>()->Text();
}

bool View2DWorld::Visible(ButtonUtil* button) { return button->Object().ActiveSelf(); }

// Without a previous state the current one stands in for both, and the comparer's flag tells the
// view that nothing came before. The flag is set on every call, so a later Feed with a previous
// state clears it again.
void View2DWorld::Feed(const MavoGameData* previous, const MavoGameData& current, const std::string& playerID) {
  Comparer.NoPreviousGameDataExists = previous == nullptr;
  View->SetPlayers(previous ? *previous : current, current, Comparer, playerID);
}

}  // namespace table_test
