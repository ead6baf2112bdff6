/*
 * Holds the client test cases as plain functions that take an environment, and a macro that turns
 * them into TEST_F cases of a given fixture. A case gets clients from the environment, waits on
 * the handles that operations return, and pumps Service() to receive listener and push callbacks.
 * The macro can name the functions ahead of their definitions because it is expanded only where a
 * test file uses it, after the whole header has been read. Cases may share one service, so the
 * users they make get unique e-mail names.
 */
#pragma once
// What every backend client must do, run against the embedded service here and against a real
// mavo-cloud on loopback in tests/servers/cloud. An environment gives fresh clients of one
// service; each test makes its own users.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/CloudClient.h"
#include "platform/json/Json.h"

namespace cloud_test {

using namespace platform::cloud;
using platform::Json;

class CloudEnv {
public:
  virtual ~CloudEnv() = default;
  // Clients from one environment must reach the same service, because the cases sign up on one
  // client and then sign in, read or listen on another.
  virtual std::unique_ptr<CloudClient> NewClient() = 0;
  // Writes a document as an operator.
  virtual void PutDocument(const std::string& path, const Fields& fields) = 0;
};

// Returns a reference, and callers often pass a temporary handle, so they copy the result into a
// CloudResult or use it within the same expression. Do not bind the returned reference to a name
// in that case. A timeout is only recorded as a failure; the result is still read afterwards.
inline const CloudResult& Wait(const CloudHandle& handle) {
  EXPECT_TRUE(handle->WaitForTests(std::chrono::seconds(20))) << "the operation did not finish";
  return handle->Result();
}

// Pumps Service() until done() holds or the time passes (the listener's worker fills a queue).
inline bool PumpUntil(CloudClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  // The steady clock keeps a change of the system time from shortening or stretching the wait.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    client.Service();
    // The condition is tested after Service() and before the deadline, so even a limit of zero
    // gives one pump and one check.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline std::string UniqueEmail(const std::string& tag) {
  // The process id separates test programs running at the same time against one server, and the
  // counter separates calls within a program. With process id 4711 and tag "user", the first two
  // names start with user-4711-0 and user-4711-1. The counter is atomic, so calls from several
  // threads also get different numbers.
  static std::atomic<int> counter{0};
  return tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "@test.mavo";
}

// A signed-in user with its user document.
struct TestUser {
  std::unique_ptr<CloudClient> client;
  // The account id from sign-up, which requests pass as anonymousUserID.
  std::string uid;
  // The id of the user's document, used in paths such as UserData and UserMessages. It is not
  // interchangeable with uid.
  std::string objectId;
  Json data;  // the AnonymousUserData of the first GetUserDatas

  // Returns a copy, since the handle made here is gone when the function returns.
  CloudResult Call(const std::string& function, const Fields& request) { return Wait(client->Call(function, request)); }
  // A failed call is recorded but does not end the test. Parsing runs with exceptions turned off,
  // so text that is not JSON gives a discarded value instead of a throw.
  Json CallJson(const std::string& function, const Fields& request) {
    CloudResult result = Call(function, request);
    EXPECT_TRUE(result.Ok()) << function << ": " << ToString(result.error) << " " << result.message;
    return Json::parse(result.json, nullptr, false);
  }
};

// Signs up on a fresh client and then makes the first GetUserDatas call, whose reply supplies the
// objectId. The checks use EXPECT because gtest's ASSERT macros need a function that returns void.
inline TestUser MakeUser(CloudEnv& env, const std::string& tag = "user") {
  TestUser user;
  user.client = env.NewClient();
  CloudResult signUp = Wait(user.client->SignUp(UniqueEmail(tag), "device-password-1"));
  EXPECT_TRUE(signUp.Ok()) << signUp.message;
  user.uid = signUp.userId;
  Json reply = user.CallJson("GetUserDatas", {{"anonymousUserID", user.uid}, {"playerOS", "Linux"}, {"isFirestoreRequest", true}});
  // If the reply object lacks the key, the default empty object leads to an empty objectId, which
  // the check below reports.
  user.data = reply.value("AnonymousUserData", Json::object());
  user.objectId = user.data.value("objectId", "");
  EXPECT_FALSE(user.objectId.empty());
  return user;
}

// The fixture decides how long a service lives. gtest builds a new fixture object for each test,
// so an environment held as a member starts fresh, while one held outside the object can be
// shared.
class ClientSuite : public ::testing::Test {
protected:
  virtual CloudEnv& Env() = 0;
};

}  // namespace cloud_test

