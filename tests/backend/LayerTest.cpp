// The backend operations layer against the embedded service: readiness and cancellation, document
// reads, the one query, writes with increments, server functions, accounts, and the three listeners,
// including listener errors, which never count as a missing document.
#include <gtest/gtest.h>

#include "BackendWorld.h"
#include "platform/base/Log.h"
#include "platform/phone/CrashKeys.h"

namespace backend_test {
namespace {

using Process = FirebaseProcessHandle;

// Runs the device until the operation ends and hands the same handle back, so a call can be
// started and checked in one expression. A time-out is recorded as a test failure but does not
// stop the test, so callers still check Success themselves.
Process Await(Device& device, Process process) {
  EXPECT_TRUE(device.Settle([&] { return !process->IsRunning(); })) << "the operation did not finish";
  return process;
}

// A complete statistics document with all twelve counters at 0. Single player has five of them
// against seven for multiplayer, because it keeps neither a score nor a highest score.
DocumentMap ZeroStats() {
  DocumentMap stats;
  for (const char* key : {"MultiplayerGamesPlayed", "MultiplayerGamesWon", "MultiplayerScore", "MultiplayerXP",
                          "MultiplayerTimePlayed", "MultiplayerFastestWin", "MultiplayerHighestScore", "SingleplayerGamesPlayed",
                          "SingleplayerGamesWon", "SingleplayerXP", "SingleplayerTimePlayed", "SingleplayerFastestWin"})
    stats.Set(key, 0);
  return stats;
}

// The arguments of the RegisterPrivateGame function. The inviter comes first in the players list
// and is named again as inviterID; the two index values are passed as doubles.
DocumentMap PrivateGameRequest(const std::string& inviter, const std::string& invitee, const std::string& room) {
  return DocumentMap{{"players", DocumentValue::List{inviter, invitee}},
                     {"inviterID", inviter},
                     {"roomName", room},
                     {"playerName", "Host"},
                     {"bundleID", ""},
                     {"gameValueIndex", 0.0},
                     {"turnTimeIndex", 1.0},
                     {"isFirestoreRequest", true}};
}

TEST(BackendLayer, OperationsBeforeReadinessFinishAtOnceAndSendNothing) {
  World world;
  platform::CrashKeys::ResetForTests();
  Device& device = world.AddDevice("early", false);
  DocumentMap map{{"a", 1}};
  // Each operation is wrapped so that it starts inside the loop and is checked straight
  // afterwards, with no frame in between. That is what proves it finished at once instead of
  // waiting for the readiness check.
  const std::vector<std::pair<const char*, std::function<Process()>>> operations = {
      {"sign-up", [&] { return device.Layer->FirebaseEmailSignUp("a@b.c", "pw"); }},
      {"sign-in", [&] { return device.Layer->FirebaseEmailLogin("a@b.c", "pw"); }},
      {"get", [&] { return device.Layer->GetObjectFromFirestore("Settings/VersionSettings"); }},
      {"field", [&] { return device.Layer->GetFieldAsRawJSONFromRef("Settings/VersionSettings/MinimumVersion"); }},
      {"query", [&] { return device.Layer->QueryFirestore("PrivateGames/InvitationalGames/Rooms", "RoomCode", "1", 1); }},
      {"set", [&] { return device.Layer->SetDBRef("UserMessages/x", map, false); }},
      {"add", [&] { return device.Layer->SetDBRef("UserMessages", map, true); }},
      {"update", [&] { return device.Layer->UpdateDBRef("UserData/x", map); }},
      {"function", [&] { return device.Layer->ExecuteCloudFunction("GetUserDatas", map); }},
      {"push token", [&] { return device.Layer->RegisterForPush("x", "token"); }},
  };
  for (const auto& [what, start] : operations) {
    Process process = start();
    EXPECT_FALSE(process->IsRunning()) << what;
    EXPECT_FALSE(process->Success()) << what;
    EXPECT_EQ(platform::CrashKeys::Get("firebaseDependenciesErrorMsg"), "") << what << ": the check has not answered yet";
  }
  EXPECT_EQ(device.Probe->Records.size(), 0u) << "nothing reaches the backend";
  // Listeners follow the same rule as operations: before readiness the request leaves no entry
  // behind, so nothing is registered later either.
  device.Layer->SetPrivateGameRemovedListener("room", "me", true);
  EXPECT_EQ(device.Layer->PrivateGameListenerCount(), 0u);

  // A client whose store cannot be opened: the check fails once, for good, and says why.
  testing_support::TempDir dir(false);
  platform::LogCapture capture;
  // The store's folder is never created, so opening it fails and the readiness check ends with an
  // error instead of staying unanswered.
  Device& broken = world.AddDevice("broken", MakeEmbeddedClient((dir / "no-folder" / "backend.db").string()));
  for (int i = 0; i < 5; ++i) broken.Frame();
  EXPECT_FALSE(broken.Layer->IsReadyForFirebaseOperations);
  const std::string message = "Could not resolve all Firebase dependencies: UnavailableStore";
  EXPECT_EQ(broken.Layer->dependenciesErrorMsg, message);
  int logged = 0;
  // The comparison adds 1 for each matching error line. After five frames the total must still be
  // 1, so the failure is not logged again on every frame.
  for (const auto& line : capture.Lines()) logged += line.level == platform::LogLevel::Error && line.text == message;
  EXPECT_EQ(logged, 1);
  broken.Layer->Init();  // no second check
  Process process = broken.Layer->GetObjectFromFirestore("Settings/VersionSettings");
  EXPECT_FALSE(process->IsRunning());
  // The ten operations above left this key blank because their check was still open. Once the
  // check has failed, the key holds its message.
  EXPECT_EQ(platform::CrashKeys::Get("firebaseDependenciesErrorMsg"), message);
}

TEST(BackendLayer, DocumentAndFieldReads) {
  World world;
  world.PutDocument("Settings/VersionSettings", {{"MinimumVersion", "1.2.3"}, {"Build", 42}});
  Device& device = world.AddDevice("reader");  // settings are read before anyone signs in

  Process missing = Await(device, device.Layer->GetObjectFromFirestore("Settings/Nothing"));
  EXPECT_TRUE(missing->Success());
  // Callers have to test ResultDict as well as Success here, since a missing document is not an
  // error for a whole-document read.
  EXPECT_FALSE(missing->ResultDict()) << "a missing document reads as success without fields";

  Process whole = Await(device, device.Layer->GetObjectFromFirestore("/Settings/VersionSettings/"));
  ASSERT_TRUE(whole->Success());
  ASSERT_TRUE(whole->ResultDict());
  EXPECT_EQ(*whole->ResultDict()->Find("Build"), DocumentValue(42));
  EXPECT_EQ(device.Probe->Count("Get Settings/VersionSettings"), 1) << "slashes around a path are dropped";

  struct Case {
    const char* path;
    bool success;
    DocumentValue object;
    std::optional<std::string> json;
  };
  // The last path segment is the field and the rest the document, so "Settings" alone has no
  // document to read. Text comes back both as object and as JSON text, while the number 42 comes
  // back as object only. Unlike a whole-document read, a field read fails when the document or the
  // field is missing.
  const Case cases[] = {
      {"Settings/VersionSettings/MinimumVersion", true, DocumentValue("1.2.3"), "1.2.3"},
      {"Settings/VersionSettings/Build", true, DocumentValue(42), std::nullopt},
      {"Settings/VersionSettings/NoSuchField", false, DocumentValue(), std::nullopt},
      {"Settings/NoSuchDocument/MinimumVersion", false, DocumentValue(), std::nullopt},
      {"Settings", false, DocumentValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    Process process = Await(device, device.Layer->GetFieldAsRawJSONFromRef(c.path));
    EXPECT_EQ(process->Success(), c.success) << c.path;
    EXPECT_EQ(process->ResultObject(), c.object) << c.path;
    EXPECT_EQ(process->ResultJSON(), c.json) << c.path;
  }
}

TEST(BackendLayer, QueryAsksForOneDocumentWhateverTheLimit) {
  World world;
  Device& creator = world.AddDevice("creator");
  creator.SignUpAndLoad();
  // The room code is text, so its leading zeros survive and the query below has to pass the same
  // text. The indexes go in as doubles under a lower-case name; the stored field is GameValueIndex
  // and reads as the integer 2.
  DocumentMap request{{"roomName", "RO_creator_1"}, {"gameValueIndex", 2.0}, {"turnTimeIndex", 1.0},
                      {"userObjectId", creator.ObjectId()}, {"roomCode", "004211"}};
  ASSERT_TRUE(Await(creator, creator.Layer->ExecuteCloudFunction("RegisterInvitationalGame", request))->Success());

  Device& finder = world.AddDevice("finder");
  finder.SignUpAndLoad();
  // Asks with a limit of 5 and a trailing slash. The reply is still the fields of one document in
  // ResultDict, not a list of matches.
  Process found = Await(finder, finder.Layer->QueryFirestore("PrivateGames/InvitationalGames/Rooms/", "RoomCode", "004211", 5));
  ASSERT_TRUE(found->Success());
  EXPECT_EQ(found->ResultDict()->Find("RoomName")->AsText(), "RO_creator_1");
  EXPECT_EQ(found->ResultDict()->Find("GameValueIndex")->AsInteger(), 2);

  Process none = Await(finder, finder.Layer->QueryFirestore("PrivateGames/InvitationalGames/Rooms", "RoomCode", "999999", 1));
  // This differs from reading a missing document by path, which succeeds without fields, so code
  // that looks up a room code can rely on Success alone.
  EXPECT_FALSE(none->Success()) << "no match is a failure";
  EXPECT_FALSE(none->ResultDict());
}

TEST(BackendLayer, WritesReplaceAndUpdatesIncrementOnTheServer) {
  World world;
  Device& device = world.AddDevice("writer");
  device.SignUpAndLoad();
  const std::string stats = "UserData/" + device.ObjectId() + "/ExtraData/GameStats/";

  // Mixes both kinds of value: the score is added to what the server holds, the highest score
  // replaces it.
  DocumentMap increments{{"MultiplayerScore", DatabaseIncrement(2)}, {"MultiplayerHighestScore", 7}};
  Process early = Await(device, device.Layer->UpdateDBRef(stats, increments));
  EXPECT_FALSE(early->Success()) << "an update of a missing document fails";

  // A set creates the document where the update above could not. The score starts at 5 so that an
  // increment of 2 can be told from a plain write of 2.
  DocumentMap start = ZeroStats();
  start.Set("MultiplayerScore", 5);
  ASSERT_TRUE(Await(device, device.Layer->SetDBRef(stats, start, false))->Success());
  ASSERT_TRUE(Await(device, device.Layer->UpdateDBRef(stats, increments))->Success());
  // The same map is sent twice. If the first call had put a plain number in place of the marker,
  // the second would overwrite the score instead of adding to it.
  EXPECT_TRUE(increments.Find("MultiplayerScore")->IsIncrement()) << "the caller's map holds the increment marker";
  ASSERT_TRUE(Await(device, device.Layer->UpdateDBRef(stats, increments))->Success());

  Process read = Await(device, device.Layer->GetObjectFromFirestore(stats));
  ASSERT_TRUE(read->ResultDict());
  // 5 from the set plus 2 from each of the two updates gives 9. The plain value stays 7 however
  // often it is sent, and a counter that no update names keeps its 0.
  EXPECT_EQ(read->ResultDict()->Find("MultiplayerScore")->AsInteger(), 9);
  EXPECT_EQ(read->ResultDict()->Find("MultiplayerHighestScore")->AsInteger(), 7);
  EXPECT_EQ(read->ResultDict()->Find("SingleplayerXP")->AsInteger(), 0);

  // A new document in a collection: the access rules give clients no such collection.
  Process added = Await(device, device.Layer->SetDBRef("UserMessages", DocumentMap{{"a", 1}}, true));
  EXPECT_FALSE(added->Success());
  // The request did go out once, so the failure is the server's answer and not a refusal by the
  // layer before sending.
  EXPECT_EQ(device.Probe->Count("Add UserMessages"), 1);
}

TEST(BackendLayer, ServerFunctionsAnswerJsonText) {
  World world;
  Device& device = world.AddDevice("caller");
  const std::string email = NewEmail("caller");
  Process signUp = Await(device, device.Layer->FirebaseEmailSignUp(email, "secret-1"));
  ASSERT_TRUE(signUp->Success());
  // A sign-up reports the new account's id under userDataPointer. The function call below needs
  // it, because GetUserDatas answers only for the caller's own id.
  const std::string uid = signUp->ResultDict()->Find("userDataPointer")->AsText();

  Process reply = Await(device, device.Layer->ExecuteCloudFunction(
                                    "GetUserDatas", {{"anonymousUserID", uid}, {"playerOS", "x"}, {"isFirestoreRequest", true}}));
  ASSERT_TRUE(reply->Success());
  ASSERT_TRUE(reply->ResultJSON());
  // The layer hands the reply on as text without giving it a structure, so the test asks only for
  // valid JSON and leaves the content alone.
  EXPECT_TRUE(platform::IsValidJson(*reply->ResultJSON()));

  Process unknown = Await(device, device.Layer->ExecuteCloudFunction("NoSuchFunction", {}));
  EXPECT_FALSE(unknown->Success());
  // A failed call leaves no JSON text, so a caller cannot take an error for a reply.
  EXPECT_FALSE(unknown->ResultJSON());
  Process refused = Await(device, device.Layer->ExecuteCloudFunction("GetUserDatas", {{"anonymousUserID", "someone-else"}}));
  EXPECT_FALSE(refused->Success()) << "another user's id is refused";
}

TEST(BackendLayer, AccountsSignUpSignInAndOut) {
  World world;
  Device& device = world.AddDevice("account");
  const std::string email = NewEmail("account");
  Process up = Await(device, device.Layer->FirebaseEmailSignUp(email, "secret-1"));
  ASSERT_TRUE(up->Success());
  EXPECT_EQ(up->ProcessType(), FirebaseProcess::ProcessTypes::LoginAction);
  const std::string uid = up->ResultDict()->Find("userDataPointer")->AsText();
  EXPECT_FALSE(uid.empty());
  // CurrentUserID has to agree with the id in the result as soon as the sign-up is finished, and
  // turns into an empty text after a logout.
  EXPECT_EQ(device.Layer->CurrentUserID(), uid);

  EXPECT_FALSE(Await(device, device.Layer->FirebaseEmailSignUp(email, "secret-1"))->Success()) << "the e-mail exists";
  device.Layer->Logout();
  EXPECT_EQ(device.Layer->CurrentUserID(), "");
  device.Layer->Logout();  // nobody signed in: nothing happens
  EXPECT_EQ(device.Probe->Count("SignOut"), 1);

  // The account is signed out at this point, so a wrong password has to leave the result without
  // an id. The right one must then give the same id as the sign-up did.
  Process wrong = Await(device, device.Layer->FirebaseEmailLogin(email, "secret-2"));
  EXPECT_FALSE(wrong->Success());
  EXPECT_FALSE(wrong->ResultDict());
  Process in = Await(device, device.Layer->FirebaseEmailLogin(email, "secret-1"));
  ASSERT_TRUE(in->Success());
  EXPECT_EQ(in->ResultDict()->Find("userDataPointer")->AsText(), uid);
  // Checked without waiting: the process is already finished and failed when the call returns.
  EXPECT_FALSE(device.Layer->FacebookLogin("token")->Success()) << "no such sign-in on this backend";
}

TEST(BackendLayer, InboxListenerCreatesTheInboxAndRaisesMessages) {
  World world;
  Device& me = world.AddDevice("me");
  me.SignUpAndLoad();
  Device& friendDevice = world.AddDevice("friend");
  friendDevice.SignUpAndLoad();
  const std::string inbox = "UserMessages/" + me.ObjectId();

  me.Layer->RegisterMessageListener(me.ObjectId());
  // Waits until the empty inbox has been sent. The settling after it lets that write finish before
  // the friend writes to the same document, as a late creation could otherwise wipe the message.
  ASSERT_TRUE(me.Settle([&] { return me.Probe->Count("Set " + inbox) == 1; })) << "a missing inbox is created";
  me.SettleRequests();

  friendDevice.Layer->SendMessageToUser(friendDevice.ObjectId(), me.ObjectId(), "PrivateGameInvite", "Host");
  // The event line holds the sender, the message type and the text, in that order.
  const std::string first = "EMessageReceived " + friendDevice.ObjectId() + " PrivateGameInvite Host";
  ASSERT_TRUE(me.Settle([&] { return me.Saw(first); }));

  // Emptied by the receiver: a snapshot without a message type raises nothing. The next message is
  // the sync point: snapshots arrive in order.
  me.Layer->ClearUserMessages(me.ObjectId());
  me.SettleRequests();
  friendDevice.SettleRequests();
  friendDevice.Layer->SendMessageToUser(friendDevice.ObjectId(), me.ObjectId(), "FriendRemoved", me.ObjectId());
  const std::string second = "EMessageReceived " + friendDevice.ObjectId() + " FriendRemoved " + me.ObjectId();
  ASSERT_TRUE(me.Settle([&] { return me.Saw(second); }));
  int messages = 0;
  for (const auto& line : me.Events) messages += line.rfind("EMessageReceived", 0) == 0;
  // One for the invite and one for the removal notice. A third would mean that emptying the inbox
  // had been raised as a message.
  EXPECT_EQ(messages, 2);

  // An empty user id ends the current listener and starts no new one.
  me.Layer->RegisterMessageListener("");
  EXPECT_FALSE(me.Layer->HasMessageListener());
  // Re-registering delivers the inbox as it stands: the unread message once more, one registration.
  me.Layer->RegisterMessageListener(me.ObjectId());
  ASSERT_TRUE(me.Settle([&] { return me.CountOf(second) == 2; }));
  // The first registration and this one. The messages in between came through the first listener,
  // without listening again.
  EXPECT_EQ(me.Probe->Count("Listen " + inbox), 2);
}

TEST(BackendLayer, InboxListenerErrorCreatesNothing) {
  World world;
  Device& me = world.AddDevice("me");
  me.SignUpAndLoad();
  Device& other = world.AddDevice("other");
  other.SignUpAndLoad();
  platform::LogCapture capture;
  // Another user's inbox cannot be followed: the refusal says nothing about the document.
  me.Layer->RegisterMessageListener(other.ObjectId());
  ASSERT_TRUE(me.Settle([&] { return capture.Contains("The inbox listener failed"); }));
  me.SettleRequests();
  // Taking the refusal for a missing inbox would make the layer try to create one in the other
  // user's place, and that attempt would show up here.
  EXPECT_EQ(me.Probe->Count("Set UserMessages/" + other.ObjectId()), 0);
  for (const auto& line : me.Events) EXPECT_NE(line.rfind("EMessageReceived", 0), 0u) << line;
}

// The layer keeps the last known state of each user it follows. A known user is answered from
// there, while one without a presence document is never stored and is therefore asked for again
// each time.
TEST(BackendLayer, PresenceListenersAreCachedPerUser) {
  World world;
  Device& me = world.AddDevice("me");
  me.SignUpAndLoad();
  Device& online = world.AddDevice("online");
  online.SignUpAndLoad();
  Device& absent = world.AddDevice("absent");
  absent.SignUpAndLoad();
  const std::string onlineId = online.ObjectId();
  const std::string absentId = absent.ObjectId();
  // A user has to write a presence document before anyone can see them online. Here only the first
  // account does so; "absent" signs in but never writes one.
  ASSERT_TRUE(Await(online, online.Layer->SetDBRef("UserOnlineState/" + onlineId,
                                                   {{"online", 1}, {"updated", FirebaseAsyncOperationsLayer::GetCurrentTimestamp()}},
                                                   false))
                  ->Success());

  me.Layer->AddUserOnlineStateListener(onlineId);
  ASSERT_TRUE(me.Settle([&] { return me.Saw("EUserOnlineStateChanged " + onlineId + " 1"); }));
  // Known: raised before returning, nothing registered.
  me.Layer->AddUserOnlineStateListener(onlineId);
  // Counted without settling, so the second event must have been raised inside the call itself.
  // The single registration below shows that it came from the stored state.
  EXPECT_EQ(me.CountOf("EUserOnlineStateChanged " + onlineId + " 1"), 2);
  EXPECT_EQ(me.Probe->Count("Listen UserOnlineState/" + onlineId), 1);

  // No presence document: offline each time, nothing kept, one live registration.
  for (int round = 1; round <= 2; ++round) {
    me.Layer->AddUserOnlineStateListener(absentId);
    ASSERT_TRUE(me.Settle([&] { return me.CountOf("EUserOnlineStateChanged " + absentId + " 0") == round; }));
  }
  // Two rounds registered twice, yet the listener count below is 2 for both users together, so the
  // second registration replaced the first instead of joining it.
  EXPECT_EQ(me.Probe->Count("Listen UserOnlineState/" + absentId), 2);
  EXPECT_EQ(me.Layer->OnlineStateListenerCount(), 2u);
  EXPECT_FALSE(me.Layer->LastKnownOnlineStates().contains(absentId));

  // A live change reaches the listener and replaces the stored state.
  ASSERT_TRUE(Await(online, online.Layer->SetDBRef("UserOnlineState/" + onlineId,
                                                   {{"online", 0}, {"updated", FirebaseAsyncOperationsLayer::GetCurrentTimestamp()}},
                                                   false))
                  ->Success());
  ASSERT_TRUE(me.Settle([&] { return me.Saw("EUserOnlineStateChanged " + onlineId + " 0"); }));
  // A user who wrote 0 is known to be offline and stays stored, unlike a user without any
  // document.
  EXPECT_EQ(me.Layer->LastKnownOnlineStates().at(onlineId).online, 0);

  // The list names the users to keep, so the listener of the absent user goes and one remains.
  me.Layer->ClearUnneededUserOnlineStateListeners({onlineId});
  EXPECT_EQ(me.Layer->OnlineStateListenerCount(), 1u);
  // Removing an id that was never followed must do no harm.
  me.Layer->RemoveUserOnlineStateListener("nobody");
  me.Layer->RemoveAllUserOnlineStateListeners();
  EXPECT_EQ(me.Layer->OnlineStateListenerCount(), 0u);
  EXPECT_TRUE(me.Layer->LastKnownOnlineStates().empty()) << "a removed user's state is forgotten";
  me.Layer->AddUserOnlineStateListener(onlineId);
  EXPECT_EQ(me.Probe->Count("Listen UserOnlineState/" + onlineId), 2) << "forgotten, so registered again";
}

TEST(BackendLayer, PresenceListenerErrorIsNotAnOfflineUser) {
  World world;
  Device& user = world.AddDevice("user");
  user.SignUpAndLoad();
  Device& stranger = world.AddDevice("stranger");  // never signs in: presence is for signed-in users
  platform::LogCapture capture;
  // The user has no presence document either, so taking the refusal for a missing one would raise
  // an offline event. Both the events and the stored states have to stay empty.
  stranger.Layer->AddUserOnlineStateListener(user.ObjectId());
  ASSERT_TRUE(stranger.Settle([&] { return capture.Contains("The presence listener of " + user.ObjectId() + " failed"); }));
  for (const auto& line : stranger.Events) EXPECT_NE(line.rfind("EUserOnlineStateChanged", 0), 0u) << line;
  EXPECT_TRUE(stranger.Layer->LastKnownOnlineStates().empty());
}

TEST(BackendLayer, PrivateRoomListenersReportRemovalOnly) {
  World world;
  Device& inviter = world.AddDevice("inviter");
  inviter.SignUpAndLoad();
  Device& invitee = world.AddDevice("invitee");
  invitee.SignUpAndLoad();
  Device& stranger = world.AddDevice("stranger");
  stranger.SignUpAndLoad();
  // The inviter and the invitee are the players of this room, which is what lets the invitee watch
  // it and keeps the stranger out.
  const std::string room = "RO_inviter_7";
  ASSERT_TRUE(Await(inviter, inviter.Layer->ExecuteCloudFunction("RegisterPrivateGame",
                                                                 PrivateGameRequest(inviter.ObjectId(), invitee.ObjectId(), room)))
                  ->Success());

  platform::LogCapture capture;
  invitee.Layer->SetPrivateGameRemovedListener(room, invitee.ObjectId(), true);
  invitee.Layer->SetPrivateGameRemovedListener(room, invitee.ObjectId(), true);
  // The second request for the same room finds its entry and does not listen again.
  EXPECT_EQ(invitee.Probe->Count("Listen PrivateGames/Games/Rooms/" + room), 1);
  // Switching off a room that was never watched changes nothing, so the count stays at the one
  // real listener.
  invitee.Layer->SetPrivateGameRemovedListener("RO_unknown", invitee.ObjectId(), false);
  EXPECT_EQ(invitee.Layer->PrivateGameListenerCount(), 1u);

  // A stranger may not watch the room: the refusal is no removal.
  stranger.Layer->SetPrivateGameRemovedListener(room, stranger.ObjectId(), true);
  ASSERT_TRUE(stranger.Settle([&] { return capture.Contains("The listener of private room " + room + " failed"); }));
  EXPECT_FALSE(stranger.Saw("EPrivateGameRoomRemoved " + room));

  // A room that never existed is reported removed at the first snapshot.
  invitee.Layer->SetPrivateGameRemovedListener("RO_gone", invitee.ObjectId(), true);
  ASSERT_TRUE(invitee.Settle([&] { return invitee.Saw("EPrivateGameRoomRemoved RO_gone"); }));
  // The room still exists here. Its own first snapshot and the report about RO_gone must not count
  // as its removal.
  EXPECT_FALSE(invitee.Saw("EPrivateGameRoomRemoved " + room));

  ASSERT_TRUE(Await(inviter, inviter.Layer->ExecuteCloudFunction("DeletePrivateGame", {{"roomName", room}, {"isFirestoreRequest", true}}))
                  ->Success());
  ASSERT_TRUE(invitee.Settle([&] { return invitee.Saw("EPrivateGameRoomRemoved " + room); }));

  invitee.Layer->SetPrivateGameRemovedListener(room, invitee.ObjectId(), false);
  // The one left is RO_gone: a reported removal does not drop the entry, only a call with false
  // does. Whoever reacts to the event has to switch the listener off.
  EXPECT_EQ(invitee.Layer->PrivateGameListenerCount(), 1u);
  invitee.Layer->RemoveAllListeners();
  EXPECT_EQ(invitee.Layer->PrivateGameListenerCount(), 1u) << "on quit the maps keep their entries";
}

}  // namespace
}  // namespace backend_test
