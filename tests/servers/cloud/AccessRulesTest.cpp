// Who may read and write each document path: the owner, another signed-in user, nobody signed in.
#include "ServiceFixture.h"

namespace cloud_test {
namespace {

// Path always fills in the owner's id, so Other means a signed-in user who asks for somebody
// else's document.
enum class Who { Owner, Other, Anonymous };
const char* Name(Who who) { return who == Who::Owner ? "owner" : who == Who::Other ? "other" : "anonymous"; }

class AccessRulesTest : public ServiceFixture {
protected:
  // The base set-up has to come first, because the users and documents below are created through
  // the fixture. The seeded documents let a refused read be told apart from a read of something
  // absent.
  void SetUp() override {
    ServiceFixture::SetUp();
    owner = NewUser("owner");
    other = NewUser("other");
    // Documents that exist before the case runs.
    Json stats = Json::object();
    for (const char* key : kStats) stats[key] = 0;
    Put(Path("UserData/{id}/ExtraData/GameStats"), stats);
    Put(Path("UserOnlineState/{id}"), Json{{"online", 1}, {"updated", Json{{"__ts", {1, 0}}}}});
    Put(Path("UserMessages/{id}"), Json::object());
    Put(Path("PushTokens/{id}"), Json{{"p", "token"}});
    // InviteeIDs is empty, so the other user is neither inviter nor invitee and is refused this
    // room. The expiry is given in seconds and lies centuries ahead, so the room does not lapse
    // during a test.
    Put(Path("PrivateGames/Games/Rooms/R{id}"),
        Json{{"InviterID", owner.objectId}, {"InviteeIDs", Json::array()}, {"ExpiresAt", Json{{"__ts", {9999999999, 0}}}}});
    Put("Settings/VersionSettings", Json{{"MinimumVersion", "1.0.0"}});
    Put("Shop/ShopVersion", Json{{"v", 3}});
  }

  // Replaces only the first {id}; a pattern without one, such as Settings/VersionSettings, comes
  // back unchanged.
  std::string Path(std::string pattern) const {
    auto at = pattern.find("{id}");
    if (at != std::string::npos) pattern.replace(at, 4, owner.objectId);
    return pattern;
  }
  // An empty token stands for a request with nobody signed in.
  std::string Token(Who who) const { return who == Who::Owner ? owner.token : who == Who::Other ? other.token : ""; }

