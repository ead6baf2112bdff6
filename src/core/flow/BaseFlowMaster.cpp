/*
 * Brings the program up in a fixed order of labelled steps and then moves it between splash, menu
 * and game. InitAll runs the steps, wires the events of the masters, clients and views to the
 * handlers here, and hands over to EnterMenuFirstTime. From then on SetState switches the views,
 * PlayNowCR leads from a request into a game, and ResetFlow leads back to the menu. Named timers
 * return the player when a game does not get going. The reward part pays coins for ads, level-ups
 * and the daily bonus, with a flag against paying a level-up twice.
 */
#include "core/flow/BaseFlowMaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/TranslateUtil.h"
#include "core/XPToLevelConverter.h"
#include "core/flow/EmergencyMessageMaster.h"
#include "game/BaseGameData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "platform/base/Log.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/CrashKeys.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/ShopMaster.h"
#include "session/BaseMasterClient.h"
#include "table/BaseGameView.h"
#include "table/view2d/BaseGameView2D.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/BaseSlaveClient.h"
#include "session/ConnectivityMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/IBaseGameView3D.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IPopupView.h"
#include "session/ports/ISyncAccountView.h"
#include "core/PlayerData.h"
#include "session/ports/PopupData.h"
#include "ui/screens/BaseMenuView.h"
#include "ui/screens/BaseProfileStripView.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/setup/BaseCustomGameViewPrivate.h"

using Screen = BaseMenuView::MenuScreenName;
using PlayersType = BaseGameData::GamePlayersType;
using PreGameType = BasePreGameData::PreGameDataTypes;

void BaseFlowMaster::Start() { StartRoutine(InitAll()); }

void BaseFlowMaster::Label(const std::string& label) {
  _initLabels.push_back(label);
  platform::CrashKeys::SetCustomKey("InitAll", label);
}

// The label is written after the step has run, so the crash key names the last finished step; a
// crash inside a step shows the label before it.
void BaseFlowMaster::Step(const std::string& label) {
  RunStep(label);
  Label(label);
}

// A function registered under the label does the work. A missing or empty one is replaced by a
// LaterComponent, made once per label and kept, so a repeated step touches the same object.
void BaseFlowMaster::RunStep(const std::string& label) {
  auto step = InitSteps.find(label);
  if (step != InitSteps.end() && step->second) {
    step->second();
  } else {
    auto& later = _laterComponents[label];
    if (!later) later = std::make_unique<LaterComponent>(label);
    later->Touch("Init");
  }
}

// There is no co_await in the body, so once it runs it goes through all steps without yielding.
// GameSettingsRef has to be set, as it is used without a test; the other references may be null.
platform::Routine BaseFlowMaster::InitAll() {
  BaseGameSettings& settings = *GameSettingsRef;
  settings.Init();
  if (!settings.InitFirebaseInLoadingScene) {
    // Without a backend layer there is nothing to wait for: it counts as ready at once.
    RunStep("firebaseAsyncOperationsLayer");
  }
  Label("start");  // number formatting is invariant throughout the program
  Step("tweening");
  Step("wideScreenBuffer");
  if (GlobalClassFactoryRef) BaseGlobalClassFactory::Instance = GlobalClassFactoryRef;
  Label("globalClassFactory");
  Label("gameSettings");
  // A null reference skips the Init call but not the label, so a label in the list does not prove
  // that its component exists.
  if (LocalStorageRef) LocalStorageRef->Init();
  Label("localStorage");
  settings.IsFacebookBuild = false;
  Step("gameRulesProxy");
  // PlayMenuAddedAnimations reads the converter through Instance and gives up while that is null.
  if (XPToLevelConverterRef) XPToLevelConverter::Instance = XPToLevelConverterRef;
  Label("xpToLevelConverter");
  Step("databaseMaster");
  Step("loginMaster");
  if (SlaveClientRef) SlaveClientRef->Init();
  Label("slaveClient");
  if (MasterClientRef) MasterClientRef->Init();
  Label("masterClient");
  if (MultiplayerMasterRef) MultiplayerMasterRef->Init();
  Label("multiplayerMaster");
  // HasStep guards the steps a game can do without: when it says no, neither a LaterComponent nor
  // a label is made for them.
  if (HasStep("firebaseNetworkMessageMaster")) Step("firebaseNetworkMessageMaster");
  Step("popupView");
  Step("imageURLLoader");
  Step("gameDataManipulator");
  Step("AIWrapper");
  Step("translationUtil");
  Step("soundsMaster");
  if (HasStep("competitionMaster")) Step("competitionMaster");
  if (ProfileStripRef) {
    ProfileStripRef->Init();
    ProfileStripRef->HardSetPlayerData();
  }
  Label("profileStrip");
  // Shows the splash screen while the remaining steps run, and hides the profile strip that was
  // just filled.
  SetState(FlowState::Splash);
  Label("setState");
  GetEngine().App().SetScreenNeverSleep(true);
  GetEngine().GetClock().SetMaximumDeltaTime(10.0);
  // Comes after the Init calls of the clients and the multiplayer master, and before
  // EnterMenuFirstTime, so events raised by a reconnect or by the menu already have their
  // handlers.
  WireEvents();
  if (HasStep("tutorialMaster")) Step("tutorialMaster");
  Label("eventListeners");
  if (settings.ChatEnabled) Step("chatView");
  InitViewsLocal();
  Label("initViewsLocal");
  Step("gameView3D");
  Step("gameView2D");
  // A lobby type other than these two runs no custom-game step here.
  if (settings.TypeOfLobby == BaseGameSettings::LobbyType::CustomGameOnly) {
    Step("customGameViewPrivate");
    if (HasStep("customGameViewMultiplayer")) Step("customGameViewMultiplayer");
  } else if (settings.TypeOfLobby == BaseGameSettings::LobbyType::TableLobbyAndCreate) {
    Step("customGameView");
  }
  if (HasStep("practiceGameSetup")) Step("practiceGameSetup");
  if (HasStep("customGameViewInvitational")) Step("customGameViewInvitational");
  Step("avatarView");
  Step("aboutView");
  Step("gameRulesView");
  Step("backgroundBlockerView");
  if (settings.TypeOfEconomy == BaseGameSettings::EconomyType::Coin) Step("dailyBonusPopupView");
  if (settings.AllowPlatformConnectivity) Step("platformConnectivityMaster");
  if (settings.AllowAppInvite || settings.AllowPrivateGame) Step("socialMaster");
  if (settings.AllowPrivateGame && HasStep("privateGameInviteFriendsView")) Step("privateGameInviteFriendsView");
  Step("settingsView");
  if (HasStep("syncCodeView")) Step("syncCodeView");
  if (SyncAccountViewRef) SyncAccountViewRef->SetIsSyncAccountPopupDisplayAllowed(true);
  Step("analyticsMaster");
  Label("analyticsMaster sent user properties");
  Step("asyncFlowController");
  // True keeps the splash screen up instead of opening the menu. Without a login function the
  // answer is false and the program goes straight on.
  const bool isSplashNeeded = InitialLogin ? InitialLogin() : false;
  Label("databaseMaster.InitialLogin");
  Step("adsMaster");
  if (!isSplashNeeded) Label("appTrackingTransparencyManager");
  // Started as a routine of its own, so the shop and statistics steps below do not wait for a
  // reconnect that may take long.
  StartRoutine(EnterMenuFirstTime(isSplashNeeded));
  if (settings.TypeOfEconomy != BaseGameSettings::EconomyType::None) Step("shop");
  if (HasStep("gameStatsManager")) Step("gameStatsManager");
  Label("finished");
  _initFinished = true;
  co_return;
}

