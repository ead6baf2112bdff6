// Whole account journeys of the game's backend side, against the embedded service and (in the server
// build of these tests) a real mavo-cloud: a first start, a game with its fee, reward, statistics and
// history, a restart; offline progress meeting an existing account; a transfer by sync code between two
// devices; a lost login retried.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "session/ports/BaseSignUpPopup.h"

namespace backend_test {
namespace {

using State = backend::LoginMaster::LoginState;
using Sync = backend::DatabaseMaster::AttributeSyncState;

// Builds a game with "me" in seat 0 and "bot" in seat 1. The IDs matter to the caller, which looks
// up its own client by "me" and passes the same ID to GameEnded.
std::unique_ptr<MavoGameData> TwoSeatGame(BaseGameData::GamePlayersType type) {
  auto game = std::make_unique<MavoGameData>();
  game->PlayersType = type;
  for (const char* id : {"me", "bot"}) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = id;
    // Read before the push_back below, so the first client gets 0 and the second 1.
    client->Seat = static_cast<std::int32_t>(game->Clients.size());
    client->PlayersName = std::string(id) == "me" ? "Me" : "Bot";
    game->Clients.push_back(std::move(client));
  }
  // Called once both clients are in place. The test later finds "me" through ClientsByIDs, which
  // nothing in this function fills directly.
  game->FinalizeAction();
  return game;
}

// Gives -1 when the document or the field is absent. A check for 0, as on SingleplayerGamesPlayed,
// therefore also proves that the field was written.
std::int64_t Field(const std::optional<DocumentMap>& document, const std::string& key) {
  const DocumentValue* value = document ? document->Find(key) : nullptr;
  return value ? value->AsInteger(-1) : -1;
}

// Waits for both the sync of the private data and the layer's pending operations. Call it after a
// change and before reading a server document or letting another device load the account, or the
// old values may still be there.
void SettleUploads(LoginDevice& device) {
  device.Settle([&] { return !device.Database->IsSyncingPrivateData() && device.D.Layer->PendingOperationCount() == 0; });
}

// Shows nothing and claims success. The retry test counts the sign-up views from the recorded
// popup lines instead.
class SignUpPopupStub : public BaseSignUpPopup {
public:
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

TEST(AccountFlow, FirstStartPlaysAGameAndKeepsItAcrossARestart) {
  World world;
  // Kept outside the inner block, so the saved preferences outlive the first device and can be
  // handed to the second.
  std::shared_ptr<platform::MemoryPreferenceStore> store;
  std::string account;
  std::int32_t coins = 0;
  {
    LoginDevice device(world, "phone", "raw-device-id-e2e");
    store = device.D.Store;
    ASSERT_TRUE(device.Start());
    ASSERT_TRUE(device.RunLogin());
    auto& db = *device.Database;
    account = device.D.ObjectId();
    ASSERT_EQ(db.Player()->DatabaseID, account);
    // Taken from the record instead of being written down as a number, so the test holds for any
    // starting balance.
    const std::int32_t start = db.Player()->GoldCoins;
    ASSERT_TRUE(device.Saw("stats")) << "no statistics yet: the first login reads (and makes) them";

    // A game: the fee at its start, the result at its end, 95 s later.
    auto game = TwoSeatGame(BaseGameData::GamePlayersType::Multiplayer);
    db.ModifyCoins(-100, CurrencySpendType::GameEntryFee, CurrencySourceType::None);
    db.IncreasePlayedGamesCount(true);
    device.Stats->GameStarted(*game, "RO_table_1");
    // The fraction is there on purpose: 95.3 s must be stored as 95 whole seconds, both as time
    // played and as the fastest win.
    device.Advance(95.3);
    BaseGameClient& me = *game->ClientsByIDs.at("me");
    // Rank 0 is the winning place, which is why one game won is expected below.
    me.EndOfGameRank = 0, me.EndOfGameScore = 12, me.EndOfGameXP = 30;
    device.Stats->GameEnded(*game, "me");
    db.ModifyXPScoreAndCoins(30, 12, 180);
    // The server documents are read right after this, so the uploads must have ended.
    SettleUploads(device);
    // The fee of 100 and the reward of 180 together leave the player 80 above the start.
    coins = start - 100 + 180;

    const auto user = device.ServerDocument("UserData/" + account);
    EXPECT_EQ(Field(user, "GoldCoins"), coins);
    EXPECT_EQ(Field(user, "XP"), 30);
    EXPECT_EQ(Field(user, "Score"), 12);
    EXPECT_EQ(Field(user, "TotalGamesPlayed"), 1);
    const auto stats = device.ServerDocument("UserData/" + account + "/ExtraData/GameStats");
    EXPECT_EQ(Field(stats, "MultiplayerGamesPlayed"), 1);
    EXPECT_EQ(Field(stats, "MultiplayerGamesWon"), 1);
    EXPECT_EQ(Field(stats, "MultiplayerScore"), 12);
    EXPECT_EQ(Field(stats, "MultiplayerXP"), 30);
    EXPECT_EQ(Field(stats, "MultiplayerTimePlayed"), 95);
    EXPECT_EQ(Field(stats, "MultiplayerFastestWin"), 95);
    EXPECT_EQ(Field(stats, "MultiplayerHighestScore"), 12);
    EXPECT_EQ(Field(stats, "SingleplayerGamesPlayed"), 0);
    EXPECT_EQ(device.StatsView.Last.MultiplayerFastestWin, 95) << "the screen shows the cached record";

    const AllGameHistoryDataObject* history = device.Stats->AllGameHistoryDatas();
    // The checks below dereference the pointer and index the list, so these two must stop the test
    // on failure.
    ASSERT_TRUE(history);
    ASSERT_EQ(history->GameHistoryList.size(), 1u);
    EXPECT_EQ(history->GameHistoryList[0].GameName, "RO_table_1");
    EXPECT_EQ(history->GameHistoryList[0].PlayerNames, "Me, Bot");
    EXPECT_EQ(history->GameHistoryList[0].Score, 12);

    // The entry was used: a second end of the same game counts nothing more.
    device.Stats->GameEnded(*game, "me");
    // Lets any request caused by the second call finish first; otherwise the counts could look
    // right merely because nothing had arrived yet.
    device.D.SettleRequests();
    EXPECT_EQ(device.Stats->AllGameHistoryDatas()->GameHistoryList.size(), 1u);
    EXPECT_EQ(Field(device.ServerDocument("UserData/" + account + "/ExtraData/GameStats"), "MultiplayerGamesWon"), 1);
  }
  // The app starts again on the same device.
  LoginDevice again(world, "phone", "raw-device-id-e2e", store);
  // The first device is gone by now and this one was given its store, so whatever is known before
  // the login comes from there.
  EXPECT_FALSE(again.Start()) << "a saved record: no new player";
  EXPECT_EQ(again.Database->Player()->GoldCoins, coins) << "known before the login";
  ASSERT_TRUE(again.RunLogin());
  EXPECT_EQ(again.D.ObjectId(), account);
  EXPECT_EQ(again.Database->Player()->GoldCoins, coins);
  EXPECT_EQ(again.Database->Player()->XP, 30);
  // After a restart the statistics come from the cache, so the log has the cached line and not the
  // one of a first read.
  EXPECT_TRUE(again.Saw("stats cached"));
  EXPECT_FALSE(again.Saw("stats"));
  EXPECT_EQ(again.Stats->AllGameHistoryDatas()->GameHistoryList.size(), 1u);
  EXPECT_EQ(again.StatsView.Last.MultiplayerGamesWon, 1);
  EXPECT_EQ(again.D.Probe->Count("SignUp"), 0) << "a known device only signs in";
}

TEST(AccountFlow, OfflineProgressMeetsItsExistingAccount) {
  World world;
  std::string account;
  std::int32_t serverCoins = 0;
  {
    LoginDevice first(world, "phone", "raw-device-id-offline");
    first.Start();
    ASSERT_TRUE(first.RunLogin());
    account = first.D.ObjectId();
    // Moves the account's balance away from that of a new player, so that the two records can be
    // told apart in the choice.
    first.Database->ModifyCoins(1000, CurrencySpendType::None, CurrencySourceType::WinGame);
    SettleUploads(first);
    serverCoins = first.Database->Player()->GoldCoins;
  }
  struct Case {
    bool keepDevice;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    // The game installed anew on the same device: its first games are played before the login ends.
    LoginDevice device(world, "phone", "raw-device-id-offline");
    // No store is passed, so the device starts without a saved record, while the same raw device
    // ID leads the login to the account made above.
    device.Start();
    // Computed before the change below, so it is the balance the device should have once the 40
    // coins are added.
    const std::int32_t local = device.Database->Player()->GoldCoins + 40;
    device.Database->ModifyCoins(40, CurrencySpendType::None, CurrencySourceType::WinGame);
    EXPECT_EQ(device.Database->DynamicParamsSyncedWithDB(), Sync::DirtyUnsynced);
    ASSERT_TRUE(device.RunLogin());
    ASSERT_EQ(device.Choice.Fills, 1) << "the player must choose";
    // The login cannot go on without an answer, so there is no way to cancel. In the sync-code
    // test the player asked for the choice, and both checks are the other way round.
    EXPECT_TRUE(device.Choice.Mandatory);
    EXPECT_FALSE(device.Choice.Cancel);
    // Top stands for this device's record and Bottom for the server's; the callbacks of the same
    // names keep the one or the other.
    EXPECT_EQ(device.Choice.TopRecord.GoldCoins, local);
    EXPECT_EQ(device.Choice.BottomRecord.GoldCoins, serverCoins);
    // Nothing is merged or uploaded until then, whatever happens meanwhile.
    device.Database->ModifyXP(5);
    // Gives a wrong upload the time to happen before the server's balance is checked.
    SettleUploads(device);
    EXPECT_EQ(Field(device.ServerDocument("UserData/" + account), "GoldCoins"), serverCoins);

    (c.keepDevice ? device.Choice.Top : device.Choice.Bottom)();
    SettleUploads(device);
    const std::int32_t expected = c.keepDevice ? local : serverCoins;
    EXPECT_EQ(device.Database->Player()->GoldCoins, expected) << c.keepDevice;
    EXPECT_EQ(Field(device.ServerDocument("UserData/" + account), "GoldCoins"), expected) << c.keepDevice;
    EXPECT_EQ(device.Database->DynamicParamsSyncedWithDB(), Sync::Synced) << c.keepDevice;
    // The second round meets the account as the first one left it.
    serverCoins = expected;
  }
}

TEST(AccountFlow, SyncCodeMovesTheAccountToAnotherDevice) {
  World world;
  LoginDevice old(world, "old", "raw-device-id-old");
  LoginDevice fresh(world, "fresh", "raw-device-id-new");
  old.Start();
  ASSERT_TRUE(old.RunLogin());
  // Gives the old account a balance of its own, so the later checks can tell whose coins arrived.
  old.Database->ModifyCoins(777, CurrencySpendType::None, CurrencySourceType::WinGame);
  SettleUploads(old);
  const std::string account = old.D.ObjectId();
  const std::int32_t coins = old.Database->Player()->GoldCoins;
  old.Database->GetOrRegisterSyncAccountCode();
  // rfind with position 0 matches only at the start of the line. The code is delivered through the
  // log as "code " and the value, and substr(5) below cuts off those five characters.
  ASSERT_TRUE(old.Settle([&] { return !old.Log.empty() && old.Log.back().rfind("code ", 0) == 0; }));
  const std::string code = old.Log.back().substr(5);
  ASSERT_NE(code, "null");

  fresh.Start();
  ASSERT_TRUE(fresh.RunLogin());
  const std::string freshAccount = fresh.D.ObjectId();
  ASSERT_NE(freshAccount, account);
  // A change of its own on the new device, which must neither survive the transfer nor reach the
  // old account.
  fresh.Database->ModifyCoins(5, CurrencySpendType::None, CurrencySourceType::WinGame);
  SettleUploads(fresh);

  fresh.Database->SyncAccount(code);
  ASSERT_TRUE(fresh.Settle([&] { return fresh.Saw("sync data"); }));
  EXPECT_FALSE(fresh.Choice.Mandatory);
  EXPECT_TRUE(fresh.Choice.Cancel);
  EXPECT_EQ(fresh.Choice.BottomRecord.DatabaseID, account);
  EXPECT_EQ(fresh.Choice.BottomRecord.GoldCoins, coins);
  // Emptied before the choice, so the log then holds only what follows from it.
  fresh.Log.clear();
  fresh.Choice.Bottom();
  // The new login waits for the transfer, then brings the old device's account.
  ASSERT_TRUE(fresh.Settle([&] { return fresh.FlowState() == State::GettingPlatformID; }));
  // Checked while the flow is still at its first steps and before RunLogin, which proves the
  // order: the redirect was called before the sign-in that depends on it.
  EXPECT_TRUE(fresh.D.Probe->Last("Call RedirectUserData")) << "sent before the new login";
  ASSERT_TRUE(fresh.RunLogin());
  SettleUploads(fresh);
  EXPECT_EQ(fresh.D.ObjectId(), account);
  EXPECT_EQ(fresh.Database->Player()->DatabaseID, account);
  EXPECT_EQ(fresh.Database->Player()->GoldCoins, coins) << "the account's coins, not this device's";
  // The local check alone would not show an upload of the wrong balance, so the server's document
  // is read as well.
  EXPECT_EQ(Field(fresh.ServerDocument("UserData/" + account), "GoldCoins"), coins) << "never overwritten by this device";

  // Both devices now play on the one account.
  fresh.Database->ModifyCoins(1, CurrencySpendType::None, CurrencySourceType::WinGame);
  SettleUploads(fresh);
  old.Log.clear();
  // The old device still has its earlier balance in memory; a fresh login must bring the coin that
  // the other device added.
  old.Database->Login(LoginMaster::LoginStartSource::LoginScreen);
  ASSERT_TRUE(old.RunLogin());
  EXPECT_EQ(old.D.ObjectId(), account);
  EXPECT_EQ(old.Database->Player()->GoldCoins, coins + 1);
}

TEST(AccountFlow, ALostLoginIsRetriedAfter20sAndFromTheFifthFailureAfter40s) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-retry");
  SignUpPopupStub signUp;
  // The recorded popup lines carry this name, and the count at the end looks for it.
  signUp.popupName = "SignUp";
  device.Database->SignUpPopup = &signUp;
  device.D.Platform->PlatformID = "G:known";  // no games-service wait: only the retry delay moves time
  // Five whole logins fail: three attempts each, a sign-up and a sign-in per attempt.
  device.D.Probe->FailNextSignIns(30);
  device.Start();
  std::vector<double> failures, starts;
  // Both lists hold game time from the same clock, so their differences are the retry delays.
  // Other reasons for completion are left out.
  device.Login->ELoginProcessComplete.Subscribe([&](backend::LoginMaster::CompleteReasons reason) {
    if (reason == backend::LoginMaster::CompleteReasons::LoginFailure) failures.push_back(device.D.Runner.GetEngine().GetClock().Time());
  });
  // ConnectToFacebook marks the start of a login here, so one entry is added for each attempt at a
  // whole login.
  device.Login->Flow().EStateStarted.Subscribe([&](State state) {
    if (state == State::ConnectToFacebook) starts.push_back(device.D.Runner.GetEngine().GetClock().Time());
  });
  // Game time moves only until the sixth login starts; that one then signs in without a time limit running out.
  for (int frame = 0; frame < 200 * 60 && starts.size() < 6; ++frame) device.Advance(1.0 / 60);
  // The loop allows 12000 frames of 1/60 s, which is 200 s of game time; the delays need 4 x 20 +
  // 40 = 120 s of it. Both sizes must be right before the loop below reads starts[i + 1].
  ASSERT_EQ(failures.size(), 5u);
  ASSERT_EQ(starts.size(), 6u);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    // Index 4 is the fifth failure, the first with the longer delay.
    const double delay = i < 4 ? 20 : 40;
    EXPECT_GE(starts[i + 1] - failures[i], delay) << "failure " << i + 1;
    // The start may come up to 0.1 s late, about six frames, as time moves in frame steps.
    EXPECT_LT(starts[i + 1] - failures[i], delay + 0.1) << "failure " << i + 1;
  }
  // The 30 prepared failures are used up by now, so the sixth login must get through.
  ASSERT_TRUE(device.Settle([&] { return device.FlowState() == State::LoggedIn && device.Resting(); }));
  EXPECT_TRUE(device.Database->DatabaseConnected());
  EXPECT_EQ(device.CountOf("blocker"), 2) << "the first failure and the merge";
  EXPECT_EQ(std::count(device.Popups.Lines.begin(), device.Popups.Lines.end(), "show view SignUp"), 2)
      << "at the first failure of a new player, and for the new account";
  EXPECT_TRUE(device.Database->IsNewPlayer);
}

}  // namespace
}  // namespace backend_test