  // The complete set of counters: writing all twelve is accepted, while a set that holds only
  // MultiplayerScore is expected to fail with 400.
  static constexpr const char* kStats[] = {
      "MultiplayerGamesPlayed", "MultiplayerGamesWon",  "MultiplayerScore",        "MultiplayerXP",
      "MultiplayerTimePlayed",  "MultiplayerFastestWin", "MultiplayerHighestScore", "SingleplayerGamesPlayed",
      "SingleplayerGamesWon",   "SingleplayerXP",       "SingleplayerTimePlayed",  "SingleplayerFastestWin"};
  ServiceUser owner, other;
};

TEST_F(AccessRulesTest, ReadsOfEveryPath) {
  struct Case {
    const char* path;
    int owner, other, anonymous;  // expected HTTP status per reader
  };
  // Three kinds of refusal are kept apart. A malformed path (a segment with a leading underscore,
  // "..", an empty segment, a lone collection) gives 400 to all three readers. A path closed to
  // clients gives 403 even without a session, and PushTokens is closed to its owner too. Elsewhere
  // 401 means no session and 403 the wrong user. A missing room still answers 200 to signed-in
  // users.
  const Case cases[] = {
      {"UserData/{id}", 200, 403, 401},
      {"UserData/{id}/ExtraData/GameStats", 200, 403, 401},
      {"UserOnlineState/{id}", 200, 200, 401},
      {"UserMessages/{id}", 200, 403, 401},
      {"PushTokens/{id}", 403, 403, 403},
      {"PrivateGames/Games/Rooms/R{id}", 200, 403, 401},
      {"PrivateGames/Games/Rooms/missing", 200, 200, 401},
      {"PrivateGames/InvitationalGames/Rooms/any", 200, 200, 401},
      {"Settings/VersionSettings", 200, 200, 200},
      {"Shop/ShopVersion", 200, 200, 200},
      {"Other/{id}", 403, 403, 403},
      {"UserData/{id}/ExtraData/Secrets", 403, 403, 403},
      {"_pointers/{id}", 400, 400, 400},
      {"UserData/{id}/_x/y", 400, 400, 400},
      {"UserData/../Settings", 400, 400, 400},
      {"UserData//{id}", 400, 400, 400},
      {"UserData", 400, 400, 400},
  };
  for (const Case& c : cases) {
    for (Who who : {Who::Owner, Who::Other, Who::Anonymous}) {
      int expected = who == Who::Owner ? c.owner : who == Who::Other ? c.other : c.anonymous;
      ApiResponse response = Post("/doc/get", Json{{"path", Path(c.path)}}, Token(who));
      EXPECT_EQ(response.status, expected) << c.path << " read by " << Name(who) << ": " << response.body;
    }
  }
}

TEST_F(AccessRulesTest, WritesOfEveryPath) {
  Json stats = Json::object();
  for (const char* key : kStats) stats[key] = 1;
  Json presence{{"online", 0}, {"updated", Json{{"__ts", {5, 0}}}}};
  struct Case {
    const char* op;
    const char* path;
    Json fields;
    int owner, other, anonymous;
  };
  // The other user gets 403 and the anonymous one 401 even where the fields are invalid, so
  // neither learns from the reply what the owner would be told. For the owner, 400 marks bad
  // values and 403 a write that is not allowed, such as a set on the whole UserData record.
  // GoldCoins must be a whole number from zero up, and 3000000000 is too large. MultiplayerScore
  // grows by increments only: adding 50 passes, while -5 or a plain 99 does not.
  // MultiplayerFastestWin does take a plain value.
  const Case cases[] = {
      {"update", "UserData/{id}", Json{{"GoldCoins", 5}, {"PlayerName", "Ada"}}, 200, 403, 401},
      {"set", "UserData/{id}", Json{{"GoldCoins", 5}}, 403, 403, 401},
      {"update", "UserData/{id}", Json{{"GoldCoins", -1}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"GoldCoins", 3000000000LL}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"GoldCoins", 2.5}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"GoldCoins", Json{{"__inc", 100}}}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"objectId", "someone"}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"HasPlatformLogin", true}}, 403, 403, 401},
      {"update", "UserData/{id}", Json{{"IsAdmin", true}}, 400, 403, 401},
      {"update", "UserData/{id}", Json{{"PlayerName", std::string(65, 'x')}}, 400, 403, 401},
      {"set", "UserData/{id}/ExtraData/GameStats", stats, 200, 403, 401},
      {"set", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerScore", 1}}, 400, 403, 401},
      {"update", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerScore", Json{{"__inc", 50}}}}, 200, 403, 401},
      {"update", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerGamesWon", Json{{"__inc", 5}}}}, 400, 403, 401},
      {"update", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerScore", Json{{"__inc", -5}}}}, 400, 403, 401},
      {"update", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerScore", 99}}, 400, 403, 401},
      {"update", "UserData/{id}/ExtraData/GameStats", Json{{"MultiplayerFastestWin", 42}}, 200, 403, 401},
      {"set", "UserOnlineState/{id}", presence, 200, 403, 401},
      {"set", "UserOnlineState/{id}", Json{{"online", 2}, {"updated", Json{{"__ts", {5, 0}}}}}, 400, 403, 401},
      {"set", "UserOnlineState/{id}", Json{{"online", 1}}, 400, 403, 401},
      {"set", "UserMessages/{id}", Json::object(), 200, 403, 401},
      {"set", "PushTokens/{id}", Json{{"p", "abc"}}, 200, 403, 401},
      {"set", "PushTokens/{id}", Json{{"p", ""}}, 400, 403, 401},
      {"set", "PrivateGames/Games/Rooms/R{id}", Json{{"InviterID", "x"}}, 403, 403, 401},
      {"set", "PrivateGames/InvitationalGames/Rooms/X", Json{{"RoomCode", "123456"}}, 403, 403, 401},
      {"set", "Settings/VersionSettings", Json{{"MinimumVersion", "9.9.9"}}, 403, 403, 401},
      {"set", "Shop/ShopVersion", Json{{"v", 9}}, 403, 403, 401},
      {"add", "UserData", Json{{"objectId", "mine"}}, 403, 403, 401},
      {"add", "Other", Json{{"a", 1}}, 403, 403, 401},
      {"set", "Other/{id}", Json{{"a", 1}}, 403, 403, 401},
  };
  for (const Case& c : cases) {
    for (Who who : {Who::Owner, Who::Other, Who::Anonymous}) {
      SCOPED_TRACE(std::string(c.op) + " " + c.path + " by " + Name(who));
      int expected = who == Who::Owner ? c.owner : who == Who::Other ? c.other : c.anonymous;
      // An add names a collection and not a document, so there is no stored state to compare or to
      // put back.
      bool add = std::string(c.op) == "add";
      std::string path = Path(c.path);
      // Taken before the request, because the check for refused writes and the restore below both
      // depend on it.
      Json before = add ? Json(nullptr) : Stored(path);
      Json body = add ? Json{{"collection", path}, {"fields", c.fields}} : Json{{"path", path}, {"fields", c.fields}};
      ApiResponse response = Post("/doc/" + std::string(c.op), body, Token(who));
      EXPECT_EQ(response.status, expected) << response.body;
      if (response.status != 200 && !add) EXPECT_EQ(Stored(path), before) << "a refused write changed the document";
      // Without this, the owner's accepted write would be the starting state for the two readers
      // after it. A document that was absent is put back as an empty object.
      if (response.status == 200 && !add) Put(path, before.is_null() ? Json::object() : before);  // next reader
    }
  }
}

TEST_F(AccessRulesTest, MessagesNeedTheSendersOwnIdAndAreRateLimited) {
  std::string inbox = Path("UserMessages/{id}");
  // Writes to the owner's inbox with the other user's token, so a sender equal to owner.objectId
  // is a forged one.
  auto send = [&](const std::string& sender, const std::string& type) {
    return Post("/doc/set",
                Json{{"path", inbox}, {"fields", {{"messageType", type}, {"message", "hi"}, {"senderID", sender}}}},
                other.token)
        .status;
  };
  EXPECT_EQ(send(other.objectId, "PrivateGameInvite"), 200);
  EXPECT_EQ(send(owner.objectId, "PrivateGameInvite"), 403) << "sender forged";
  EXPECT_EQ(send(other.objectId, "Hack"), 400) << "unknown type";
  EXPECT_EQ(Post("/doc/set", Json{{"path", inbox}, {"fields", Json::object()}}, other.token).status, 403)
      << "only the owner empties an inbox";
  // Starts at 1 for the invitation accepted above. Of the 40 sends, 29 more pass, which makes 30;
  // the refused writes in between have used up none of the allowance.
  int accepted = 1;
  for (int i = 0; i < 40; ++i) accepted += send(other.objectId, "PrivateGameDecline") == 200;
  EXPECT_EQ(accepted, 30) << "30 messages a minute";
  // The fixture's clock counts milliseconds, so this moves 61 seconds on, just past the one-minute
  // window.
  now += 61 * 1000;
  EXPECT_EQ(send(other.objectId, "PrivateGameDecline"), 200);
}

TEST_F(AccessRulesTest, DeletionRequestCannotBeTakenBackAndServerKeepsItsOwnTime) {
  std::string path = Path("UserData/{id}");
  // The client sends second 1 as UpdatedAt. The write is accepted, but the stored time is the
  // server's own, kStartMs turned from milliseconds into seconds.
  ASSERT_EQ(Post("/doc/update", Json{{"path", path}, {"fields", {{"IsFlaggedForDeletion", true}, {"UpdatedAt", Json{{"__ts", {1, 0}}}}}}}, owner.token).status, 200);
  EXPECT_EQ(Stored(path)["UpdatedAt"]["__ts"][0].get<std::int64_t>(), kStartMs / 1000);
  // Setting the flag is allowed to the owner, clearing it is not, and the stored flag must still
  // be true afterwards.
  EXPECT_EQ(Post("/doc/update", Json{{"path", path}, {"fields", {{"IsFlaggedForDeletion", false}}}}, owner.token).status, 403);
  EXPECT_TRUE(Stored(path)["IsFlaggedForDeletion"].get<bool>());
}

}  // namespace
}  // namespace cloud_test