// Meant to run once, since a second call would subscribe the handlers again. They capture this
// object, which therefore has to outlive the sources of the events.
void BaseFlowMaster::WireEvents() {
  if (ConnectivityMasterRef) ConnectivityMasterRef->ENetworkError.Subscribe([this] { NetworkError(); });
  if (MultiplayerMasterRef) {
    MultiplayerMasterRef->EFocusDisconnection.Subscribe([this] { FocusDisconnection(); });
    MultiplayerMasterRef->EUnableToConnectToRoom.Subscribe([this](bool isPrivate) { UnableToConnectToRoom(isPrivate); });
    MultiplayerMasterRef->EDisconnectedRoomStatus.Subscribe([this](bool ok) { AboutToReenterDisconnectedRoom(ok); });
    MultiplayerMasterRef->EAbortConnection.Subscribe([this](bool leave, bool del, bool menu) { ResetFlow(leave, del, menu); });
  }
  if (MenuViewRef) {
    MenuViewRef->EPlayNow.Subscribe([this](std::shared_ptr<BasePreGameData> request) { PlayNow(std::move(request)); });
    MenuViewRef->EGotoCustom.Subscribe([this] { GoToCustomMultiplayer(); });
    MenuViewRef->EGotoPrivate.Subscribe([this] { GoToCustomPrivate(); });
  }
  if (SlaveClientRef) {
    SlaveClientRef->ELeaveGame.Subscribe([this](bool leave, bool del, bool menu) { ResetFlow(leave, del, menu); });
    SlaveClientRef->EPlayAgain.Subscribe([this](std::shared_ptr<BaseGameData> previous) { PlayAgain(std::move(previous)); });
    SlaveClientRef->EPlayAgainInSameRoom.Subscribe(
        [this](std::shared_ptr<BaseGameData> previous) { PlayAgainInSameRoomRequested(std::move(previous)); });
    // This shows that the game is really under way, so it ends the countdown that SetState(Game)
    // or PlayNowCR started and that would otherwise return the player to the menu.
    SlaveClientRef->EGotSignificantGameData.Subscribe([this] { StopFailSafeMenuReturn(); });
    SlaveClientRef->EStayInGame.Subscribe([this] { StayInGamePressed(); });
  }
  if (MasterClientRef)
    MasterClientRef->EShowAdBetweenRounds.Subscribe([this](const BaseGameData& gameData) { ShowAdBetweenRounds(gameData); });
  if (ShopMasterRef)
    ShopMasterRef->ERewardedVideoAdPressed.Subscribe([this](ShopMaster::VideoAdRewardCalledLocation location) {
      // The two enums are separate types converted by number, so their matching enumerators must
      // keep equal values.
      RewardedVideoAdRequested(static_cast<VideoAdRewardCalledLocation>(location));
    });
  if (GameView2DViewRef) GameView2DViewRef->EPauseClicked.Subscribe([this](bool paused) { PauseClicked(paused); });
  if (ProfileStripRef) {
    ProfileStripRef->EAvatarClicked.Subscribe([this] { GoToAvatar(); });
    ProfileStripRef->EShopClicked.Subscribe([this] { GoToShop(); });
  }
  WireRewardsEvents();
  WireJoiningEvents();
  WireAccountEvents();
  WireFriendsEvents();
}

