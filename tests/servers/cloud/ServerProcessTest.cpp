// mavo-cloud as a program: health, a clean stop, bad requests over the wire, and no acknowledged
// write lost when the process is killed mid-stream.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "ClientSuite.h"
#include "CloudProcess.h"
#include "platform/cloud/RemoteClient.h"
#include "platform/json/Json.h"
#include "platform/base/FileIO.h"
#include "support/TempDir.h"

namespace cloud_test {
namespace {

using platform::Json;

// uid is the account id from sign-up, while objectId names the user's document under UserData/.
// Paths in these tests are built from objectId.
struct Session {
  std::string uid, token, objectId;
};

// Makes an account in two requests: sign-up gives the uid and token, then GetUserDatas, called
// with that token, gives the objectId.
Session SignUp(int port, const std::string& email, const std::string& password) {
  Session s;
  HttpReply up = RawHttp(port, "POST", "/auth/signup", Json{{"email", email}, {"password", password}}.dump());
  EXPECT_EQ(up.status, 200) << up.body;
  Json body = Json::parse(up.body, nullptr, false);
  s.uid = body.value("userId", "");
  s.token = body.value("token", "");
  HttpReply data = RawHttp(port, "POST", "/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", s.uid}}}}.dump(), s.token);
  // The function's result is a string that itself holds JSON, hence the two parses, one for the
  // reply and one for the text inside it.
  Json result = Json::parse(Json::parse(data.body, nullptr, false).value("result", "{}"), nullptr, false);
  s.objectId = result["AnonymousUserData"].value("objectId", "");
  return s;
}

// Every counter starts at 0, so a later read of one shows exactly what the increments added.
Json ZeroStats() {
  Json stats = Json::object();
  for (const char* key : {"MultiplayerGamesPlayed", "MultiplayerGamesWon", "MultiplayerScore", "MultiplayerXP",
                          "MultiplayerTimePlayed", "MultiplayerFastestWin", "MultiplayerHighestScore",
                          "SingleplayerGamesPlayed", "SingleplayerGamesWon", "SingleplayerXP", "SingleplayerTimePlayed",
                          "SingleplayerFastestWin"})
    stats[key] = 0;
  return stats;
}

TEST(CloudProcess, AnswersHealthStopsCleanlyAndLogsNoSecrets) {
  testing_support::TempDir dir(false);
  CloudProcess cloud((dir / "cloud.db").string());
  ASSERT_TRUE(cloud.Running()) << cloud.process->output;
  HttpReply health = RawHttp(cloud.port, "GET", "/health", "");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "ok\n");
  Session user = SignUp(cloud.port, "secret-mail@test.mavo", "very-secret-password");
  // The failed sign-in sends a wrong password through the server, so the log check below covers
  // refused passwords as well as accepted ones.
  EXPECT_EQ(RawHttp(cloud.port, "POST", "/auth/signin", R"({"email":"secret-mail@test.mavo","password":"bad-guess-1"})").status, 401);
  cloud.process->Signal(SIGTERM);
  EXPECT_EQ(cloud.process->Wait(), 0);
  // The log is searched only after the process has ended, so lines written during shutdown, such
  // as "stopped", are included.
  const std::string& log = cloud.process->output;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
  // Only the part before the @ is searched for, which also finds the address if it was logged
  // without its domain.
  for (const std::string& secret : {std::string("very-secret-password"), std::string("bad-guess-1"), user.token,
                                    std::string("secret-mail")})
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret";
}

