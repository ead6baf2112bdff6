#pragma once
// The main scene's conductor: runs the start-up sequence, owns the flow state (menu, game, splash),
// turns the menu's and the session's events into games and back-to-menu trips, guards both with a
// fail-safe that returns to the menu, and hands out rewards.
//
// The scene builder fills the references. A step of the start-up whose component this build does not
// have runs its null object (LaterComponent), so the sequence and its labels are the same either way.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/flow/LaterComponent.h"
#include "platform/engine/Component.h"
#include "platform/engine/RoutineHandle.h"
#include "session/ports/IBaseGameView2D.h"
#include "session/ports/CurrencyTypes.h"

class AvatarView;
class BaseCustomGameViewInvitational;
class DailyBonusView;
class BaseCompetitionMaster;
class BaseGameData;
class BaseSignUpPopup;
class BaseSyncCodeView;
class ISyncAccountView;
class LoginMaster;
class SettingsView;
class BaseGameSettings;
class BaseGameView;
class BaseGameView2D;
class BaseAdsMaster;
class BaseLevelUpPopup;
class DailyBonusView;
struct DailyBonusDays;
class BaseCompetitionMaster;
class BaseCustomGameViewInvitational;
class BaseCustomGameViewPrivate;
class FacebookMaster;
class FirebaseNetworkMessageMaster;
class PendingPrivateGamesPopupView;
class SocialMaster;
class ShopMaster;
class IBaseGameView3D;
class BaseGlobalClassFactory;
class BaseLocalStorage;
class BaseMasterClient;
class BaseMenuView;
class BasePreGameData;
class BaseProfileStripView;
class BaseSlaveClient;
class DatabaseMaster;
class EmergencyMessageMaster;
class FirebaseNetworkMessageMaster;
class SocialMaster;
class IPopupView;
class PlayerData;
class XPToLevelConverter;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
class ConnectivityMaster;
}  // namespace InfrMultiplayer

class BaseFlowMaster : public platform::Component {
public:
  enum class FlowState : std::int32_t { None = 0, Menu = 1, Game = 2, Splash = 3 };
  // Where a rewarded video was asked for.
  enum class VideoAdRewardCalledLocation : std::int32_t { Shop = 0, LevelUpReward = 1, DailyBonus = 2, DailyBonusItem = 3 };

  // Scene data.
  BaseGameSettings* GameSettingsRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  BaseGlobalClassFactory* GlobalClassFactoryRef = nullptr;
  XPToLevelConverter* XPToLevelConverterRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  InfrMultiplayer::ConnectivityMaster* ConnectivityMasterRef = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  BaseMasterClient* MasterClientRef = nullptr;
  BaseSlaveClient* SlaveClientRef = nullptr;
  BaseMenuView* MenuViewRef = nullptr;
  BaseProfileStripView* ProfileStripRef = nullptr;
  IBaseGameView2D* GameView2DRef = nullptr;
  IBaseGameView3D* GameView3DRef = nullptr;
  // The table as the state switch shows and hides it (none: the table has no view of its own).
  BaseGameView* GameView3DViewRef = nullptr;
  // The 2D layer as the state switch activates it, and the source of its pause button (none: the layer
  // has no view of its own).
  BaseGameView2D* GameView2DViewRef = nullptr;
  // The in-game screens' object, turned on and off with the game.
  platform::GameObject* GameView2DObject = nullptr;
  EmergencyMessageMaster* EmergencyMessageMasterRef = nullptr;
  IPopupView* ReconnectingPopup = nullptr;
  IPopupView* LevelUpPopup = nullptr;
  // The level-up popup's fill (level, reward text); set by the game's popup.
  std::function<void(std::int32_t, const std::string&)> FillLevelUpPopup;

  // The wiring table of the start-up: what each labelled step runs. A label with no entry runs its null
  // object. Conditional steps run only when their entry is present (a reference set) and their setting
  // allows them.
  std::map<std::string, std::function<void()>> InitSteps;
  // The backend's first login: true when the login screen is needed. No backend: false.
  std::function<bool()> InitialLogin;
  // The ad scheduler and the shop (optional). Without the scheduler, ShowRewardedAd stands in for the
  // rewarded video: its outcome (credited or not); with neither there is no ad to show.
  BaseAdsMaster* AdsMasterRef = nullptr;
  ShopMaster* ShopMasterRef = nullptr;
  std::function<bool()> ShowRewardedAd;

  // The labels the start-up has passed, in order (also the crash key "InitAll" after each).
  const std::vector<std::string>& InitLabels() const { return _initLabels; }
  bool InitFinished() const { return _initFinished; }