platform::Routine BaseFlowMaster::EnterMenuFirstTime(bool isSplashNeeded) {
  if (EmergencyMessageMasterRef) EmergencyMessageMasterRef->GetEmergencyMessage();
  std::shared_ptr<BaseGameData> saved = LocalStorageRef ? LocalStorageRef->SavedGameData() : nullptr;
  // A saved game is re-entered only if it had got past both waiting states. One that was still
  // waiting for players is passed over, and the start goes on as if nothing were saved.
  if (saved && saved->State != BaseGameData::GameState::WaitingForPlayer &&
      saved->State != BaseGameData::GameState::WaitingForReturningPlayers && MultiplayerMasterRef) {
    // During a normal start the state is still Splash, so the reconnecting popup stays away and
    // the splash screen serves instead.
    if (_state != FlowState::Splash && ReconnectingPopup && IPopupManager::Instance)
      IPopupManager::Instance->ShowPopup(*ReconnectingPopup, false);
    co_await MultiplayerMasterRef->TryReenteringGameOnAppStart();
    // Neither the menu nor the splash is chosen on this path; the handlers of the session events
    // move the flow on.
    co_return;
  }
  if (isSplashNeeded) {
    // Does nothing when the state is already Splash, as it is straight after InitAll.
    SetState(FlowState::Splash);
  } else {
    if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::MainMenu, Screen::None, false);
    SetState(FlowState::Menu);
    FirstTimeInMenu();
  }
}

void BaseFlowMaster::SetActive(platform::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void BaseFlowMaster::SetState(FlowState value) {
  // Setting the current state again has no effect: a second Game neither activates the views anew
  // nor restarts the fail-safe. Since _state is written last, code called from the switch still
  // sees the old state.
  if (value == _state) return;
  platform::GameObject* menu = MenuViewRef ? &MenuViewRef->Object() : nullptr;
  platform::GameObject* strip = ProfileStripRef ? &ProfileStripRef->Object() : nullptr;
  switch (value) {
    case FlowState::Menu:
      SetActive(menu, true);
      if (GameView2DViewRef) GameView2DViewRef->Deactivate();
      SetActive(GameView2DObject, false);
      if (GameView3DViewRef) GameView3DViewRef->Deactivate();
      SetActive(strip, true);
      StopFailSafeMenuReturn();
      if (SyncAccountViewRef) SyncAccountViewRef->SetIsSyncAccountPopupDisplayAllowed(true);
      AllowSignUpPopup(true);
      break;
    case FlowState::Game:
      SetActive(menu, false);
      // The object is switched on before Activate, just as the Menu branch calls Deactivate before
      // switching it off, so the view does both on an active object.
      SetActive(GameView2DObject, true);
      if (GameView2DViewRef) GameView2DViewRef->Activate();
      if (GameView2DRef) GameView2DRef->ShowScreen(IBaseGameView2D::GameScreenName::InitializingGame, 0);
      if (ReconnectingPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*ReconnectingPopup);
      if (GameView3DViewRef) GameView3DViewRef->Activate();
      SetActive(strip, false);
      // From here the game has FailSafeMenuReturnTime to deliver significant data. If it does not,
      // FailSafeFired resets the flow and offers offline play.
      StartFailSafeMenuReturn();
      if (SyncAccountViewRef) SyncAccountViewRef->SetIsSyncAccountPopupDisplayAllowed(false);
      AllowSignUpPopup(false);
      break;
    case FlowState::Splash:
      SetActive(menu, true);
      if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::Splash, Screen::None, false);
      SetActive(strip, false);
      StopFailSafeMenuReturn();
      break;
    case FlowState::None:
      break;
  }
  _state = value;
}

// ---- fail-safes ---------------------------------------------------------------------------------

void BaseFlowMaster::StartFailSafeMenuReturn() {
  // Cancelling first leaves a single pending timer with the full delay; otherwise an earlier
  // deadline could still fire.
  CancelInvoke(kFailSafeMenuReturn);
  Invoke(kFailSafeMenuReturn, GameSettingsRef->FailSafeMenuReturnTime,
         [this] { FailSafeFired(kFailSafeMenuReturn, "fail_safe_menu_return"); });
}

void BaseFlowMaster::StopFailSafeMenuReturn() { CancelInvoke(kFailSafeMenuReturn); }

// Uses the same delay as the menu return but its own name, so stopping one timer leaves the other
// running.
void BaseFlowMaster::StartFailSafeInvitationUnsuccessful() {
  CancelInvoke(kFailSafeInvitationUnsuccessful);
  Invoke(kFailSafeInvitationUnsuccessful, GameSettingsRef->FailSafeMenuReturnTime,
         [this] { FailSafeFired(kFailSafeInvitationUnsuccessful, "fail_safe_invitation_unsuccessful"); });
}

void BaseFlowMaster::StopFailSafeInvitationUnsuccessful() { CancelInvoke(kFailSafeInvitationUnsuccessful); }

namespace {

// FailSafeFired shows this popup and OfflineModeConfirmedByUser builds a second one to close it,
// so a changed key here reaches both. The replacers and the confirm action are added only to the
// one shown.
std::shared_ptr<PopupData> ConnectivityIssuePopup() {
  auto popup = std::make_shared<PopupData>();
  popup->AnalyticsName = "NetworkErrorInMenu";
  popup->TitleKey = "connectivityissue";
  popup->ContentKey = "theinternetconnectionisnotstrongenoughifyouwishtoplayoffline";
  popup->ConfirmBtnTextKey = "ok";
  return popup;
}

}  // namespace