// The shared cases, instantiated with CLOUD_CLIENT_SUITE(FixtureName) where FixtureName derives
// from ClientSuite and returns its environment.
#define CLOUD_CLIENT_SUITE(Fixture)                                                                           \
  TEST_F(Fixture, SignUpSignInAndSignOut) { cloud_test::RunSignUpSignInAndSignOut(Env()); }                  \
  TEST_F(Fixture, UserDocumentIsMadeOnceWithTheStartingCoins) { cloud_test::RunUserDocument(Env()); }        \
  TEST_F(Fixture, DocumentReadsWritesAndIncrements) { cloud_test::RunDocuments(Env()); }                     \
  TEST_F(Fixture, QueryFindsOneRoomByCode) { cloud_test::RunQuery(Env()); }                                  \
  TEST_F(Fixture, ListenersSeeChangesAndErrorsAreNotMissingDocuments) { cloud_test::RunListeners(Env()); }   \
  TEST_F(Fixture, PushReachesTheInviteesToken) { cloud_test::RunPush(Env()); }                               \
  TEST_F(Fixture, FunctionErrorsAreFailures) { cloud_test::RunFunctionErrors(Env()); }                       \
  TEST_F(Fixture, SessionIsBoundWhenTheCallIsMade) { cloud_test::RunSessionBinding(Env()); }