  virtual platform::Routine InitAll();
  virtual void InitViewsLocal() {}
  FlowState State() const { return _state; }
  virtual void SetState(FlowState value);
  virtual void RewardedVideoAdCompleted(VideoAdRewardCalledLocation location);
  virtual void CoinsEarned(std::int32_t amount, CurrencySourceType source);
  virtual void PlayNow(std::shared_ptr<BasePreGameData> preGameData);
  virtual bool ShouldShowAdAtStartOfGame(const BasePreGameData& preGameData);
  virtual void PlayAgain(std::shared_ptr<BaseGameData> previousGameData);
  virtual void RefuseGameStart(std::int32_t cost);
  virtual void FirstTimeInMenu();
  virtual void ResetFlow(bool leaveActiveGame, bool deleteLastGameData, bool goToMainMenu);

  bool CheckCanJoinGame(const BasePreGameData& preGameData);
  void GoToMainMenu();
  void GoToCustomMultiplayer();
  void GoToCustomPrivate();
  void GoToShop();
  void GoToAvatar();
  void QuitHandler();
  void NetworkError();
  void FocusDisconnection();
  void UnableToConnectToRoom(bool isPrivate);
  void AboutToReenterDisconnectedRoom(bool success);
  void PauseClicked(bool isPaused);
  // The host asks for an ad before the next round: one interstitial when the scheduler allows it, then
  // the next round starts.
  void ShowAdBetweenRounds(const BaseGameData& gameData);
  void OfflineModeConfirmedByUser();
  void StartFailSafeMenuReturn();
  void StopFailSafeMenuReturn();
  void StartFailSafeInvitationUnsuccessful();
  void StopFailSafeInvitationUnsuccessful();
  std::int32_t PlayMenuAddedAnimations();
  void BackToMenuDelayedAnimations();

  // Rewards.
  void RewardedVideoAdRequested(VideoAdRewardCalledLocation location);
  void LevelUpPopupClosed();
  // The day of the run of daily bonuses the backend reported (none: no data received).
  std::optional<std::int32_t> ReceivedDailyBonusDaysInARow;
  void DailyBonusCollectionFailed();
  bool LevelUpRewardButtonPressed() const { return _levelUpRewardButtonPressed; }
  std::int32_t PendingDailyBonusCredit() const { return _pendingDailyBonusCredit; }

  static constexpr const char* kFailSafeMenuReturn = "FailSafeMenuReturn";
  static constexpr const char* kFailSafeInvitationUnsuccessful = "FailSafeInvitationUnsuccessful";
  static constexpr const char* kBackToMenuDelayedAnimations = "BackToMenuDelayedAnimations";