void BaseFlowMaster::FailSafeFired(const std::string& action, const std::string& eventValue) {
  // The reset comes first, so the popup appears over the menu, and the player gets out of the
  // stuck game even when there is no popup manager.
  ResetFlow(true, true, true);
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDebugEvent(action, {"fail_safe_event"}, {eventValue});
  platform::CrashKeys::SetCustomKey("LastDebugEvent", action);
  if (!IPopupManager::Instance) return;
  std::shared_ptr<PopupData> popup = ConnectivityIssuePopup();
  const bool coins = GameSettingsRef->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  // Handed over as translated text, while the title and content are handed over as keys. Coin
  // games name the offline mode with another word than the rest.
  popup->ContentReplacers = std::vector<std::string>{TranslateUtil::Translate(coins ? "practice" : "singleplay")};
  popup->ConfirmAction = [this] { OfflineModeConfirmedByUser(); };
  IPopupManager::Instance->ShowPopup(popup, false);
}

void BaseFlowMaster::OfflineModeConfirmedByUser() {
  if (IPopupManager::Instance) {
    IPopupManager::Instance->ClosePopup(*ConnectivityIssuePopup());
    if (ReconnectingPopup) IPopupManager::Instance->ClosePopup(*ReconnectingPopup);
  }
  // FailSafeFired has normally reached the menu already, so the else branch is the usual one. The
  // reset covers a confirmation that arrives while a game is on.
  if (_state == FlowState::Game) {
    ResetFlow(true, true, true);
  } else {
    SetState(FlowState::Menu);
    if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::MainMenu, Screen::None, false);
    FirstTimeInMenu();
  }
}

// ---- back to the menu ---------------------------------------------------------------------------

void BaseFlowMaster::ResetFlow(bool leaveActiveGame, bool deleteLastGameData, bool goToMainMenu) {
  // The flags act separately. The first quits the room and stops the timers, the second forgets
  // the saved game so that the next start has nothing to re-enter, and the third changes the
  // screen. The online state is requested only when the room is not left here and the menu is the
  // target.
  if (GameView2DRef) GameView2DRef->SetTimer(-1, false);
  if (GameView3DViewRef) GameView3DViewRef->Reset();
  if (leaveActiveGame) {
    if (MultiplayerMasterRef) MultiplayerMasterRef->LeaveRoom("ResetFlow");
    if (MasterClientRef) MasterClientRef->StopAllTimers();
    if (SlaveClientRef) SlaveClientRef->CancelFailSafeInvoke();
  } else if (goToMainMenu && ConnectivityMasterRef) {
    ConnectivityMasterRef->RequestOnlineState(GameSettingsRef->RemainOnlineInMainMenu, "ResetFlow", 0);
  }
  if (deleteLastGameData && LocalStorageRef) LocalStorageRef->SetSavedGameData(nullptr);
  if (goToMainMenu) {
    SetState(FlowState::Menu);
    if (MenuViewRef) {
      // The player returns to the menu screen that was current before the game. PrivateGame goes
      // through GoToCustomPrivate to refresh prices and invitations, which works only because the
      // state is already Menu. Splash becomes MainMenu, so the player is not left on the splash.
      const Screen current = MenuViewRef->CurrentScreen;
      if (current == Screen::PrivateGame) GoToCustomPrivate();
      else MenuViewRef->SetCurrentScreen(current == Screen::Splash ? Screen::MainMenu : current, Screen::None, false);
    }
    // Two resets in quick succession play the animations once, counted from the second.
    CancelInvoke(kBackToMenuDelayedAnimations);
    Invoke(kBackToMenuDelayedAnimations, 0.1, [this] { BackToMenuDelayedAnimations(); });
    if (ReconnectingPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*ReconnectingPopup);
  }
  ResetFlowInvitations(deleteLastGameData);
}

std::int32_t BaseFlowMaster::PlayMenuAddedAnimations() {
  std::int32_t xpAdd = 0, coinsAdd = 0, scoreAdd = 0;
  if (GameView2DRef) {
    xpAdd = GameView2DRef->ProfileXPAddition();
    coinsAdd = GameView2DRef->ProfileCoinsAddition();
    scoreAdd = GameView2DRef->ProfileScoreAddition();
  }
  (void)coinsAdd;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // Without a player record or a converter no level can be compared; 0 is returned and no level-up
  // is noted.
  if (!player || !XPToLevelConverter::Instance) return 0;
  std::int32_t previousLevel = 0;
  // The player record already includes the last game's gain, so subtracting it gives the level
  // before that game. With a table {100, 300}, 320 XP and a gain of 50, the old value is 270,
  // which is level 2.85 and floors to 2; a PlayerLevel of 3 is then a level-up.
  if (GameSettingsRef->LevelDecider == BaseGameSettings::LevelDeciderType::LevelDeterminedByScore)
    previousLevel = static_cast<std::int32_t>(std::floor(XPToLevelConverter::Instance->GetLevelFromXP(player->Score - scoreAdd)));
  else if (GameSettingsRef->LevelDecider == BaseGameSettings::LevelDeciderType::LevelDeterminedByXP)
    previousLevel = static_cast<std::int32_t>(std::floor(XPToLevelConverter::Instance->GetLevelFromXP(player->XP - xpAdd)));
  if (previousLevel < player->PlayerLevel()) {
    if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendLevelUpEvent(player->PlayerLevel());
    // The popup is only noted here, because PlayAgain calls this method while a new game is about
    // to start. BackToMenuDelayedAnimations shows it.
    _pendingLevelUpPopup = true;
  }
  return previousLevel;
}

void BaseFlowMaster::BackToMenuDelayedAnimations() {
  PlayMenuAddedAnimations();
  if (!_pendingLevelUpPopup) return;
  // Cleared before the player test, so a level-up without a player record is dropped and does not
  // come up at a later return.
  _pendingLevelUpPopup = false;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  if (!player) return;
  // The popup is given the single reward; RewardedVideoAdCompleted pays twice this amount to a
  // player who watches a video.
  if (FillLevelUpPopup)
    FillLevelUpPopup(player->PlayerLevel(), std::to_string(GameSettingsRef->LevelUpReward(player->PlayerLevel())));
  if (LevelUpPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*LevelUpPopup, false);
}