TEST(CloudProcess, BadRequestsGetAClearErrorAndChangeNothing) {
  testing_support::TempDir dir(false);
  CloudProcess cloud((dir / "cloud.db").string());
  ASSERT_TRUE(cloud.Running()) << cloud.process->output;
  Session user = SignUp(cloud.port, "bad@test.mavo", "password-1");
  std::string stats = "UserData/" + user.objectId + "/ExtraData/GameStats";
  // The document must exist with a score of 0 before the bad requests, or the final read could not
  // show that they left it alone.
  ASSERT_EQ(RawHttp(cloud.port, "POST", "/doc/set", Json{{"path", stats}, {"fields", ZeroStats()}}.dump(), user.token).status, 200);

  std::string deep(5000, '[');
  // The outermost brace is left open on purpose. Used as it stands, the text is malformed; with
  // "}" added it is a valid increment; with the pad member and its brace it is valid JSON that is
  // only too big, 300 * 1024 = 307,200 bytes of padding alone.
  std::string update = "{\"path\":\"" + stats + "\",\"fields\":{\"MultiplayerScore\":{\"__inc\":1}}";
  struct Case {
    const char* what;
    std::string method, target, body;
    int status;
    const char* code;  // "" for a non-JSON answer
  };
  // Cases that test one rule are otherwise well formed, so the expected status can be traced to
  // that rule. The forged session sends a working increment: if its token were accepted, the score
  // would become 1 and the read at the end would fail too.
  const Case cases[] = {
      {"malformed JSON", "POST", "/doc/update", update, 400, "invalid-argument"},
      {"not an object", "POST", "/doc/update", "[1,2]", 400, "invalid-argument"},
      {"deep nesting", "POST", "/doc/update", deep, 400, "invalid-argument"},
      {"bad UTF-8", "POST", "/doc/update", "{\"path\":\"\xff\xfe\"}", 400, "invalid-argument"},
      {"oversized body", "POST", "/doc/update", update + ",\"pad\":\"" + std::string(300 * 1024, 'x') + "\"}", 413, "too-large"},
      {"unknown function", "POST", "/fn/DropEverything", R"({"data":{}})", 404, "not-found"},
      {"function data not a map", "POST", "/fn/GetMyDailyBonus", R"({"data":[1]})", 400, "invalid-argument"},
      {"wrong type", "POST", "/doc/update", "{\"path\":\"" + stats + "\",\"fields\":{\"MultiplayerScore\":{\"__inc\":\"1\"}}}", 400, "invalid-argument"},
      {"path not text", "POST", "/doc/update", R"({"path":5,"fields":{}})", 400, "invalid-argument"},
      {"collection as document", "POST", "/doc/get", R"({"path":"UserData"})", 400, "invalid-argument"},
      {"unknown request", "POST", "/doc/drop", "{}", 404, "not-found"},
      {"GET on the API", "GET", "/doc/get", "", 405, "invalid-argument"},
      {"forged session", "POST", "/doc/update", update + "}", 401, "unauthenticated"},
  };
  for (const Case& c : cases) {
    // The case is picked out by its label, so the text here and in the table must change together.
    // The other cases carry the real token and so get past the session check.
    bool forged = std::string(c.what) == "forged session";
    HttpReply reply = RawHttp(cloud.port, c.method, c.target, c.body, forged ? std::string(64, 'a') : user.token);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.substr(0, 200);
    // With exceptions turned off, a body that is not JSON parses to a discarded value. is_object()
    // is then false and the code compares as "".
    Json body = Json::parse(reply.body, nullptr, false);
    EXPECT_EQ(body.is_object() ? body["error"].value("code", "") : "", c.code) << c.what;
  }
  HttpReply read = RawHttp(cloud.port, "POST", "/doc/get", Json{{"path", stats}}.dump(), user.token);
  Json doc = Json::parse(read.body, nullptr, false);
  // The wrong-type, oversized and forged cases all aim at this counter, so a 0 here shows that
  // none of them was applied in part.
  EXPECT_EQ(doc["fields"]["MultiplayerScore"], 0) << "a refused request changed the document";
  EXPECT_EQ(RawHttp(cloud.port, "GET", "/health", "").status, 200) << "the service survived";
}