  // Account: login state, sync code, account choice, sign-up, avatar and settings.
  LoginMaster* LoginMasterRef = nullptr;
  ISyncAccountView* SyncAccountViewRef = nullptr;
  BaseSyncCodeView* BaseSyncCodeViewRef = nullptr;  // optional
  BaseSignUpPopup* SignUpPopup = nullptr;           // optional
  AvatarView* AvatarViewRef = nullptr;
  SettingsView* SettingsViewRef = nullptr;
  IPopupView* ForceUpdatePopup = nullptr;
  // Signs out of Apple's sign-in (the backend's connector).
  std::function<void()> DisconnectApple;
  void SignUpBonusPopupClosed(const std::string& playerName);
  void PlayerInfoChanged(const std::string& fullName, const std::string& imageURL);
  void UpdatePlayerDatainDisplay(const PlayerData& previousPlayerData, bool isPlayerAction);
  void UpdateMultiplayerMasterPlayerInGameID(const PlayerData& previousPlayerData, bool isUserAction);
  void ForceUpdateNeeded(bool needed);
  void DisconnectFromAppleRequested();
  void DeleteAccountConfirmed();
  void SyncAccountRequested();
  void SyncAccountCodeReceived(const std::optional<std::string>& syncCode);
  void ShareSyncAccountIDPressed(const std::string& syncAccountID);
  void SyncAccountPressed(const std::string& syncID);
  void LoginMasterStateChanged();
  // Invitations and joining.
  SocialMaster* SocialMasterRef = nullptr;
  FirebaseNetworkMessageMaster* FirebaseNetworkMessageMasterRef = nullptr;  // optional
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;                    // optional
  FacebookMaster* FacebookMasterRef = nullptr;                              // optional
  BaseCustomGameViewPrivate* CustomGameViewPrivateRef = nullptr;
  BaseCustomGameViewInvitational* CustomGameViewInvitationalRef = nullptr;
  PendingPrivateGamesPopupView* PendingPrivateGamesPopupViewRef = nullptr;
  void CreateEmptyGame(std::shared_ptr<BasePreGameData> preGameData);
  virtual void JoinGame(std::shared_ptr<BasePreGameData> preGameData, std::int32_t seatNum, const std::string& inviterID);
  void PlayAgainInSameRoomRequested(std::shared_ptr<BaseGameData> previousGameData);
  void FindInvitationalGame(const std::string& roomCode);
  void PrivateGameInvitationAcceptedPressed();
  void PrivateGameInvitationDeclinedPressed();
  void InvitationalGameAcceptedPressed();
  void AcceptPrivateGameInvitation();
  void StayInGamePressed();
  void StopFailSafeMenuReturnFromSocialMaster() { StopFailSafeInvitationUnsuccessful(); }
  virtual void PushNotificationReceived(const std::string& inviterName);
  void SendInvitationalGameInvite();
  virtual std::string GetInvitationalGameInviteText(const std::string& /*roomCode*/) const { return {}; }
  bool PendingPrivateGameOnLeave() const { return _pendingPrivateGameOnLeave; }
  static constexpr const char* kRecheckPrivateGameInvitations = "RecheckPrivateGameInvitations";
  // Daily bonus and level-up popup: the screens whose buttons reach the reward handlers.
  DailyBonusView* DailyBonusViewRef = nullptr;
  BaseLevelUpPopup* LevelUpPopupViewRef = nullptr;
  void DailyBonusCollectRequested();
  void UpdateDailyBonusPopup();
  // Every answer of the player-data master about the day's bonus (none: the request failed).
  void GotDailyBonusDays(const std::shared_ptr<const DailyBonusDays>& data);
  // Friends, presence and the competition listing.
  Event<>* ShowPlayerOnlineStateClickedRef = nullptr;  // the settings view's EShowPlayerOnlineStateClicked
  void DatabaseConnected();
  void FriendRemovedFinished(const std::string& friendID);
  void FriendRemoveReceived(const std::string& removedPlayer);
  void ShowPlayerOnlineStateChanged();

private:
  void WireRewardsEvents();
  void WireFriendsEvents();
  platform::Routine DailyBonusAdRoutine();

protected:
  void Start() override;
  void OnApplicationQuit() override { QuitHandler(); }

  // Runs one labelled step and records its label.
  void Step(const std::string& label);
  void RunStep(const std::string& label);
  void Label(const std::string& label);
  bool HasStep(const std::string& label) const { return InitSteps.count(label) > 0; }
  void WireEvents();
  void WireAccountEvents();
  bool IsLoggedIn() const;
  void AllowSignUpPopup(bool allowed);
  platform::Routine EnterMenuFirstTime(bool isSplashNeeded);
  platform::Routine PlayNowCR(std::shared_ptr<BasePreGameData> preGameData);
  platform::Routine ShowAnyAdPreferRewarded(VideoAdRewardCalledLocation location, bool ignoreNoAds);
  platform::Routine ShowInterstitialAd();
  platform::Routine AdBetweenRounds();
  void FailSafeFired(const std::string& action, const std::string& eventValue);
  std::shared_ptr<PlayerData> PlayerForSession() const;
  std::shared_ptr<BasePreGameData> SavedRequest() const;
  // The saved request with the previous game's seats, value and turn time, as a play-again request.
  std::shared_ptr<BasePreGameData> PlayAgainRequest(const BaseGameData* previous) const;
  std::int32_t PlayerCoins() const;
  void SetActive(platform::GameObject* object, bool active);
  // Invitations and joining (BaseFlowMasterJoining.cpp).
  void WireJoiningEvents();
  void ResetFlowInvitations(bool deleteLastGameData);
  void RecheckPrivateGameInvitationsWithDelay(double delay);
  std::string PlayerIDForInvitations() const;

  FlowState _state = FlowState::None;
  bool _pendingLevelUpPopup = false;
  bool _pendingPrivateGameOnLeave = false;
  bool _levelUpRewardButtonPressed = false;
  std::int32_t _pendingDailyBonusCredit = 0;
  bool _initFinished = false;
  std::vector<std::string> _initLabels;
  std::map<std::string, std::unique_ptr<LaterComponent>> _laterComponents;
};

template <> struct EnumNames<BaseFlowMaster::FlowState> {
  using E = BaseFlowMaster::FlowState;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"}, {E::Menu, "Menu"}, {E::Game, "Game"}, {E::Splash, "Splash"}};
};
