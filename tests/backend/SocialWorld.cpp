/*
 * Builds one device's social objects in its scene, wires them to recording views, and turns their
 * events into text lines that tests compare. The constructor's order matters: build the objects,
 * copy out their pointers, seed the random sources, make the device current, initialise, then
 * subscribe. Handlers that act on an event are subscribed ahead of the recorders. Devices share
 * process-wide instances, so Use has to run before a device's objects are called; Frame, Settle
 * and Login do this themselves.
 */
#include "SocialWorld.h"

#include "game/BasePreGameData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace backend_test {

// A null request leaves no trace. An empty TitleKey marks a toast, and replacers follow after
// spaces: ContentKey "0hasdeclinedyourinvitation" with replacer "Bo" gives "toast
// 0hasdeclinedyourinvitation Bo".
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
  // The lambda asks the manager on each call, so a user who signs up after construction is still
  // found.
  Database = MakeDocumentDatabaseMaster([manager] { return static_cast<const BaseUserData*>(manager->ActiveUserData()); });
  mavo_app::SocialSceneRefs refs;
  refs.FacadeObject = &device.Manager->Object();
  refs.Database = Database.get();
  refs.DatabaseConnected = &DatabaseConnected;
  refs.Facade = device.Manager;
  refs.Layer = device.Layer;
  refs.Storage = device.Storage;
  refs.FriendsView = &FriendsView;
  refs.PendingPopup = &PendingPopup;
  refs.InvitationalPopup = &InvitationalPopup;
  refs.PvPView = &PvPView;
  refs.HighScoreView = &HighScoreView;
  mavo_app::SocialScene scene;
  device.Runner.GetScene().Build([&] {
    refs.Object = &device.Runner.GetScene().CreateObject("Social " + device.Name);
    scene = mavo_app::BuildSocial(refs);
  });
  PrivateGames = scene.PrivateGames;
  Messages = scene.Messages;
  Listing = scene.Listing;
  Competitions = scene.Competitions;
  PvPManager = scene.PvPManager;
  PvP = scene.PvP;
  HighScores = scene.HighScores;
  HighScore = scene.HighScore;
  Social = scene.Social;
  // Fixed seeds make the draws repeatable and give two devices the same first room code, which the
  // clash test relies on.
  PrivateGames->SeedRandom(7);
  Competitions->SeedRandom(11);
  Social->BaseGameSettingsRef = device.Settings;
  Use();
  mavo_app::InitSocial(scene, refs);
  // What the program's player-data master and flow controller do between them: the invitations and the
  // competition listing after each login, "FriendRemoved" after a deleted line, a received removal
  // dropping the friend.
  DatabaseConnected.Subscribe([this] {
    Competitions->GetCompetitionStatus();
    // This is the first invitation search; the one started by a received invitation below is the
    // second, and Pair::Invite waits for at least two.
    PrivateGames->FindMyPrivateGames();
  });
  // A missing id sends no message, though the recorder below still logs "EFriendRemoved null".
  Competitions->EFriendRemoved.Subscribe([this](const std::optional<std::string>& id) {
    if (id) Messages->SendFriendRemoved(*id);
  });
  Messages->EFriendRemovedReceived.Subscribe([this](const std::string& id) { Social->RemoveFriendMessegeRecieved(id); });
  // What the flow controller does with a received invitation: the invitations are read again.
  backend::PrivateGamesFirebaseManager* games = PrivateGames;
  Messages->EPrivateGameInviteSent.Subscribe([games](const std::string&) { games->FindMyPrivateGames(); });

  // The handlers below keep their own copy of record, since this local is gone once the
  // constructor returns.
  auto record = [this](std::string line) { Events.push_back(std::move(line)); };
  Messages->EPrivateGameInviteSent.Subscribe([record](const std::string& name) { record("EPrivateGameInviteSent " + name); });
  Messages->EFriendRemovedReceived.Subscribe([record](const std::string& id) { record("EFriendRemovedReceived " + id); });
  Social->EJoinRoom.Subscribe([record](std::shared_ptr<BasePreGameData> request, std::int32_t seat, const std::string& inviter) {
    // Missing parts become "-" so that the others keep their positions: a join by code reads
    // "EJoinRoom RO_code 0 - Invitational".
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

// A step of 0.0 runs a frame without advancing game time.
void SocialDevice::Frame() {
  Use();
  Base.Runner.Step(0.0);
}

bool SocialDevice::Settle(const std::function<bool()>& done) {
  Use();
  // Use is repeated so that done runs with this device current even if another one took over since
  // the last check.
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
  // Only events from this index on count, so a save reported earlier cannot end the wait.
  const std::size_t before = Base.Events.size();
  Settle([&] { return std::find(Base.Events.begin() + before, Base.Events.end(), "EPublicPrivateDataSaved true") != Base.Events.end(); });
  // Raised last, so the first listing and search start after the name is set.
  DatabaseConnected();
}

}  // namespace backend_test