namespace cloud_test {

inline void RunSignUpSignInAndSignOut(CloudEnv& env) {
  auto client = env.NewClient();
  ASSERT_EQ(client->GetReadiness(), Readiness::Available);
  EXPECT_EQ(client->CurrentUserId(), "");
  std::string email = UniqueEmail("auth");
  CloudResult up = Wait(client->SignUp(email, "secret-password"));
  ASSERT_TRUE(up.Ok()) << up.message;
  // Signing up also signs the client in, with no separate SignIn call.
  EXPECT_EQ(client->CurrentUserId(), up.userId);

  EXPECT_EQ(Wait(client->SignUp(email, "secret-password")).error, CloudError::AlreadyExists);
  auto other = env.NewClient();
  EXPECT_EQ(Wait(other->SignIn(email, "wrong-password")).error, CloudError::Unauthenticated);
  // An unknown account must give the same error as the wrong password above, so the error does not
  // tell which of the two was the cause.
  EXPECT_EQ(Wait(other->SignIn(UniqueEmail("nobody"), "secret-password")).error, CloudError::Unauthenticated);
  CloudResult in = Wait(other->SignIn(email, "secret-password"));
  ASSERT_TRUE(in.Ok()) << in.message;
  EXPECT_EQ(in.userId, up.userId);

  other->SignOut();
  EXPECT_EQ(other->CurrentUserId(), "");
  // Signed out: the functions need an account again.
  EXPECT_EQ(Wait(other->Call("GetUserDatas", {{"anonymousUserID", up.userId}})).error, CloudError::Unauthenticated);
  // The first client's session is its own and still works.
  EXPECT_TRUE(Wait(client->Call("GetUserDatas", {{"anonymousUserID", up.userId}})).Ok());
}

inline void RunUserDocument(CloudEnv& env) {
  TestUser user = MakeUser(env);
  EXPECT_GT(user.data.value("GoldCoins", 0), 0) << "a new player starts with coins";
  EXPECT_EQ(user.data.value("PlayerOS", ""), "Linux");
  // The request names a foreign privateUserDataObjectId, yet the reply must still carry the
  // caller's own document.
  Json again = user.CallJson("GetUserDatas", {{"anonymousUserID", user.uid}, {"privateUserDataObjectId", "someone-else"}});
  EXPECT_EQ(again["AnonymousUserData"].value("objectId", ""), user.objectId);
  // The default is true, so a reply without the key fails here too.
  EXPECT_FALSE(again.value("IsNewData", true));
  EXPECT_FALSE(again.contains("PlatformUserData"));
  // Another account's id in the request is refused, not served.
  TestUser other = MakeUser(env);
  EXPECT_EQ(other.Call("GetUserDatas", {{"anonymousUserID", user.uid}}).error, CloudError::PermissionDenied);
}

inline void RunDocuments(CloudEnv& env) {
  TestUser user = MakeUser(env);
  std::string stats = "UserData/" + user.objectId + "/ExtraData/GameStats/";
  CloudResult missing = Wait(user.client->Get(stats));
  // Reading a missing document succeeds with exists set to false. Callers must therefore check
  // both Ok() and exists before they use the fields.
  ASSERT_TRUE(missing.Ok()) << missing.message;
  EXPECT_FALSE(missing.exists);

  Fields zero;
  for (const char* key : {"MultiplayerGamesPlayed", "MultiplayerGamesWon", "MultiplayerScore", "MultiplayerXP",
                          "MultiplayerTimePlayed", "MultiplayerFastestWin", "MultiplayerHighestScore",
                          "SingleplayerGamesPlayed", "SingleplayerGamesWon", "SingleplayerXP",
                          "SingleplayerTimePlayed", "SingleplayerFastestWin"})
    zero.Set(key, 0);
  // Update does not create a document, not even for an increment, so the Set below has to come
  // first.
  EXPECT_EQ(Wait(user.client->Update(stats, {{"MultiplayerScore", Increment{2}}})).error, CloudError::NotFound);
  ASSERT_TRUE(Wait(user.client->Set(stats, zero)).Ok());
  ASSERT_TRUE(Wait(user.client->Update(stats, {{"MultiplayerScore", Increment{2}}, {"MultiplayerHighestScore", 7}})).Ok());
  ASSERT_TRUE(Wait(user.client->Update(stats, {{"MultiplayerScore", Increment{2}}})).Ok());
  CloudResult read = Wait(user.client->Get(stats));
  ASSERT_TRUE(read.exists);
  // The score starts at 0 and takes two increments of 2, giving 4. The second update names only
  // the score, so the plain value 7 in the other field must survive it.
  EXPECT_EQ(read.fields.Find("MultiplayerScore")->AsInteger(), 4);
  EXPECT_EQ(read.fields.Find("MultiplayerHighestScore")->AsInteger(), 7);
  EXPECT_TRUE(read.fields.Find("MultiplayerHighestScore")->IsInteger());

  // The user record: partial update by its owner; the server keeps its own time and flags.
  Fields record{{"objectId", user.objectId}, {"GoldCoins", 250}, {"XP", std::int64_t{16777217}},
                {"PlayerName", "Ada"}, {"UpdatedAt", Timestamp{5, 0}}};
  ASSERT_TRUE(Wait(user.client->Update("UserData/" + user.objectId, record)).Ok());
  // The update above named this document without the leading slash; both spellings must reach the
  // same one.
  CloudResult own = Wait(user.client->Get("/UserData/" + user.objectId));
  ASSERT_TRUE(own.exists);
  EXPECT_EQ(own.fields.Find("GoldCoins")->AsInteger(), 250);
  // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold. If the value passed
  // through a float on its way, it would come back as 16777216.
  EXPECT_EQ(own.fields.Find("XP")->AsInteger(), 16777217);
  EXPECT_EQ(own.fields.Find("PlayerName")->AsText(), "Ada");
  EXPECT_GT(own.fields.Find("UpdatedAt")->AsTimestamp().seconds, 5);

  TestUser other = MakeUser(env);
  EXPECT_EQ(Wait(other.client->Get("UserData/" + user.objectId)).error, CloudError::PermissionDenied);
  EXPECT_EQ(Wait(other.client->Update("UserData/" + user.objectId, {{"GoldCoins", 1}})).error,
            CloudError::PermissionDenied);

  // Settings are open to everyone, also before sign-in.
  env.PutDocument("Settings/VersionSettings", {{"MinimumVersion", "\"1.2.3\""}});
  auto anonymous = env.NewClient();
  CloudResult settings = Wait(anonymous->Get("Settings/VersionSettings"));
  ASSERT_TRUE(settings.Ok()) << settings.message;
  // The inner quotes are part of the stored text and must come back unchanged.
  EXPECT_EQ(settings.fields.Find("MinimumVersion")->AsText(), "\"1.2.3\"");
}

inline void RunQuery(CloudEnv& env) {
  TestUser creator = MakeUser(env, "creator");
  TestUser finder = MakeUser(env, "finder");
  std::string room = "RO_" + creator.objectId + "7";
  Fields request{{"roomName", room}, {"gameValueIndex", 2.0}, {"turnTimeIndex", 1},
                 {"userObjectId", creator.objectId}, {"roomCode", "004211"}};
  Json created = creator.CallJson("RegisterInvitationalGame", request);
  EXPECT_TRUE(created.is_object());
  // The code is compared as text: taken as a number, "004211" would lose its zeros and become
  // 4211. This collection path ends in a slash and the next query's does not; both forms must
  // work.
  CloudResult found = Wait(finder.client->QueryEqual("PrivateGames/InvitationalGames/Rooms/", "RoomCode", "004211"));
  ASSERT_TRUE(found.Ok()) << found.message;
  ASSERT_TRUE(found.exists);
  EXPECT_EQ(found.fields.Find("RoomName")->AsText(), room);
  // The request sent 2.0 as a floating value, but the stored field must be an integer.
  EXPECT_TRUE(found.fields.Find("GameValueIndex")->IsInteger());
  EXPECT_EQ(found.fields.Find("CreatorUserData")->AsMap().Find("objectId")->AsText(), creator.objectId);
  CloudResult none = Wait(finder.client->QueryEqual("PrivateGames/InvitationalGames/Rooms", "RoomCode", "999999"));
  EXPECT_TRUE(none.Ok());
  EXPECT_FALSE(none.exists);
  // Only this query shape is open.
  EXPECT_EQ(Wait(finder.client->QueryEqual("UserData", "PlayerName", "")).error, CloudError::PermissionDenied);
  // A clashing code is refused.
  request.Set("roomName", room + "b");
  // Only the room name was changed, so the refusal must come from the code that is already in use.
  EXPECT_EQ(creator.Call("RegisterInvitationalGame", request).error, CloudError::AlreadyExists);
}

inline void RunListeners(CloudEnv& env) {
  TestUser owner = MakeUser(env, "owner");
  TestUser sender = MakeUser(env, "sender");
  std::vector<DocumentSnapshot> seen;
  std::string inbox = "UserMessages/" + owner.objectId;
  owner.client->Listen(inbox, [&](const DocumentSnapshot& s) { seen.push_back(s); });
  // A listener first reports the current state. Waiting for that before writing fixes the order:
  // seen[0] is the missing inbox, seen[1] the empty one and seen[2] the message.
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !seen.empty(); }));
  EXPECT_FALSE(seen[0].IsError());
  EXPECT_FALSE(seen[0].exists);

  // Setting no fields still creates the document, so an empty inbox differs from a missing one.
  ASSERT_TRUE(Wait(owner.client->Set(inbox, {})).Ok());
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return seen.size() >= 2; }));
  EXPECT_TRUE(seen[1].exists);
  EXPECT_TRUE(seen[1].fields.Empty());

  Fields message{{"messageType", "PrivateGameDecline"}, {"message", "Bo"}, {"senderID", sender.objectId}};
  // Another user may write to this inbox as long as senderID is that user's own objectId.
  ASSERT_TRUE(Wait(sender.client->Set(inbox, message)).Ok());
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return seen.size() >= 3; }));
  EXPECT_EQ(seen[2].fields.Find("messageType")->AsText(), "PrivateGameDecline");
  EXPECT_EQ(seen[2].fields.Find("senderID")->AsText(), sender.objectId);

  // A forged sender is refused; the inbox keeps its message.
  Fields forged = message;
  forged.Set("senderID", owner.objectId);
  EXPECT_EQ(Wait(sender.client->Set(inbox, forged)).error, CloudError::PermissionDenied);

  // Someone else's inbox: an error frame, never "does not exist".
  std::vector<DocumentSnapshot> spied;
  sender.client->Listen(inbox, [&](const DocumentSnapshot& s) { spied.push_back(s); });
  ASSERT_TRUE(PumpUntil(*sender.client, [&] { return !spied.empty(); }));
  EXPECT_EQ(spied[0].error, CloudError::PermissionDenied);

  // Stopped: nothing more arrives.
  owner.client->StopAllListeners();
  ASSERT_TRUE(Wait(owner.client->Set(inbox, {})).Ok());
  std::vector<DocumentSnapshot> probe;
  // The new listener acts as a fence. Once its first snapshot is in, one sent to the stopped
  // listener for the write above should have arrived as well, so the count can be checked without
  // a fixed sleep. A count of 3 also shows that the forged message was not delivered.
  owner.client->Listen(inbox, [&](const DocumentSnapshot& s) { probe.push_back(s); });
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !probe.empty(); }));
  EXPECT_EQ(seen.size(), 3u);
}