void BaseFlowMaster::FirstTimeInMenu() {
  if (MenuViewRef) MenuViewRef->PlayMenuAnimation();
}

// ---- navigation and session events ----------------------------------------------------------------

void BaseFlowMaster::GoToMainMenu() {
  // The leave question has two wordings and this method does not know which one is open, so it
  // closes both. Only popups and screens change here; leaving the room and deleting the saved game
  // is the work of ResetFlow.
  if (IPopupManager::Instance) {
    PopupData leave;
    leave.TitleKey = "leavegame";
    leave.ContentKey = "ifyouleavenowyouwillloseyourparticipationfee";
    IPopupManager::Instance->ClosePopup(leave);
    leave.ContentKey = "areyousureyouwanttoleavethisgame";
    IPopupManager::Instance->ClosePopup(leave);
  }
  SetState(FlowState::Menu);
  if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::MainMenu, Screen::None, false);
}

void BaseFlowMaster::GoToCustomMultiplayer() {
  if (_state == FlowState::Menu && MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::CustomGame, Screen::None, false);
}

void BaseFlowMaster::GoToCustomPrivate() {
  // Outside the menu the call is ignored, so it neither changes the screen behind a running game
  // nor asks for invitations.
  if (_state != FlowState::Menu) return;
  if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::PrivateGame, Screen::None, false);
  if (CustomGameViewPrivateRef) CustomGameViewPrivateRef->UpdateCoinTextsAndSprites();
  if (DatabaseMasterRef) DatabaseMasterRef->CheckPrivateGameInvitations();
}

void BaseFlowMaster::GoToShop() {
  if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::Shop, Screen::None, false);
}

void BaseFlowMaster::GoToAvatar() {
  if (MenuViewRef) MenuViewRef->SetCurrentScreen(Screen::Avatar, Screen::None, false);
}

void BaseFlowMaster::QuitHandler() {
  if (_state == FlowState::Game && SlaveClientRef) SlaveClientRef->SaveTimersData();
}

void BaseFlowMaster::NetworkError() {
  // PlayNowCR saves its request before it enters the Game state, so the saved request tells which
  // kind of game is running.
  if (_state == FlowState::Game) {
    // A single-player game runs on this device: losing the network changes nothing.
    const bool single = SavedRequest()->PlayersType == PlayersType::Single;
    if (single) return;
  }
  if (MultiplayerMasterRef) MultiplayerMasterRef->Disconnection(_state == FlowState::Game);
}

void BaseFlowMaster::FocusDisconnection() {
  // In the menu there is no game to pause and there are no timers to save.
  if (_state != FlowState::Game) return;
  PauseClicked(true);
  if (MasterClientRef) MasterClientRef->StopAllTimers();
  if (SlaveClientRef) SlaveClientRef->SaveTimersData();
}

void BaseFlowMaster::PauseClicked(bool isPaused) {
  if (MasterClientRef) MasterClientRef->SetPauseSingle(isPaused);
}

void BaseFlowMaster::UnableToConnectToRoom(bool isPrivate) {
  if (isPrivate) {
    // In the Game state this call does nothing, and the ResetFlow below opens the private screen
    // if it is still the menu's current one. In the menu it opens the screen at once, and
    // ResetFlow then stays on it.
    GoToCustomPrivate();
    if (IPopupManager::Instance) {
      auto popup = std::make_shared<PopupData>();
      popup->AnalyticsName = "GameAlreadyStarted";
      popup->TitleKey = "tryagain";
      popup->ContentKey = "gamealreadyinprogress";
      popup->ContentAfterKey = "pleasetryagain";
      popup->ConfirmBtnTextKey = "ok";
      IPopupManager::Instance->ShowPopup(popup, false);
    }
  }
  ResetFlow(true, true, true);
}

void BaseFlowMaster::AboutToReenterDisconnectedRoom(bool success) {
  if (SlaveClientRef) SlaveClientRef->ResetSlaveClient(true);
  if (!success) {
    // Deleting the saved game keeps the next program start from trying the same room again.
    ResetFlow(true, true, true);
    return;
  }
  if (MasterClientRef) MasterClientRef->StopAllTimers();
  SetState(FlowState::Game);
  // Has to follow SetState, which shows the InitializingGame screen itself on entering the Game
  // state and would replace this one.
  if (GameView2DRef) GameView2DRef->ShowScreen(IBaseGameView2D::GameScreenName::ResumingGame, 0);
  // Needed besides the same call in SetState, which returns early when the state was already Game.
  if (ReconnectingPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*ReconnectingPopup);
}

// ---- starting games -----------------------------------------------------------------------------

std::shared_ptr<PlayerData> BaseFlowMaster::PlayerForSession() const {
  // The result is never null: without a database record the session gets one empty record shared
  // by all such calls. The deleter does nothing, so the pointer does not keep the record alive,
  // and the record has to outlive the session's use of it.
  static PlayerData none;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // The session keeps the pointer for the game; the record itself stays with the database.
  return std::shared_ptr<PlayerData>(const_cast<PlayerData*>(player ? player : &none), [](PlayerData*) {});
}

std::int32_t BaseFlowMaster::PlayerCoins() const {
  // A missing player record reads as 0 coins, so any game with a price is refused.
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  return player ? player->GoldCoins : 0;
}

