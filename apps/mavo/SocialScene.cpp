/*
 * Creates the social components and links them by plain pointers, leaving their start-up to a
 * separate call. BuildSocial makes the whole set before it stores any reference, because some
 * components point to others made after them. SetSocialViews can be called again once the screens
 * exist, and InitSocial should follow it, since starting the competitions also initialises their
 * views.
 */
#include "SocialScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace mavo_app {

SocialScene BuildSocial(const SocialSceneRefs& refs) {
  SocialScene s;
  // This component goes on the backend facade's object, while the others share refs.Object, so its
  // lifetime follows the facade's object.
  s.PrivateGames = &refs.FacadeObject->AddComponent<backend::PrivateGamesFirebaseManager>();
  platform::GameObject& object = *refs.Object;
  s.Messages = &object.AddComponent<backend::FirebaseNetworkMessageMaster>();
  s.Listing = &object.AddComponent<backend::CompetitionStatusFirebaseManager>();
  s.Competitions = &object.AddComponent<backend::BaseCompetitionMaster>();
  s.PvPManager = &object.AddComponent<backend::PvPSingleCompetitionFirebaseManager>();
  s.PvP = &object.AddComponent<backend::PvPSingleCompetitionController>();
  s.HighScores = &object.AddComponent<backend::PeriodicHighScoreSingleCompetitionFirebaseManager>();
  s.HighScore = &object.AddComponent<backend::MavoPeriodicHighScoreSingleCompetitionController>();
  s.Social = &object.AddComponent<backend::MavoSocialMaster>();

  s.PrivateGames->FirebaseManagerRef = refs.Facade;
  s.PrivateGames->FirebaseLayerRef = refs.Layer;
  s.Messages->DatabaseMasterRef = refs.Database;
  s.Messages->DatabaseConnectedEventRef = refs.DatabaseConnected;
  s.Messages->PrivateGamesRef = s.PrivateGames;
  s.Messages->FirebaseLayerRef = refs.Layer;
  s.Listing->FirebaseLayerRef = refs.Layer;
  s.Competitions->CompetitionFirebaseManagerRef = s.Listing;
  s.Competitions->CompetitionControllers = {s.HighScore, s.PvP};
  s.PvPManager->FirebaseLayerRef = refs.Layer;
  s.PvP->DatabaseMasterRef = refs.Database;
  s.PvP->FacebookMasterRef = refs.Facebook;
  s.PvP->MultiplayerMasterRef = refs.Room;
  s.PvP->SocialMasterRef = s.Social;
  s.PvP->LocalStorageRef = refs.Storage;
  s.PvP->CompDBRef = s.PvPManager;
  s.HighScores->FirebaseLayerRef = refs.Layer;
  s.HighScore->DatabaseMasterRef = refs.Database;
  s.HighScore->PeriodicHighScoreSingleCompetitionFirebaseManagerRef = s.HighScores;
  s.Social->DatabaseMasterRef = refs.Database;
  s.Social->PrivateGamesRef = s.PrivateGames;
  s.Social->CompetitionMasterRef = s.Competitions;
  s.Social->SoundRef = refs.Sound;
  // View pointers that refs does not hold yet are stored as null here; a later call replaces them.
  SetSocialViews(s, refs);
  return s;
}

// Overwrites all the view references with what refs holds, null included, so refs must still carry
// the views set earlier.
void SetSocialViews(SocialScene& s, const SocialSceneRefs& refs) {
  s.PvP->ViewRef = refs.PvPView;
  s.HighScore->PeriodicHighScoreCompetitionViewRef = refs.HighScoreView;
  s.Social->PrivateGameInviteFriendsViewRef = refs.FriendsView;
  s.Social->PendingPrivateGamesPopupViewRef = refs.PendingPopup;
  s.Social->MavoPendingPrivateGamesPopupViewRef = refs.PendingPopup;
  s.Social->PendingInvitationalGamePopupViewRef = refs.InvitationalPopup;
}

void InitSocial(SocialScene& s, const SocialSceneRefs& refs) {
  // The views' Init (called by the competitions) makes their rows: scene objects.
  refs.Object->GetScene().Build([&s] {
    // Private games start before the messages and the social master that refer to them, and the
    // competitions start before the social master for the same reason.
    s.PrivateGames->Init();
    s.Messages->Init();
    s.Competitions->Init();
    s.Social->Init();
  });
}

}  // namespace mavo_app
