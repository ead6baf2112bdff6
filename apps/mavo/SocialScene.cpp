#include "SocialScene.h"

#include "platform/engine/GameObject.h"

namespace mavo_app {

SocialScene BuildSocial(const SocialSceneRefs& refs) {
  SocialScene s;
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
  s.PvP->ViewRef = refs.PvPView;
  s.PvP->CompDBRef = s.PvPManager;
  s.HighScores->FirebaseLayerRef = refs.Layer;
  s.HighScore->DatabaseMasterRef = refs.Database;
  s.HighScore->PeriodicHighScoreCompetitionViewRef = refs.HighScoreView;
  s.HighScore->PeriodicHighScoreSingleCompetitionFirebaseManagerRef = s.HighScores;
  s.Social->PrivateGameInviteFriendsViewRef = refs.FriendsView;
  s.Social->DatabaseMasterRef = refs.Database;
  s.Social->PrivateGamesRef = s.PrivateGames;
  s.Social->CompetitionMasterRef = s.Competitions;
  s.Social->PendingPrivateGamesPopupViewRef = refs.PendingPopup;
  s.Social->MavoPendingPrivateGamesPopupViewRef = refs.PendingPopup;
  s.Social->PendingInvitationalGamePopupViewRef = refs.InvitationalPopup;
  s.Social->SoundRef = refs.Sound;
  return s;
}

void InitSocial(SocialScene& s, const SocialSceneRefs& refs) {
  s.PrivateGames->Init();
  s.Messages->Init();
  s.Competitions->Init();
  s.Social->Init();

  if (refs.DatabaseConnected) {
    backend::BaseCompetitionMaster* competitions = s.Competitions;
    backend::PrivateGamesFirebaseManager* games = s.PrivateGames;
    refs.DatabaseConnected->Subscribe([competitions, games] {
      competitions->GetCompetitionStatus();
      games->FindMyPrivateGames();
    });
  }
  backend::FirebaseNetworkMessageMaster* messages = s.Messages;
  backend::MavoSocialMaster* social = s.Social;
  s.Competitions->EFriendRemoved.Subscribe([messages](const std::optional<std::string>& id) {
    if (id) messages->SendFriendRemoved(*id);
  });
  s.Messages->EFriendRemovedReceived.Subscribe([social](const std::string& id) { social->RemoveFriendMessegeRecieved(id); });
}

}  // namespace mavo_app