bool BaseFlowMaster::CheckCanJoinGame(const BasePreGameData& request) {
  BaseGameSettings& settings = *GameSettingsRef;
  if (settings.TypeOfEconomy == BaseGameSettings::EconomyType::None) return true;
  // A competition game is decided by the competition master alone, with no look at the coins, and
  // is allowed when there is no such master.
  if (request.CompetitionListing && !request.CompetitionListing->empty())
    return !CompetitionMasterRef || CompetitionMasterRef->IsCompetitionClearedForPlay(request);
  // A single-player game is free up to two players. Play again and custom games need the price of
  // the value they name. Other requests need just the lowest value, because PlayNowCR later picks
  // one that suits the coins: with values {50, 200} and 120 coins a random game passes, while a
  // custom game at 200 is refused.
  std::int32_t cost = 0;
  if (request.PlayersType == PlayersType::Single)
    cost = settings.SinglePlayersNum() > 2 ? settings.SinglePlayerGameCost : 0;
  else if (request.PreGameDataType == PreGameType::PlayAgain || request.PreGameDataType == PreGameType::CustomGame)
    cost = settings.GetGameValue(request.GameValueIndex);
  else
    cost = settings.GameValuesLowToHigh.empty() ? 0 : settings.GameValuesLowToHigh[0];
  if (PlayerCoins() < cost) {
    RefuseGameStart(cost);
    return false;
  }
  return true;
}

void BaseFlowMaster::RefuseGameStart(std::int32_t) {
  // A refusal during a game, as after play again, leads back to the menu; in the menu the screen
  // stays as it is.
  if (_state == FlowState::Game) ResetFlow(true, true, true);
  // Without this the invitation timer could still fire later and report a connection problem for a
  // game that was simply refused.
  StopFailSafeInvitationUnsuccessful();
}

bool BaseFlowMaster::ShouldShowAdAtStartOfGame(const BasePreGameData&) { return true; }

void BaseFlowMaster::PlayNow(std::shared_ptr<BasePreGameData> preGameData) {
  // A game started right after the return to the menu would otherwise have the delayed level-up
  // popup open on top of it.
  if (!GameSettingsRef->ShowBackToMenuAnimationsDuringGame) CancelInvoke(kBackToMenuDelayedAnimations);
  StartRoutine(PlayNowCR(std::move(preGameData)));
}

platform::Routine BaseFlowMaster::PlayNowCR(std::shared_ptr<BasePreGameData> request) {
  BaseGameSettings& settings = *GameSettingsRef;
  // Callers may pass null for a plain play-now game.
  if (!request) request = BaseGlobalClassFactory::Get().CreatePlayNowPreGameData(false);
  if (SlaveClientRef) SlaveClientRef->ResetSlaveClient(false);
  if (!CheckCanJoinGame(*request)) co_return;
  // PlayAgainRequest and NetworkError read this back through SavedRequest. It is saved after the
  // price check, so a refused request does not replace the one before it.
  if (LocalStorageRef) LocalStorageRef->SetSavedPreGameData(request);
  const std::int32_t coins = PlayerCoins();
  // A named value is capped by what the coins recommend: index 3 with a recommendation of 2 gives
  // 2, while index 1 stays 1. A random request, or one with -1, takes the recommended index
  // directly.
  const std::int32_t chosen = request->PreGameDataType != PreGameType::TotallyRandom && request->GameValueIndex != -1
                                  ? std::min(request->GameValueIndex, settings.PlayerCoinsToRecommendedValueIndex(coins, false))
                                  : settings.PlayerCoinsToRecommendedValueIndex(coins, true);
  // The previous game is forgotten before the new one begins, so a restart in between cannot
  // re-enter it.
  if (LocalStorageRef) LocalStorageRef->SetSavedGameData(nullptr);
  SetState(FlowState::Game);
  if (GameView2DRef) GameView2DRef->ShowScreen(IBaseGameView2D::GameScreenName::InitializingGame, chosen);
  // Gives the initializing screen a frame to appear before the ad and the joining begin.
  co_await platform::NextFrame{};

  const std::int32_t firstTime = settings.AllowedPlayNowTimeIndexes.empty() ? 0 : settings.AllowedPlayNowTimeIndexes[0];
  if (request->PlayersType != PlayersType::Single) {
    // Play again keeps the given request, fills in what is -1 and insists on exact parameters. A
    // custom request passes both branches unchanged, with its own game value.
    if (request->PreGameDataType == PreGameType::PlayAgain) {
      request->PlayersType = PlayersType::Multiplayer;
      request->GameValueIndex = chosen;
      if (request->TurnTimeIndex == -1) request->TurnTimeIndex = firstTime;
      if (request->TargetPlayersNum == -1) request->TargetPlayersNum = settings.AvailableSeats;
      request->ForceExactParams = true;
    } else if (request->PreGameDataType == PreGameType::TotallyRandom) {
      // Nothing is carried over from the random request: value, turn time and seats are set anew.
      // Exact parameters are demanded only if the factory has marked the new request as PlayAgain.
      std::shared_ptr<BasePreGameData> fresh = BaseGlobalClassFactory::Get().CreatePlayNowPreGameData(false);
      fresh->PlayersType = PlayersType::Multiplayer;
      fresh->GameValueIndex = chosen;
      fresh->TurnTimeIndex = firstTime;
      fresh->TargetPlayersNum = settings.AvailableSeats;
      fresh->ForceExactParams = fresh->PreGameDataType == PreGameType::PlayAgain;
      request = fresh;
    }
  }
  // A level set by the caller is kept; -1 stands for unset and is filled from the player's level,
  // or from 0 without a record.
  if (request->MatchmakingLevel == -1) {
    const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
    request->MatchmakingLevel = BaseGameSettings::GetMatchMakingLevel(player ? player->PlayerLevel() : 0);
  }
  if (ShouldShowAdAtStartOfGame(*request)) {
    // The time spent on the ad must not count toward the fail-safe, or a long ad would end with
    // the player thrown back to the menu.
    StopFailSafeMenuReturn();
    if (ConnectivityMasterRef && request->PlayersType == PlayersType::Single)
      co_await ConnectivityMasterRef->RequestOnlineState(false, "Ad before game", 0);
    co_await ShowInterstitialAd();
  }
  // Restarted with the full delay for the joining. When there is no multiplayer master to join
  // through, this timer is what brings the player back to the menu.
  StartFailSafeMenuReturn();
  if (!MultiplayerMasterRef) co_return;
  if (request->PlayersType == PlayersType::Single) {
    // With four available seats, a target of 1 or 5 is replaced by the default number, while 3 is
    // kept.
    if (request->TargetPlayersNum < 2 || request->TargetPlayersNum > settings.AvailableSeats)
      request->TargetPlayersNum = settings.SinglePlayersNum();
    // Replaces any turn time in the request, since single-player games have a setting of their
    // own.
    request->TurnTimeIndex = settings.SingleTurnTimeIndex();
    co_await MultiplayerMasterRef->StartSinglePlayerGame(PlayerForSession(), request);
  } else {
    co_await MultiplayerMasterRef->SeatAtFirstAvailablePlace(PlayerForSession(), request, 3);
  }
}