inline void RunPush(CloudEnv& env) {
  TestUser inviter = MakeUser(env, "inviter");
  TestUser invitee = MakeUser(env, "invitee");
  std::string token;
  std::vector<PushMessage> pushes;
  invitee.client->SetPushCallbacks([&](const std::string& t) { token = t; },
                                   [&](const PushMessage& m) { pushes.push_back(m); });
  // The token comes through a callback while Service() is pumped, so it must be waited for before
  // it can be stored.
  ASSERT_TRUE(PumpUntil(*invitee.client, [&] { return !token.empty(); }));
  ASSERT_TRUE(Wait(invitee.client->Set("PushTokens/" + invitee.objectId, {{"p", token}})).Ok());
  // The token is write-only for its owner, who may store it but not read it back. Another user may
  // not replace it.
  EXPECT_EQ(Wait(invitee.client->Get("PushTokens/" + invitee.objectId)).error, CloudError::PermissionDenied);
  EXPECT_EQ(Wait(inviter.client->Set("PushTokens/" + invitee.objectId, {{"p", "mine-now"}})).error,
            CloudError::PermissionDenied);

  // The push channel registers asynchronously: a private-room listener on the same channel,
  // once answered, shows the channel has taken the registration.
  std::vector<DocumentSnapshot> room;
  std::string name = "RO_" + inviter.objectId + "1";
  invitee.client->Listen("PrivateGames/Games/Rooms/" + name, [&](const DocumentSnapshot& s) { room.push_back(s); });
  ASSERT_TRUE(PumpUntil(*invitee.client, [&] { return !room.empty(); }));
  EXPECT_FALSE(room[0].exists);

  // Registering the room has two effects that are checked below: a push to the invitee, whose
  // token was stored above, and a change of the room document the invitee listens to.
  Json reply = inviter.CallJson("RegisterPrivateGame", {{"players", Value::List{inviter.objectId, invitee.objectId}},
                                                        {"inviterID", inviter.objectId},
                                                        {"roomName", name},
                                                        {"playerName", "Forged Name"},
                                                        {"bundleID", "mavo"},
                                                        {"gameValueIndex", 1},
                                                        {"turnTimeIndex", 0},
                                                        {"isFirestoreRequest", true}});
  ASSERT_EQ(reply["Players"].size(), 2u);
  // The players come back in the order of the request, with the inviter first.
  EXPECT_EQ(reply["Players"][0].value("objectId", ""), inviter.objectId);
  ASSERT_TRUE(PumpUntil(*invitee.client, [&] { return !pushes.empty(); }));
  EXPECT_EQ(pushes[0].from, inviter.objectId);
  EXPECT_EQ(pushes[0].data.Find("roomName")->AsText(), name);
  ASSERT_TRUE(PumpUntil(*invitee.client, [&] { return room.size() >= 2; }));
  EXPECT_TRUE(room[1].exists);

  Json mine = invitee.CallJson("FindMyPrivateGames", {{"myID", invitee.objectId}});
  ASSERT_EQ(mine["MyGames"].size(), 1u);
  EXPECT_EQ(mine["MyGames"][0].value("RoomName", ""), name);
  ASSERT_TRUE(inviter.Call("DeletePrivateGame", {{"roomName", name}}).Ok());
  ASSERT_TRUE(PumpUntil(*invitee.client, [&] { return room.size() >= 3; }));
  // A deletion arrives as an ordinary snapshot with exists false and no error, the same form as
  // room[0] before the room was made.
  EXPECT_FALSE(room[2].exists);
  EXPECT_FALSE(room[2].IsError());
}

