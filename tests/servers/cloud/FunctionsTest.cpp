// The server functions' rules: identities from the session, account transfer, the daily bonus,
// invitations, competitions, and the deletion job. The clock is the fixture's.
#include <thread>

#include "ServiceFixture.h"

namespace cloud_test {
namespace {

using FunctionsTest = ServiceFixture;

// One test here sends a delta of 16,777,217 in a single call, so this fixture raises maxScoreDelta
// to 20,000,000. The other tests keep the fixture's own setting. Lowering it under that delta
// would turn the sum check into a refusal.
class HighScoreTest : public ServiceFixture {
  void Adjust(servers::cloud::ServiceSettings& settings) override { settings.maxScoreDelta = 20'000'000; }
};

// Every case is sent with the caller's own session but carries the victim's id in an identity
// field, and must come back as 403. The lookups after the loop then show that the refused calls
// left nothing behind.
TEST_F(FunctionsTest, EveryIdentityKeyMustBeTheCallersOwn) {
  ServiceUser me = NewUser("me");
  ServiceUser victim = NewUser("victim");
  Put("UserData/" + victim.objectId + "/ExtraData/Marker", Json{{"x", 1}});
  struct Case {
    const char* function;
    Json data;  // the victim's ids where an identity belongs
  };
  // A function with two identity fields gets a case for each: GetOrRegisterSyncAccountCode is
  // tried with the victim's userID and the caller's pointer, then the other way round. In
  // CreatePvPData and RegisterPrivateGame the caller is named too, as second player or invited
  // player, so merely taking part must not be enough to act for the victim. A new function that
  // takes an identity needs a row here.
  const Case cases[] = {
      {"GetUserDatas", {{"anonymousUserID", victim.uid}}},
      {"RedirectUserData", {{"anonymousUserID", victim.uid}, {"correctUserID", me.uid}}},
      {"GetOrRegisterSyncAccountCode", {{"userID", victim.objectId}, {"pointer", me.uid}}},
      {"GetOrRegisterSyncAccountCode", {{"userID", me.objectId}, {"pointer", victim.uid}}},
      {"GetMyDailyBonus", {{"privateDataID", victim.objectId}, {"doTake", true}}},
      {"RegisterPrivateGame",
       {{"players", {victim.objectId, me.objectId}}, {"inviterID", victim.objectId}, {"roomName", "R1"},
        {"playerName", "x"}, {"bundleID", "b"}, {"gameValueIndex", 0}, {"turnTimeIndex", 0}}},
      {"FindMyPrivateGames", {{"myID", victim.objectId}}},
      {"DeclinePrivateGame", {{"roomName", "R1"}, {"rejecterID", victim.objectId}}},
      {"RegisterInvitationalGame",
       {{"roomName", "R2"}, {"gameValueIndex", 0}, {"turnTimeIndex", 0}, {"userObjectId", victim.objectId}, {"roomCode", "123456"}}},
      {"GetAndSetPeriodicHighScores",
       {{"privateDataID", victim.objectId}, {"scoreDelta", 50}, {"doGetAllHighScores", false}}},
      {"GetMyPvPData", {{"userID", victim.objectId}}},
      {"CreatePvPData", {{"Player1ID", victim.objectId}, {"Player2ID", me.objectId}}},
      {"DeletePvPData", {{"PlayerID", victim.objectId}, {"FriendID", me.objectId}, {"isFriendFBID", false}}},
      {"RegisterPvPVictory", {{"winnerID", victim.objectId}, {"opponentID", me.objectId}}},
  };
  for (const Case& c : cases) {
    // A reply object without a status yields 0, so a call that was wrongly accepted shows up as 0
    // against 403 instead of throwing. The message carries the function and its data, because
    // several rows share a function name.
    Json reply = Call(me, c.function, c.data);
    EXPECT_EQ(reply.value("status", 0), 403) << c.function << " " << c.data.dump() << " -> " << reply.dump();
  }
  // Nothing was made in the victim's name.
  EXPECT_TRUE(Stored("PrivateGames/Games/Rooms/R1").is_null());
  EXPECT_TRUE(Stored("PrivateGames/InvitationalGames/Rooms/R2").is_null());
  // The bonus case asked with doTake true, so a document under the victim's id would mean that the
  // day was taken for them.
  EXPECT_TRUE(Stored("_dailyBonus/" + victim.objectId).is_null());
  // The counter-check: the same function with the caller's own uid succeeds, so the 403 replies
  // above come from the ids and not from a broken session.
  EXPECT_EQ(Call(me, "GetUserDatas", {{"anonymousUserID", me.uid}})["AnonymousUserData"]["objectId"], me.objectId);
}

// The steps form one history: the service keeps the bonus state between them, so a row's expected
// values depend on the rows before it, and inserting or reordering rows changes those that follow.
TEST_F(FunctionsTest, DailyBonusCountsConsecutiveUtcDays) {
  ServiceUser me = NewUser();
  auto take = [&](bool doTake) { return Call(me, "GetMyDailyBonus", {{"privateDataID", me.objectId}, {"doTake", doTake}}); };
  struct Step {
    int day;       // days after the start (the clock is set to 10:00 UTC of that day)
    bool doTake;
    // Counts the days of the run before the current one, so the first day of a run gives 0 and the
    // seventh gives 6.
    int daysInARow;  // -1: refused
    // One character for each of the seven days of a run, the first day on the left.
    const char* taken;  // TakeStatus as 0/1
  };
  // Day 0 is checked, taken, then refused a second time. Day 1 first reports 1 with the old marks,
  // and taking it adds the second mark. Day 3 has no row, so day 4 starts again at 0 with no
  // marks. Days 4 to 10 fill all seven, ending at 6 with 1111111, and day 11 begins a new round at
  // 0 although no day was missed.
  const Step steps[] = {
      {0, false, 0, "0000000"}, {0, true, 0, "1000000"}, {0, true, -1, "1000000"}, {1, false, 1, "1000000"},
      {1, true, 1, "1100000"},  {2, true, 2, "1110000"}, {4, false, 0, "0000000"},  // day 3 missed: a new run
      {4, true, 0, "1000000"},  {5, true, 1, "1100000"}, {6, true, 2, "1110000"},  {7, true, 3, "1111000"},
      {8, true, 4, "1111100"},  {9, true, 5, "1111110"}, {10, true, 6, "1111111"}, {11, false, 0, "0000000"},
  };
  for (const Step& s : steps) {
    // The clock is set from the start and not advanced from the last step, so rows for the same
    // day run at the same instant: 10:00 UTC.
    now = kStartMs + s.day * kDayMs;
    Json reply = take(s.doTake);
    SCOPED_TRACE("day " + std::to_string(s.day) + (s.doTake ? " take" : " check"));
    // A refused take carries no bonus fields to compare, so the taken text in such a row is not
    // looked at. The next row shows whether the refusal changed anything.
    if (s.daysInARow < 0) {
      EXPECT_EQ(reply.value("status", 0), 400) << reply.dump();
      continue;
    }
    // A fatal check, since the comparisons below make sense only on a full reply.
    ASSERT_EQ(reply["TakeStatus"].size(), 7u) << reply.dump();
    std::string taken;
    for (const Json& t : reply["TakeStatus"]) taken += t.get<bool>() ? '1' : '0';
    EXPECT_EQ(reply["DaysInARow"], s.daysInARow);
    EXPECT_EQ(taken, s.taken);
    // 14 * 3600 is 50,400 seconds. It is the same for a check and a take, because it runs to the
    // next UTC midnight and not to 24 hours after the last take.
    EXPECT_DOUBLE_EQ(reply["SecsRemaning"].get<double>(), 14 * 3600.0);  // 10:00 -> midnight
  }
}

// Moving an account takes three calls in order: the old device gets a code, the new device redeems
// it with SyncAccount, which opens a grant, and RedirectUserData then uses that grant. Each step
// is also tried out of order, too late or twice.
TEST_F(FunctionsTest, SyncCodeMovesAnAccountOnlyThroughAFreshGrant) {
  ServiceUser oldDevice = NewUser("old");
  ServiceUser newDevice = NewUser("new");
  Json code = Call(oldDevice, "GetOrRegisterSyncAccountCode", {{"userID", oldDevice.objectId}, {"pointer", oldDevice.uid}});
  std::string syncCode = code.value("syncCode", "");
  ASSERT_EQ(syncCode.size(), 10u);
  EXPECT_EQ(syncCode.find_first_of("IO01"), std::string::npos);
  // Asking again returns the same code; it changes only once it has been used, as the end of the
  // test shows.
  EXPECT_EQ(Call(oldDevice, "GetOrRegisterSyncAccountCode", {{"userID", oldDevice.objectId}, {"pointer", oldDevice.uid}})["syncCode"], syncCode);

  // Without a grant the redirect is refused.
  Json redirect{{"anonymousUserID", newDevice.uid}, {"correctUserID", oldDevice.uid}, {"platformID", nullptr}, {"appleUserID", nullptr}};
  EXPECT_EQ(Call(newDevice, "RedirectUserData", redirect).value("status", 0), 403);
  // Redeeming one's own code just answers with one's own uid, and it does not use the code up: the
  // new device redeems it next.
  EXPECT_EQ(Call(oldDevice, "SyncAccount", {{"syncCode", syncCode}})["pointer"], oldDevice.uid) << "own code";
  Json synced = Call(newDevice, "SyncAccount", {{"syncCode", syncCode}});
  EXPECT_EQ(synced["pointer"], oldDevice.uid);
  EXPECT_EQ(synced["userData"]["objectId"], oldDevice.objectId);
  // The grant expires.
  now += 16 * 60 * 1000;
  // 16 minutes are 960,000 ms. The redirect is word for word the one accepted below, so only the
  // age of the grant can explain the refusal.
  EXPECT_EQ(Call(newDevice, "RedirectUserData", redirect).value("status", 0), 403);
  // An expired grant does not spend the code: redeeming the same one again opens a new grant.
  Call(newDevice, "SyncAccount", {{"syncCode", syncCode}});
  EXPECT_TRUE(Call(newDevice, "RedirectUserData", redirect).is_object());
  // The proof of the move: the new device's uid now resolves to the document that belonged to the
  // old device.
  EXPECT_EQ(Call(newDevice, "GetUserDatas", {{"anonymousUserID", newDevice.uid}})["AnonymousUserData"]["objectId"],
            oldDevice.objectId);
  // Used once: the code is rotated and the grant gone.
  EXPECT_EQ(Call(newDevice, "RedirectUserData", redirect).value("status", 0), 403);
  EXPECT_EQ(Call(newDevice, "SyncAccount", {{"syncCode", syncCode}}).value("code", ""), "failed");
  // After the move the new device's own pair is the old document's id with its own uid, so the
  // identity check accepts this mix of the two devices.
  Json fresh = Call(newDevice, "GetOrRegisterSyncAccountCode", {{"userID", oldDevice.objectId}, {"pointer", newDevice.uid}});
  EXPECT_NE(fresh.value("syncCode", ""), syncCode);
}

// The probed code has ten characters and avoids I, O, 0 and 1, so it has the form of a real one
// and is refused for being unknown. Of the 15 tries in the loop 10 get that answer, and the other
// 5 no longer learn whether the code exists.
TEST_F(FunctionsTest, SyncCodeLookupsAreRateLimited) {
  ServiceUser prober = NewUser();
  int refusedAsUnknown = 0;
  for (int i = 0; i < 15; ++i)
    refusedAsUnknown += Failed(Call(prober, "SyncAccount", {{"syncCode", "ABCDEFGHJK"}}), "failed");
  EXPECT_EQ(refusedAsUnknown, 10);
  EXPECT_TRUE(Failed(Call(prober, "SyncAccount", {{"syncCode", "ABCDEFGHJK"}}), "rate-limited"));
  // 3,601 seconds is one second more than an hour, after which a lookup is answered again.
  now += 3601 * 1000;
  EXPECT_TRUE(Failed(Call(prober, "SyncAccount", {{"syncCode", "ABCDEFGHJK"}}), "failed"));
}

// The same request and redirect are sent before and after the link is made, so the link is the
// only thing that can change the outcome.
TEST_F(FunctionsTest, PlatformRecordOnlyWithAVerifiedLink) {
  ServiceUser device = NewUser("device");
  ServiceUser platformOwner = NewUser("platform");
  Json request{{"anonymousUserID", device.uid}, {"platformUserID", "P-1"}, {"platformParseSyncString", "P-1"}};
  EXPECT_FALSE(Call(device, "GetUserDatas", request).contains("PlatformUserData")) << "a claimed id proves nothing";
  Json redirect{{"anonymousUserID", device.uid}, {"correctUserID", "P-1"}, {"platformID", "P-1"}};
  EXPECT_EQ(Call(device, "RedirectUserData", redirect).value("status", 0), 403);

  // The link is made directly on the service and not by a client call; the id that a client sends
  // in its request is only a claim.
  service->LinkVerifiedPlatformAccount(device.uid, "P-1", platformOwner.objectId);
  Json reply = Call(device, "GetUserDatas", request);
  EXPECT_EQ(reply["PlatformUserData"]["objectId"], platformOwner.objectId);
  EXPECT_TRUE(Call(device, "RedirectUserData", redirect).is_object());
  EXPECT_EQ(Call(device, "GetUserDatas", {{"anonymousUserID", device.uid}})["AnonymousUserData"]["objectId"],
            platformOwner.objectId);
}

// Follows one room through its life: registered, found by its invitees, declined by one of them,
// then expired. The steps share the room RO_a1, so their order matters.
TEST_F(FunctionsTest, PrivateGameInvitationsDeclinesAndExpiry) {
  ServiceUser host = NewUser("host");
  ServiceUser guest = NewUser("guest");
  ServiceUser third = NewUser("third");
  Rename(host, "Host Name");
  // The request carries a forged playerName to show that it is ignored, and gameValueIndex as the
  // double 3.0, which counts as a whole number; 2.5 is refused further down.
  Json request{{"players", {host.objectId, guest.objectId, third.objectId}}, {"inviterID", host.objectId},
               {"roomName", "RO_a1"}, {"playerName", "Forged"}, {"bundleID", "b"}, {"gameValueIndex", 3.0},
               {"turnTimeIndex", 1}, {"isFirestoreRequest", true}};
  Json game = Call(host, "RegisterPrivateGame", request);
  ASSERT_EQ(game["Players"].size(), 3u) << game.dump();
  EXPECT_EQ(game["Players"][0]["PlayerName"], "Host Name");
  EXPECT_EQ(game["Players"][0]["PlayerLanguage"], "") << "others see a public projection";
  EXPECT_EQ(game["GameValueIndex"], 3);
  EXPECT_EQ(Stored("PrivateGames/Games/Rooms/RO_a1")["PlayerName"], "Host Name") << "the name comes from the document";
  // Repeating the very same request fails on the room name, even though the caller is the host of
  // the existing room.
  EXPECT_TRUE(Failed(Call(host, "RegisterPrivateGame", request), "already-exists"));

  struct Bad {
    const char* key;
    Json value;
  };
  // Each entry spoils one key of a request that is otherwise good. The last two are a player list
  // with nobody but the host, and one that leaves the inviter out.
  for (const Bad& bad : {Bad{"gameValueIndex", 2.5}, Bad{"gameValueIndex", 99}, Bad{"roomName", ""},
                         Bad{"roomName", "a/b"}, Bad{"players", Json::array({host.objectId})},
                         Bad{"players", Json::array({guest.objectId, third.objectId})}}) {
    Json changed = request;
    // A fresh room name comes first, so that a refusal cannot stem from RO_a1 being taken. The bad
    // value is written after it, or the two roomName cases would be overwritten.
    changed["roomName"] = "RO_b";
    changed[bad.key] = bad.value;
    EXPECT_EQ(Call(host, "RegisterPrivateGame", changed).value("status", 0), 400) << bad.key << "=" << bad.value.dump();
  }

  EXPECT_EQ(Call(guest, "FindMyPrivateGames", {{"myID", guest.objectId}})["MyGames"].size(), 1u);
  Call(guest, "DeclinePrivateGame", {{"roomName", "RO_a1"}, {"rejecterID", guest.objectId}});
  EXPECT_EQ(Call(guest, "FindMyPrivateGames", {{"myID", guest.objectId}})["MyGames"].size(), 0u);
  // A decline takes out only the one who declined; the room stays open for the third player.
  EXPECT_EQ(Call(third, "FindMyPrivateGames", {{"myID", third.objectId}})["MyGames"].size(), 1u);
  // A declined invitee may no longer delete it; an outsider never could.
  EXPECT_EQ(Call(guest, "DeletePrivateGame", {{"roomName", "RO_a1"}}).value("status", 0), 403);
  ServiceUser outsider = NewUser("outsider");
  EXPECT_EQ(Call(outsider, "DeletePrivateGame", {{"roomName", "RO_a1"}}).value("status", 0), 403);
  // Expiry: the sweep removes it after its time-to-live.
  now += 31 * 60 * 1000;
  // An expired room is already left out of the listing before any sweep has run. The sweep is what
  // removes the stored document.
  EXPECT_EQ(Call(third, "FindMyPrivateGames", {{"myID", third.objectId}})["MyGames"].size(), 0u);
  service->Sweep();
  EXPECT_TRUE(Stored("PrivateGames/Games/Rooms/RO_a1").is_null());
}

TEST_F(FunctionsTest, InvitationalRoomCodes) {
  ServiceUser host = NewUser("host");
  // The code starts with a zero, so it must stay text: as a number it would come back as 12345.
  // The turn index is sent as 2.0 and must be stored as an integer.
  Json request{{"roomName", "RO_i1"}, {"gameValueIndex", 1}, {"turnTimeIndex", 2.0}, {"userObjectId", host.objectId},
               {"roomCode", "012345"}};
  ASSERT_TRUE(Call(host, "RegisterInvitationalGame", request).is_object());
  Json stored = Stored("PrivateGames/InvitationalGames/Rooms/RO_i1");
  EXPECT_EQ(stored["RoomCode"], "012345");
  EXPECT_TRUE(stored["TurnTimeIndex"].is_number_integer());
  // With a new room name only the code is still the same, so this refusal shows that codes are
  // unique across rooms.
  request["roomName"] = "RO_i2";
  EXPECT_TRUE(Failed(Call(host, "RegisterInvitationalGame", request), "already-exists")) << "code clash";
  // One digit too few, one too many, a letter among the digits, and nothing at all.
  for (const char* code : {"12345", "1234567", "12a456", ""}) {
    request["roomCode"] = code;
    EXPECT_EQ(Call(host, "RegisterInvitationalGame", request).value("status", 0), 400) << code;
  }
  ServiceUser other = NewUser("other");
  EXPECT_EQ(Call(other, "DeleteInvitationalGame", {{"roomName", "RO_i1"}}).value("status", 0), 403);
  ASSERT_TRUE(Call(host, "DeleteInvitationalGame", {{"roomName", "RO_i1"}}).is_object());
  EXPECT_TRUE(Stored("PrivateGames/InvitationalGames/Rooms/RO_i1").is_null());
}

// Two players share a single line, whichever of them created it and whichever reads, scores on or
// deletes it.
TEST_F(FunctionsTest, HeadToHeadLines) {
  ServiceUser me = NewUser("me");
  ServiceUser friendUser = NewUser("friend");
  Json create{{"Player1ID", me.objectId}, {"Player2ID", friendUser.objectId}};
  ASSERT_TRUE(Call(me, "CreatePvPData", create).is_object());
  ASSERT_TRUE(Call(friendUser, "CreatePvPData", {{"Player1ID", friendUser.objectId}, {"Player2ID", me.objectId}}).is_object())
      << "a line already there in the other order is kept";
  // Playing oneself is a malformed request and gets status 400, while an unknown opponent is a
  // well-formed one that gets the code "failed".
  EXPECT_EQ(Call(me, "CreatePvPData", {{"Player1ID", me.objectId}, {"Player2ID", me.objectId}}).value("status", 0), 400);
  EXPECT_TRUE(Failed(Call(me, "CreatePvPData", {{"Player1ID", me.objectId}, {"Player2ID", "nobody"}}), "failed"));

  Json victory{{"winnerID", me.objectId}, {"opponentID", friendUser.objectId}};
  ASSERT_TRUE(Call(me, "RegisterPvPVictory", victory).is_object());
  EXPECT_TRUE(Failed(Call(me, "RegisterPvPVictory", victory), "rate-limited")) << "two wins within a minute";
  // 61 seconds, just over the minute in which a second win against the same opponent is refused.
  now += 61 * 1000;
  ASSERT_TRUE(Call(me, "RegisterPvPVictory", victory).is_object());
  Json lines = Call(friendUser, "GetMyPvPData", {{"userID", friendUser.objectId}})["pvpData"];
  ASSERT_EQ(lines.size(), 1u);
  // The line keeps the order in which it was first created, even when the second player reads it.
  // The score is 2 and not 3, since the win refused in between was not counted.
  EXPECT_EQ(lines[0]["Player1ID"], me.objectId);
  EXPECT_EQ(lines[0]["Player1Score"], 2);
  EXPECT_EQ(lines[0]["Player2Score"], 0);
  // The opponent is chosen relative to the caller: the friend is asking, so it is the other
  // player.
  EXPECT_EQ(lines[0]["OpponentUserData"]["objectId"], me.objectId);
  // The time is that of the last counted win, in whole seconds.
  EXPECT_EQ(lines[0]["LastInteractedWithTime"]["_seconds"], (kStartMs + 61 * 1000) / 1000);

  ASSERT_TRUE(Call(friendUser, "DeletePvPData", {{"PlayerID", friendUser.objectId}, {"FriendID", me.objectId}, {"isFriendFBID", false}}).is_object());
  EXPECT_TRUE(Call(me, "GetMyPvPData", {{"userID", me.objectId}})["pvpData"].empty());
  EXPECT_TRUE(Call(me, "DeletePvPData", {{"PlayerID", me.objectId}, {"FriendID", friendUser.objectId}, {"isFriendFBID", false}}).is_object())
      << "deleting twice is fine";
  // The clock has not moved since the last win, yet the answer is the missing line and not the
  // rate limit.
  EXPECT_TRUE(Failed(Call(me, "RegisterPvPVictory", victory), "failed")) << "no line";
}

TEST_F(HighScoreTest, ScoresGoToTheCurrentPhasesWhateverTheRequestSays) {
  ServiceUser me = NewUser("me");
  ServiceUser rival = NewUser("rival");
  Json listing = Call(me, "GetCompetitionListings", {{"bundleID", "com.mavo"}, {"competitionVersion", 2.0}});
  ASSERT_EQ(listing["competitions"].size(), 2u) << listing.dump();
  EXPECT_EQ(listing["competitions"][0]["CompetitionName"], "MavoHighScore");
  // The details are JSON text inside a JSON string, so they need a second parse.
  Json details = Json::parse(listing["competitions"][0]["CompetitionDetails"].get<std::string>());
  std::int64_t day = details["dailyPhaseNum"];
  EXPECT_GE(day, 1);
  EXPECT_EQ(details["timeToDailyPhaseEndMS"], 14 * 3600 * 1000);  // 10:00 -> midnight UTC
  EXPECT_TRUE(Call(me, "GetCompetitionListings", {{"bundleID", "x"}, {"competitionVersion", 1}}).contains("code"));

  // Sends a forged name and the same claimed phase for day and week. The delta goes out as a
  // double, which still holds 16,777,217 exactly.
  auto score = [&](const ServiceUser& u, std::int64_t delta, bool win, std::int64_t claimedPhase) {
    return Call(u, "GetAndSetPeriodicHighScores",
                {{"privateDataID", u.objectId}, {"fullName", "Forged"}, {"imageUrl", ""}, {"xp", 1.0}, {"score", 1.0},
                 {"dailyPhaseNum", claimedPhase}, {"weeklyPhaseNum", claimedPhase}, {"scoreDelta", static_cast<double>(delta)},
                 {"doGetAllHighScores", true}, {"isWin", win}});
  };
  // The claimed phases are 0 and five days back, yet both players must land in today's table. The
  // first player's total is 16,777,217 + 3 = 16,777,220, and only the first of the two calls is a
  // win.
  score(me, 16777217, true, 0);
  score(rival, 10, false, day - 5);
  Json reply = score(me, 3, false, 0);
  EXPECT_EQ(reply["playerHighScore"]["DailyHighScore"], 16777220) << "64-bit, stale phase ignored";
  EXPECT_EQ(reply["playerHighScore"]["WeeklyWins"], 1);
  EXPECT_EQ(reply["playerHighScore"]["UserData"]["FullName"], "") << "the name comes from the document";
  auto daily = reply["allHighScores"]["DailyHighScorePlayers"];
  ASSERT_EQ(daily.size(), 2u);
  // The table runs from the highest score down: 16,777,220 before 10.
  EXPECT_EQ(daily[0]["UserData"]["DatabaseID"], me.objectId);
  EXPECT_EQ(daily[1]["DailyHighScore"], 10);
  EXPECT_EQ(score(me, -1, false, 0).value("status", 0), 400);

  now += kDayMs;  // a new day: a fresh daily table, the same week
  // A delta of 0 reads the standing without changing it. The daily score starts at 0 again while
  // the weekly 10 stays, which holds only as long as the start day and the day after it fall in
  // the same week.
  reply = score(rival, 0, false, day);
  EXPECT_EQ(reply["playerHighScore"]["DailyHighScore"], 0);
  EXPECT_EQ(reply["playerHighScore"]["WeeklyHighScore"], 10);
}

// Setting the flag is an ordinary update by the owner; the deletion itself happens in the sweep,
// which also clears the online state and the lines shared with other players.
TEST_F(FunctionsTest, FlaggedAccountIsDeletedAndTheDeviceStartsAfresh) {
  ServiceUser me = NewUser("me");
  ServiceUser friendUser = NewUser("friend");
  Call(me, "CreatePvPData", {{"Player1ID", me.objectId}, {"Player2ID", friendUser.objectId}});
  Put("UserOnlineState/" + me.objectId, Json{{"online", 1}});
  ASSERT_EQ(Post("/doc/update", Json{{"path", "UserData/" + me.objectId}, {"fields", {{"IsFlaggedForDeletion", true}}}}, me.token).status, 200);
  service->Sweep();
  EXPECT_TRUE(Stored("UserData/" + me.objectId).is_null());
  EXPECT_TRUE(Stored("UserOnlineState/" + me.objectId).is_null());
  EXPECT_TRUE(Call(friendUser, "GetMyPvPData", {{"userID", friendUser.objectId}})["pvpData"].empty());
  // The login outlives the document: the same session and uid are still accepted and are given a
  // new, empty record with another id.
  Json fresh = Call(me, "GetUserDatas", {{"anonymousUserID", me.uid}});
  EXPECT_TRUE(fresh["IsNewData"].get<bool>());
  EXPECT_NE(fresh["AnonymousUserData"]["objectId"], me.objectId);
}

TEST_F(FunctionsTest, SimultaneousFirstCallsShareOneUserDocument) {
  ApiResponse up = Post("/auth/signup", Json{{"email", "twice@test.mavo"}, {"password", "password-1"}});
  // Signs up through the endpoint itself and leaves the last field empty, so no document id is
  // known before the threads ask for one.
  ServiceUser user{Json::parse(up.body)["userId"], Json::parse(up.body)["token"], ""};
  // Sized before the threads start: each one writes only its own element, so no lock is needed,
  // and the joins come before the first read.
  std::vector<std::string> ids(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ids.size(); ++i)
    threads.emplace_back([&, i] {
      ids[i] = Call(user, "GetUserDatas", {{"anonymousUserID", user.uid}})["AnonymousUserData"].value("objectId", "");
    });
  for (auto& thread : threads) thread.join();
  for (const std::string& id : ids) EXPECT_EQ(id, ids[0]);
  // Eight empty ids would also be equal to each other, so one of them must be shown to be real.
  EXPECT_FALSE(ids[0].empty());
}

// The wrong tries spell the address in capitals and the later sign-in uses small letters, so the
// limit must treat both as one account. Of 25 tries 20 are answered with 401.
TEST_F(FunctionsTest, SignInIsRateLimitedAndSessionsExpire) {
  ASSERT_EQ(Post("/auth/signup", Json{{"email", "limit@test.mavo"}, {"password", "right-password"}}).status, 200);
  int wrong = 0;
  for (int i = 0; i < 25; ++i)
    wrong += Post("/auth/signin", Json{{"email", "LIMIT@test.mavo"}, {"password", "wrong"}}).status == 401;
  EXPECT_EQ(wrong, 20);
  // Once the limit is reached even the right password is turned away, so a guesser cannot tell
  // that it was right.
  EXPECT_EQ(Post("/auth/signin", Json{{"email", "limit@test.mavo"}, {"password", "right-password"}}).status, 429);
  now += 11 * 60 * 1000;
  ApiResponse in = Post("/auth/signin", Json{{"email", "limit@test.mavo"}, {"password", "right-password"}});
  ASSERT_EQ(in.status, 200);
  std::string token = Json::parse(in.body)["token"];
  Json uid = Json::parse(in.body)["userId"];
  EXPECT_EQ(Post("/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", uid}}}}, token).status, 200);
  // 31 days are 2,678,400,000 ms, more than a 32-bit int can hold, so the LL keeps the product in
  // 64 bits.
  now += 31LL * kDayMs;
  EXPECT_EQ(Post("/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", uid}}}}, token).status, 401);
  // Only a digest of the token is kept.
  EXPECT_TRUE(Stored("_sessions/" + token).is_null());
}

}  // namespace
}  // namespace cloud_test