std::shared_ptr<BasePreGameData> BaseFlowMaster::SavedRequest() const {
  // Callers use the result without a null test, so a missing record is replaced by a new request
  // below.
  std::shared_ptr<BasePreGameData> saved = LocalStorageRef ? LocalStorageRef->SavedPreGameData() : nullptr;
  if (saved) return saved;
  // Storage without its codec or an unreadable record: a play-now request, as a missing key reads.
  std::shared_ptr<BasePreGameData> fresh = BaseGlobalClassFactory::Get().CreatePreGameData();
  fresh->PreGameDataType = PreGameType::TotallyRandom;
  return fresh;
}

std::shared_ptr<BasePreGameData> BaseFlowMaster::PlayAgainRequest(const BaseGameData* previous) const {
  std::shared_ptr<BasePreGameData> request = SavedRequest();
  // The table just played overrides the saved values; without it the saved ones stand. PlayersType
  // is taken from the saved request in both cases, so a single-player game is repeated as one.
  if (previous) {
    request->TargetPlayersNum = previous->TargetPlayersNum;
    request->GameValueIndex = previous->GameValueIndex;
    request->TurnTimeIndex = previous->TurnTimeIndex;
  }
  request->PreGameDataType = PreGameType::PlayAgain;
  return request;
}

void BaseFlowMaster::PlayAgain(std::shared_ptr<BaseGameData> previous) {
  std::shared_ptr<BasePreGameData> request = PlayAgainRequest(previous.get());
  // Has to run before PlayNow, because the additions it reads belong to the game that has just
  // ended.
  if (GameSettingsRef->ShowBackToMenuAnimationsDuringGame) PlayMenuAddedAnimations();
  PlayNow(request);
}

// ---- rewards ------------------------------------------------------------------------------------

void BaseFlowMaster::RewardedVideoAdRequested(VideoAdRewardCalledLocation location) {
  if (location == VideoAdRewardCalledLocation::LevelUpReward) {
    // The level-up reward can be taken singly or doubled by a video. The flag blocks a second
    // press, and also LevelUpPopupClosed, until the ad has paid or failed.
    if (_levelUpRewardButtonPressed) return;
    _levelUpRewardButtonPressed = true;
  }
  StartRoutine(ShowAnyAdPreferRewarded(location, false));
}

platform::Routine BaseFlowMaster::ShowAnyAdPreferRewarded(VideoAdRewardCalledLocation location, bool ignoreNoAds) {
  // The ShowRewardedAd function is a fallback, used only without an ads master. With neither of
  // them noAds stays true, which leads to the popup below.
  bool noAds = !ShowRewardedAd;
  bool credited = false;
  if (AdsMasterRef) {
    co_await AdsMasterRef->ShowAnyAd();
    noAds = AdsMasterRef->NoAdsAvailable;
    credited = AdsMasterRef->RewardPending;
    // Cleared as soon as it is read, so one failed attempt does not count against the next.
    // RewardPending stays set until RewardedVideoAdCompleted has paid.
    AdsMasterRef->NoAdsAvailable = false;
  } else if (ShowRewardedAd) {
    credited = ShowRewardedAd();
  }
  // With ignoreNoAds the reward is paid even if no ad gave credit. Otherwise a missing ad brings
  // the popup, while an ad that was available but earned nothing ends silently.
  if (!ignoreNoAds && !credited) {
    if (noAds && IPopupManager::Instance) {
      auto popup = std::make_shared<PopupData>();
      popup->AnalyticsName = "RewardedAdsCurrentlyUnavailable";
      popup->TitleKey = "watchvideosandwin";
      popup->ContentKey = "rewardedadcurrentlyunavailable";
      popup->ConfirmBtnTextKey = "ok";
      IPopupManager::Instance->ShowPopup(popup, false);
    }
    // No credit: the level-up popup's buttons must work again, so the single reward can still be taken.
    _levelUpRewardButtonPressed = false;
    co_return;
  }
  RewardedVideoAdCompleted(location);
}