TEST(CloudProcess, KillDuringWritesLosesNoAcknowledgedWrite) {
  testing_support::TempDir dir(false);
  // The path is shared by both server runs: the second must open the very file that the killed one
  // was writing.
  std::string db = (dir / "cloud.db").string();
  std::vector<Session> users;
  int port = 0;
  {
    CloudProcess cloud(db);
    ASSERT_TRUE(cloud.Running()) << cloud.process->output;
    port = cloud.port;
    // Each writer gets its own user and document, so a stored count can be compared with the
    // acknowledgements of one thread alone.
    for (int i = 0; i < 4; ++i) {
      users.push_back(SignUp(port, "kill" + std::to_string(i) + "@test.mavo", "password-1"));
      std::string stats = "UserData/" + users.back().objectId + "/ExtraData/GameStats";
      ASSERT_EQ(RawHttp(port, "POST", "/doc/set", Json{{"path", stats}, {"fields", ZeroStats()}}.dump(), users.back().token).status, 200);
    }
    // Four writers count their acknowledged increments; the process dies under them.
    std::vector<std::atomic<int>> acked(4);
    // The vector of atomics above is built at its full size because atomics cannot be copied or
    // moved, which growing it would require.
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    // i is captured by value since the loop goes on changing it while the threads run; the rest is
    // shared by reference and outlives them through the joins below.
    for (int i = 0; i < 4; ++i)
      writers.emplace_back([&, i] {
        std::string body = Json{{"path", "UserData/" + users[i].objectId + "/ExtraData/GameStats"},
                                {"fields", {{"MultiplayerTimePlayed", Json{{"__inc", 1}}}}}}.dump();
        while (!stop) {
          HttpReply reply = RawHttp(port, "POST", "/doc/update", body, users[i].token);
          // Once the server is dead no 200 comes back, so each writer ends by itself even before
          // stop is set.
          if (reply.status != 200) break;
          // Counted only after the 200 has arrived. An increment that was stored but whose reply
          // was lost in the kill is therefore missing from acked, which is why the check below
          // allows one extra.
          ++acked[i];
        }
      });
    while (acked[0] + acked[1] + acked[2] + acked[3] < 200) std::this_thread::yield();
    // At least 200 increments have been acknowledged by now and the writers are still sending.
    // SIGKILL cannot be caught, so the server gets no chance to flush or close anything; what
    // survives was handed to the system beforehand. This covers the death of the process, not a
    // power cut.
    cloud.process->Signal(SIGKILL);
    cloud.process->Wait();
    stop = true;
    // The joins make the counts final before they are compared with the store.
    for (auto& writer : writers) writer.join();

    // No port is asked for here, so the reads below use again.port and not the old one.
    CloudProcess again(db);
    ASSERT_TRUE(again.Running()) << again.process->output;
    for (int i = 0; i < 4; ++i) {
      // Sessions were kept in the store too.
      HttpReply read = RawHttp(again.port, "POST", "/doc/get",
                               Json{{"path", "UserData/" + users[i].objectId + "/ExtraData/GameStats"}}.dump(), users[i].token);
      ASSERT_EQ(read.status, 200) << read.body;
      std::int64_t stored = Json::parse(read.body)["fields"]["MultiplayerTimePlayed"];
      // With 57 acknowledged, 57 or 58 may be stored: 56 would be a lost write, and 59 is
      // impossible because a writer has one request open at a time.
      EXPECT_GE(stored, acked[i].load()) << "writer " << i;
      EXPECT_LE(stored, acked[i].load() + 1) << "writer " << i << ": at most the one in flight";
    }
  }
}

