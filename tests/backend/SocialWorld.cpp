#include "SocialWorld.h"

#include "game/BasePreGameData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace backend_test {

void RecordingPopups::ShowPopup(std::shared_ptr<PopupData> data, bool) {
  if (!data) return;
  std::string line = data->TitleKey.empty() ? "toast " + data->ContentKey : "popup " + data->TitleKey;
  if (data->ContentReplacers)
    for (const std::string& replacer : *data->ContentReplacers) line += " " + replacer;
  Lines.push_back(line);
  Requests.push_back(std::move(data));
}

SocialDevice::SocialDevice(Device& device) : Base(device) {
  BaseFirebaseManager* manager = device.Manager;
  Database = MakeDocumentDatabaseMaster([manager] { return static_cast<const BaseUserData*>(manager->ActiveUserData()); });
  device.Runner.GetScene().Build([&] {
    platform::GameObject& object = device.Runner.GetScene().CreateObject("Social " + device.Name);
    PrivateGames = &device.Manager->Object().AddComponent<backend::PrivateGamesFirebaseManager>();  // beside the facade
    Messages = &object.AddComponent<backend::FirebaseNetworkMessageMaster>();
    Listing = &object.AddComponent<backend::CompetitionStatusFirebaseManager>();
    Competitions = &object.AddComponent<backend::BaseCompetitionMaster>();
    PvPManager = &object.AddComponent<backend::PvPSingleCompetitionFirebaseManager>();
    PvP = &object.AddComponent<backend::PvPSingleCompetitionController>();
    HighScores = &object.AddComponent<backend::PeriodicHighScoreSingleCompetitionFirebaseManager>();
    HighScore = &object.AddComponent<backend::MavoPeriodicHighScoreSingleCompetitionController>();
    Social = &object.AddComponent<backend::MavoSocialMaster>();
  });
  PrivateGames->FirebaseManagerRef = device.Manager;
  PrivateGames->FirebaseLayerRef = device.Layer;
  PrivateGames->SeedRandom(7);
  Messages->DatabaseMasterRef = Database.get();
  Messages->DatabaseConnectedEventRef = &DatabaseConnected;
  Messages->PrivateGamesRef = PrivateGames;
  Messages->FirebaseLayerRef = device.Layer;
  Listing->FirebaseLayerRef = device.Layer;
  Competitions->CompetitionFirebaseManagerRef = Listing;
  Competitions->CompetitionControllers = {HighScore, PvP};
  Competitions->SeedRandom(11);
  PvPManager->FirebaseLayerRef = device.Layer;
  PvP->DatabaseMasterRef = Database.get();
  PvP->SocialMasterRef = Social;
  PvP->LocalStorageRef = device.Storage;
  PvP->ViewRef = &PvPView;
  PvP->CompDBRef = PvPManager;
  HighScores->FirebaseLayerRef = device.Layer;
  HighScore->DatabaseMasterRef = Database.get();
  HighScore->PeriodicHighScoreCompetitionViewRef = &HighScoreView;
  HighScore->PeriodicHighScoreSingleCompetitionFirebaseManagerRef = HighScores;
  Social->PrivateGameInviteFriendsViewRef = &FriendsView;
  Social->DatabaseMasterRef = Database.get();
  Social->PrivateGamesRef = PrivateGames;
  Social->CompetitionMasterRef = Competitions;
  Social->PendingPrivateGamesPopupViewRef = &PendingPopup;
  Social->PendingInvitationalGamePopupViewRef = &InvitationalPopup;
  Social->BaseGameSettingsRef = device.Settings;

  Use();
  PrivateGames->Init();
  Messages->Init();
  Competitions->Init();
  Social->Init();

  auto record = [this](std::string line) { Events.push_back(std::move(line)); };
  Messages->EPrivateGameInviteSent.Subscribe([record](const std::string& name) { record("EPrivateGameInviteSent " + name); });
  Messages->EFriendRemovedReceived.Subscribe([record](const std::string& id) { record("EFriendRemovedReceived " + id); });
  Social->EJoinRoom.Subscribe([record](std::shared_ptr<BasePreGameData> request, std::int32_t seat, const std::string& inviter) {
    record("EJoinRoom " + (request && request->Name ? *request->Name : std::string("-")) + " " + std::to_string(seat) + " " +
           (inviter.empty() ? "-" : inviter) + " " + (request ? std::string(EnumToName(request->PlayersType)) : "-"));
  });
  Social->EPrivateGameAccepted.Subscribe([record](const std::string& creator) { record("EPrivateGameAccepted " + creator); });
  Social->EPrivateGameInviteNotificationCountUpdated.Subscribe([record](std::int32_t n) { record("Pending " + std::to_string(n)); });
  PrivateGames->EPrivateGameCreated.Subscribe([record](std::shared_ptr<const PrivateSingleGameData> data) {
    record("EPrivateGameCreated " + (data ? data->RoomName : std::string("null")));
  });
  PrivateGames->EInvitationalGameCreated.Subscribe([record](std::shared_ptr<const InvitationalGame> game) {
    record("EInvitationalGameCreated " + (game ? game->RoomName : std::string("null")));
  });
  PrivateGames->EInvitationalGameFound.Subscribe([record](std::shared_ptr<const InvitationalGame> game) {
    record("EInvitationalGameFound " + (game ? game->RoomName : std::string("null")));
  });
  PrivateGames->EPlayerRemovedFromPrivateRoom.Subscribe([record](const std::string& room) { record("EPlayerRemovedFromPrivateRoom " + room); });
  Competitions->EFriendRemoved.Subscribe([record](const std::optional<std::string>& id) { record("EFriendRemoved " + id.value_or("null")); });
}

void SocialDevice::Use() {
  Base.Use();
  IPopupManager::Instance = &Popups;
  BaseGlobalClassFactory::Instance = &Factory;
}

void SocialDevice::Frame() {
  Use();
  Base.Runner.Step(0.0);
}

bool SocialDevice::Settle(const std::function<bool()>& done) {
  Use();
  return Base.Settle([&] {
    Use();
    return done();
  });
}

void SocialDevice::Login(const std::string& name) {
  Use();
  Base.SignUpAndLoad();
  if (BaseUserData* active = Base.Manager->ActiveUserData()) active->PlayerName = name;
  Base.Manager->SavePrivateData(false);
  const std::size_t before = Base.Events.size();
  Settle([&] { return std::find(Base.Events.begin() + before, Base.Events.end(), "EPublicPrivateDataSaved true") != Base.Events.end(); });
  DatabaseConnected();
}

}  // namespace backend_test