void BaseFlowMaster::RewardedVideoAdCompleted(VideoAdRewardCalledLocation location) {
  BaseGameSettings& settings = *GameSettingsRef;
  const std::int32_t coins = PlayerCoins();
  std::int32_t amount = 0;
  CurrencySourceType source = CurrencySourceType::None;
  bool successPopup = true;
  switch (location) {
    case VideoAdRewardCalledLocation::Shop:
      amount = settings.GetRewardedVideoAdReward(coins);
      source = CurrencySourceType::RewardedVideoShop;
      break;
    case VideoAdRewardCalledLocation::DailyBonus:
      amount = settings.GetRewardedVideoAdReward(coins);
      source = CurrencySourceType::RewardedVideoDailyBonus;
      break;
    case VideoAdRewardCalledLocation::LevelUpReward: {
      const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
      // The video doubles the reward: a level worth 100 coins pays 200.
      amount = 2 * settings.LevelUpReward(player ? player->PlayerLevel() : 0);
      source = CurrencySourceType::LevelUpRewardedVideo;
      // The button flag is still set after a request from the popup, so if closing it leads to
      // LevelUpPopupClosed, that returns at once and the single reward is not paid as well.
      if (LevelUpPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*LevelUpPopup);
      break;
    }
    case VideoAdRewardCalledLocation::DailyBonusItem: {
      successPopup = false;
      source = CurrencySourceType::DailyBonus;
      const std::vector<std::int32_t> prizes = settings.GetDailyBonusByPlayerGoldCoins(coins);
      // The day count serves as a zero-based index into the prizes. With five prizes, 0 to 4 pay
      // and 5 pays nothing; a missing count also pays nothing, and the collection goes on in
      // either case.
      if (!ReceivedDailyBonusDaysInARow) {
        platform::Log::Warning("daily bonus credited without its data; 0 coins");
      } else if (*ReceivedDailyBonusDaysInARow < 0 || *ReceivedDailyBonusDaysInARow >= static_cast<std::int32_t>(prizes.size())) {
        platform::Log::Warning("daily bonus day ", *ReceivedDailyBonusDaysInARow, " is outside the ", prizes.size(),
                               " prizes; 0 coins");
      } else {
        amount = prizes[static_cast<std::size_t>(*ReceivedDailyBonusDaysInARow)];
      }
      // Remembered so that a failed collection takes back exactly this.
      _pendingDailyBonusCredit = amount;
      // Called after the amount has been remembered, so DailyBonusCollectionFailed finds it even
      // if the failure is reported during this call.
      if (DatabaseMasterRef) DatabaseMasterRef->CollectDailyBonus();
      if (DailyBonusViewRef) DailyBonusViewRef->ResetDailyBonus();
      break;
    }
  }
  if (successPopup && IPopupManager::Instance) {
    auto popup = std::make_shared<PopupData>();
    popup->AnalyticsName = "RewardedAdComplete";
    popup->TitleKey = "success";
    popup->ContentKey = "coinsweresuccessfullyaddedtoyouraccount";
    popup->ContentReplacers = std::vector<std::string>{std::to_string(amount)};
    popup->ConfirmBtnTextKey = "ok";
    IPopupManager::Instance->ShowPopup(popup, false);
  }
  CoinsEarned(amount, source);
  // Released only after the coins are credited, so the single reward cannot slip in between.
  _levelUpRewardButtonPressed = false;
  if (AdsMasterRef) AdsMasterRef->RewardPending = false;
}

platform::Routine BaseFlowMaster::ShowInterstitialAd() {
  // Without an ads master the routine ends at once, and the game start or next round waiting on it
  // goes on.
  if (AdsMasterRef) co_await AdsMasterRef->ShowInterstitialAd(false);
}

void BaseFlowMaster::ShowAdBetweenRounds(const BaseGameData&) { StartRoutine(AdBetweenRounds()); }

platform::Routine BaseFlowMaster::AdBetweenRounds() {
  co_await ShowInterstitialAd();
  // Without this the host would wait for the ad for good: the next round never started.
  if (MasterClientRef) MasterClientRef->ReturnFromAdBetweenRounds();
}

void BaseFlowMaster::CoinsEarned(std::int32_t amount, CurrencySourceType source) {
  if (DatabaseMasterRef) DatabaseMasterRef->ModifyCoins(amount, CurrencySpendType::None, source);
}

void BaseFlowMaster::DailyBonusCollectionFailed() {
  // Without received bonus data there is no collection to undo, so neither the popup nor the
  // correction applies.
  if (!ReceivedDailyBonusDaysInARow) return;
  if (IPopupManager::Instance) {
    auto popup = std::make_shared<PopupData>();
    popup->AnalyticsName = "DailyBonusFailedPopup";
    popup->TitleKey = "connectionfailure";
    popup->ContentKey = "dailybonuscollectionhasfailed";
    popup->ConfirmBtnTextKey = "ok";
    IPopupManager::Instance->ShowPopup(popup, false);
  }
  // Taking the amount and setting it to 0 in one step means a repeated failure report takes
  // nothing more: after a credit of 300 the first report removes 300 and the second removes none.
  const std::int32_t credited = std::exchange(_pendingDailyBonusCredit, 0);
  if (credited != 0 && DatabaseMasterRef) DatabaseMasterRef->ModifyCoins(-credited, CurrencySpendType::None, CurrencySourceType::None);
}

void BaseFlowMaster::LevelUpPopupClosed() {
  // While a video request is under way, closing the popup pays nothing; the reward is left to the
  // video.
  if (_levelUpRewardButtonPressed) return;
  // Held during payment and closing, so a repeated call that ClosePopup may cause returns above
  // instead of paying again. It is released at the end for the next level-up.
  _levelUpRewardButtonPressed = true;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  CoinsEarned(GameSettingsRef->LevelUpReward(player ? player->PlayerLevel() : 0), CurrencySourceType::LevelUpBonus);
  if (LevelUpPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*LevelUpPopup);
  _levelUpRewardButtonPressed = false;
}