TEST(CloudProcess, ListenerComesBackAfterARestart) {
  testing_support::TempDir dir(false);
  std::string db = (dir / "cloud.db").string();
  auto first = std::make_unique<CloudProcess>(db);
  ASSERT_TRUE(first->Running()) << first->process->output;
  // The client keeps the address it was made with, so the second server has to listen on this same
  // port to be found again.
  int port = first->port;
  RemoteSettings settings;
  settings.url = first->Url();
  // A short delay lets the client retry soon after the restart, which keeps the wait for the third
  // snapshot brief.
  settings.reconnectDelay = std::chrono::milliseconds(50);
  auto client = MakeRemoteClient(settings);
  ASSERT_TRUE(Wait(client->SignUp("restart@test.mavo", "password-1")).Ok());
  Json data = Json::parse(Wait(client->Call("GetUserDatas", {{"anonymousUserID", client->CurrentUserId()}})).json);
  std::string inbox = "UserMessages/" + data["AnonymousUserData"].value("objectId", "");
  // Snapshots are expected in a fixed order: the first state, the network error, the state after
  // reconnecting, and the document once it is written.
  std::vector<DocumentSnapshot> seen;
  client->Listen(inbox, [&](const DocumentSnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(PumpUntil(*client, [&] { return seen.size() == 1; }));

  first->process->Signal(SIGTERM);
  // Waiting for the exit frees the port and the database before the second server takes them over.
  first->process->Wait();
  ASSERT_TRUE(PumpUntil(*client, [&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1].error, CloudError::Network) << "a dropped channel is an error, not a missing document";

  CloudProcess second(db, {}, port);
  ASSERT_TRUE(second.Running()) << second.process->output;
  ASSERT_TRUE(PumpUntil(*client, [&] { return seen.size() == 3; }));
  EXPECT_FALSE(seen[2].IsError());
  // The session survived the restart, and the listener follows writes again.
  ASSERT_TRUE(Wait(client->Set(inbox, {})).Ok());
  ASSERT_TRUE(PumpUntil(*client, [&] { return seen.size() == 4; }));
  // Nobody signed in or called Listen again, so the Set and this snapshot rest on the old session
  // and the old registration.
  EXPECT_TRUE(seen[3].exists);
}

// The recovery link as a player opens it: the form over HTTP, the new password posted from it.
TEST(CloudProcess, ARecoveryLinkChangesThePasswordThroughTheWebPage) {
  testing_support::TempDir dir(false);
  // The public URL ends in a slash, while the link expected below has a single slash before auth,
  // so the service must join the two without doubling it.
  CloudProcess cloud((dir / "cloud.db").string(),
                     {"--mail-outbox", (dir / "outbox").string(), "--public-url", "https://cloud.mavo.test/"});
  ASSERT_TRUE(cloud.Running()) << cloud.process->output;
  // The login and recovery functions are called with this device's session, which belongs to a
  // different account from the player's email.
  Session device = SignUp(cloud.port, "device-1@test.mavo", "device-password-1");
  auto login = [&](const std::string& password) {
    return RawHttp(cloud.port, "POST", "/fn/EmailLogin",
                   Json{{"data", {{"email", "player@mavo.io"}, {"password", password}}}}.dump(), device.token).status;
  };
  // The database is new, so this first login also sets up the player's email account with the old
  // password.
  ASSERT_EQ(login("Blue-Card-7"), 200);
  ASSERT_EQ(RawHttp(cloud.port, "POST", "/fn/RecoverPassword", Json{{"data", {{"email", "player@mavo.io"}}}}.dump(), device.token).status, 200);
  std::string message;
  // The loop keeps the last file it reads, which is enough because only one recovery was
  // requested.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "outbox"))
    message = platform::ReadWholeFile(entry.path()).value_or("");
  const std::string prefix = "https://cloud.mavo.test/auth/reset?token=";
  const auto at = message.find(prefix);
  ASSERT_NE(at, std::string::npos) << message;
  // The token is the 64 characters after the prefix. The link's host is never contacted; the token
  // is used on the local port instead.
  const std::string token = message.substr(at + prefix.size(), 64);

  HttpReply form = RawHttp(cloud.port, "GET", "/auth/reset?token=" + token, "");
  EXPECT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("name=\"password\""), std::string::npos) << form.body;
  EXPECT_EQ(RawHttp(cloud.port, "PUT", "/auth/reset", "").status, 405);
  // The password has only letters, digits and hyphens, so it needs no percent-encoding in the form
  // body.
  EXPECT_EQ(RawHttp(cloud.port, "POST", "/auth/reset", "token=" + token + "&password=New-Card-8&confirm=New-Card-8").status, 200);
  // Opening the form did not use up the token, since the POST after it worked. The successful
  // change did, so the same link now answers 410.
  EXPECT_EQ(RawHttp(cloud.port, "GET", "/auth/reset?token=" + token, "").status, 410);
  EXPECT_EQ(login("Blue-Card-7"), 401);
  EXPECT_EQ(login("New-Card-8"), 200);

  cloud.process->Signal(SIGTERM);
  EXPECT_EQ(cloud.process->Wait(), 0);
  for (const std::string& secret : {token, std::string("player@mavo.io"), std::string("New-Card-8"), std::string("Blue-Card-7")})
    EXPECT_EQ(cloud.process->output.find(secret), std::string::npos) << "the log holds a secret";
}

}  // namespace
}  // namespace cloud_test
