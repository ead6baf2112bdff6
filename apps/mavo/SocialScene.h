#pragma once
// The social side of the main scene: invitations, the inbox, the competitions and the social master,
// made on the scene objects given and wired to each other. The builder calls BuildSocial while it makes
// the scene and InitSocial from the start-up steps that the components' Init belongs to.
#include "backend/competitions/BaseCompetitionMaster.h"
#include "backend/competitions/CompetitionStatusFirebaseManager.h"
#include "backend/competitions/PeriodicHighScoreSingleCompetitionController.h"
#include "backend/competitions/PvPSingleCompetitionController.h"
#include "backend/social/FirebaseNetworkMessageMaster.h"
#include "backend/social/PrivateGamesFirebaseManager.h"
#include "backend/social/SocialMaster.h"
#include "core/Event.h"

class BaseLocalStorage;
class DatabaseMaster;
class FacebookMaster;
class FirebaseAsyncOperationsLayer;
class BasePendingPrivateGamesPopupView;
class IAppInviteFriendsView;
class IPeriodicHighScoreView;
class IPvPCompetitionView;
class ISoundPlayer;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
namespace platform {
class GameObject;
}

namespace mavo_app {

struct SocialSceneRefs {
  platform::GameObject* FacadeObject = nullptr;  // the backend facade's object: the invitation calls go beside it
  platform::GameObject* Object = nullptr;        // where the rest is made
  DatabaseMaster* Database = nullptr;            // the player-data master
  Event<>* DatabaseConnected = nullptr;          // its EDatabaseConnected
  BaseFirebaseManager* Facade = nullptr;
  FirebaseAsyncOperationsLayer* Layer = nullptr;
  BaseLocalStorage* Storage = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* Room = nullptr;
  FacebookMaster* Facebook = nullptr;
  ISoundPlayer* Sound = nullptr;
  // Views; each may be absent until its screen is built.
  IAppInviteFriendsView* FriendsView = nullptr;
  ::BasePendingPrivateGamesPopupView* PendingPopup = nullptr;
  IPopupView* InvitationalPopup = nullptr;
  IPvPCompetitionView* PvPView = nullptr;
  IPeriodicHighScoreView* HighScoreView = nullptr;
};

struct SocialScene {
  backend::PrivateGamesFirebaseManager* PrivateGames = nullptr;
  backend::FirebaseNetworkMessageMaster* Messages = nullptr;
  backend::CompetitionStatusFirebaseManager* Listing = nullptr;
  backend::BaseCompetitionMaster* Competitions = nullptr;
  backend::PvPSingleCompetitionFirebaseManager* PvPManager = nullptr;
  backend::PvPSingleCompetitionController* PvP = nullptr;
  backend::PeriodicHighScoreSingleCompetitionFirebaseManager* HighScores = nullptr;
  backend::MavoPeriodicHighScoreSingleCompetitionController* HighScore = nullptr;
  backend::MavoSocialMaster* Social = nullptr;
};

// Inside the scene's Build: makes the components and sets their references.
SocialScene BuildSocial(const SocialSceneRefs& refs);
// Points the components at the views of refs (the screens are built after the components, which the
// screens need); before InitSocial.
void SetSocialViews(SocialScene& scene, const SocialSceneRefs& refs);

// The start-up's Init calls in their order (invitation calls and inbox with the player-data master,
// competitions after the sound service, the social master with the views); what happens between them
// afterwards is the flow controller's.
void InitSocial(SocialScene& scene, const SocialSceneRefs& refs);

}  // namespace mavo_app
