#pragma once
// The scene data of the game set-up screens, built in code: the custom game against computer players
// (CustomGame), the private-game screen with the friend picker and the invitational room buttons
// (PrivateGame), and the room-code entry popup (a root canvas of its own).
class BasePopupView;
class MavoCustomGameViewInvitational;
class MavoCustomGameViewMultiplayer;
class MavoCustomGameViewPrivate;
class MavoPrivateGameInviteFriendsView;
class MavoPvPCompetitionView;
class SlidingButtonView;
class SocialMaster;
struct MenuLayer;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Stage;
}

struct SetupLayer {
  MavoCustomGameViewMultiplayer* Custom = nullptr;
  MavoCustomGameViewPrivate* Private = nullptr;
  MavoCustomGameViewInvitational* Invitational = nullptr;
  MavoPrivateGameInviteFriendsView* Picker = nullptr;
  MavoPvPCompetitionView* PvP = nullptr;
  SlidingButtonView* InvitationsButton = nullptr;
  BasePopupView* RoomCodePopup = nullptr;
  platform::GameObject* CustomScreen = nullptr;
  platform::GameObject* PrivateScreen = nullptr;
};

// The screens join the menu's screens.
SetupLayer BuildSetupLayer(platform::Scene& scene, platform::toolkit::Stage& stage, MenuLayer& menu,
                           SocialMaster* socialMaster);
// The start-up's part: every view's Init (the picker makes its rows).
void InitSetupLayer(platform::Scene& scene, SetupLayer& layer);