inline void RunFunctionErrors(CloudEnv& env) {
  TestUser user = MakeUser(env);
  EXPECT_EQ(user.Call("NoSuchFunction", {}).error, CloudError::NotFound);
  EXPECT_EQ(user.Call("GetMyDailyBonus", {{"privateDataID", user.objectId}, {"doTake", "yes"}}).error,
            CloudError::InvalidArgument);
  // The same request with a boolean passes, so the refusal above came from the type of doTake
  // alone.
  CloudResult check = user.Call("GetMyDailyBonus", {{"privateDataID", user.objectId}, {"doTake", false}});
  ASSERT_TRUE(check.Ok()) << check.message;
  Json bonus = Json::parse(check.json);
  EXPECT_EQ(bonus["TakeStatus"].size(), 7u);
  // This refusal must be reported as Failed, distinct from the unknown name and the wrong type
  // above.
  EXPECT_EQ(user.Call("SyncAccount", {{"syncCode", "AAAAAAAAAA"}}).error, CloudError::Failed);
}

inline void RunSessionBinding(CloudEnv& env) {
  TestUser user = MakeUser(env);
  // Issued before the sign-out: it runs under the session it was made with.
  CloudHandle before = user.client->Call("GetUserDatas", {{"anonymousUserID", user.uid}});
  // The first call is deliberately not waited for here, so it may still be running when the
  // session ends. Waiting for it before signing out would no longer test which session it uses.
  user.client->SignOut();
  CloudHandle after = user.client->Call("GetUserDatas", {{"anonymousUserID", user.uid}});
  // A finished handle can be waited on again: the second Wait, for the message, returns the same
  // result.
  EXPECT_TRUE(Wait(before).Ok()) << Wait(before).message;
  EXPECT_EQ(Wait(after).error, CloudError::Unauthenticated);
}

}  // namespace cloud_test
