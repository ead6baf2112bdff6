// The player-data master against the embedded service: changes of the record and their uploads, the daily
// bonus, the forced-update decision, the sync-code answers, login retries and the presence heartbeat.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "platform/base/Log.h"
#include "session/ports/ILoginerBase.h"

namespace backend_test {
namespace {

using Sync = backend::DatabaseMaster::AttributeSyncState;

// A device logged in to a fresh account, its first merge and uploads done.
struct LoggedIn {
  World world;
  // Declared after world, which it uses: members are built in this order and destroyed in reverse.
  LoginDevice device{world, "phone", "raw-device-id-db"};
  LoggedIn() {
    device.Start();
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and a constructor
    // does not allow that.
    EXPECT_TRUE(device.RunLogin());
    EXPECT_TRUE(device.Database->DatabaseConnected());
  }
  std::string UserPath() { return "UserData/" + device.D.ObjectId(); }
  // Gives -1 when the document or the field is missing, so a value never uploaded is not mistaken
  // for a real 0.
  std::int64_t ServerValue(const std::string& key) {
    auto document = device.ServerDocument(UserPath());
    const DocumentValue* value = document ? document->Find(key) : nullptr;
    return value ? value->AsInteger(-1) : -1;
  }
  // Waits for both the master's own sync flag and the layer's open operations. The outcome is not
  // checked here; a wait that runs out shows up in the checks after it.
  void SettleUploads() {
    device.Settle([&] { return !device.Database->IsSyncingPrivateData() && device.D.Layer->PendingOperationCount() == 0; });
  }
};

// Runs changes one after the other on the same record and compares the purse, the money events,
// the change reports and the copy on the service.
TEST(PlayerDataMaster, ChangesAreClampedReportedAndUploaded) {
  LoggedIn w;
  auto& db = *w.device.Database;
  // Taken before any change, because the first case must ask for 500 more than the purse holds.
  const std::int32_t start = db.Player()->GoldCoins;
  EXPECT_EQ(start, w.ServerValue("GoldCoins")) << "a new device on a new account takes the account's coins";
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::Synced);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::int32_t coins;
    std::vector<std::string> money;
  };
  const Case cases[] = {
      {"a fee larger than the purse", [&] { db.ModifyCoins(-(start + 500), CurrencySpendType::GameEntryFee, CurrencySourceType::None); }, 0,
       {"spend GameEntryFee " + std::to_string(-(start + 500)), "coins 0"}},
      {"a negative amount with only an earn type", [&] { db.ModifyCoins(-5, CurrencySpendType::None, CurrencySourceType::WinGame); }, 0,
       {"earn WinGame -5", "coins 0"}},
      {"a bonus", [&] { db.ModifyCoins(300, CurrencySpendType::None, CurrencySourceType::DailyBonus); }, 300,
       {"earn DailyBonus 300", "coins 300"}},
      {"a result", [&] { db.ModifyXPScoreAndCoins(40, -10, 25); }, 325, {}},
  };
  // The rows build on each other: the coins go from the start value to 0, stay at 0 after -5, then
  // reach 300 and 325. Changing the order would change the expected numbers.
  for (const Case& c : cases) {
    w.world.Analytics.Money.clear();
    // The log is not emptied between rows, so only entries from this position on belong to the
    // change.
    const std::size_t before = w.device.Log.size();
    c.change();
    EXPECT_EQ(db.Player()->GoldCoins, c.coins) << c.what;
    // The money event carries the amount asked for, not the amount taken: the fee is reported in
    // full although the purse stops at 0. ModifyXPScoreAndCoins reports none.
    EXPECT_EQ(w.world.Analytics.Money, c.money) << c.what;
    // One report for each change, also for the -5 that leaves the coins at 0.
    EXPECT_EQ(std::count(w.device.Log.begin() + before, w.device.Log.end(), "changed true"), 1) << c.what;
    w.SettleUploads();
  }
  EXPECT_EQ(db.Player()->XP, 40);
  EXPECT_EQ(db.Player()->Score, 0) << "never below 0";
  EXPECT_EQ(w.ServerValue("GoldCoins"), 325);
  EXPECT_EQ(w.ServerValue("XP"), 40);
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::Synced);
  EXPECT_EQ(w.device.D.Storage->LastSuccessfullPLayerData()->GoldCoins, 325) << "saved on the device";

  // Without an economy coins stay, XP and score still move.
  w.device.D.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  const std::size_t before = w.device.Log.size();
  db.ModifyCoins(500, CurrencySpendType::None, CurrencySourceType::DailyBonus);
  EXPECT_EQ(w.device.Log.size(), before) << "nothing at all";
  // The 100 coins are dropped, while 40 + 10 gives 50 XP and the score rises from 0 to 5.
  db.ModifyXPScoreAndCoins(10, 5, 100);
  EXPECT_EQ(db.Player()->GoldCoins, 325);
  EXPECT_EQ(db.Player()->XP, 50);
  EXPECT_EQ(db.Player()->Score, 5);
  w.SettleUploads();
}

// Follows the sync state through a busy upload, a lost one and a record marked for deletion. The
// probe's count of updates to the user document shows how many uploads were made.
TEST(PlayerDataMaster, UploadsFoldChangesAndSettleTheSyncState) {
  LoggedIn w;
  auto& db = *w.device.Database;
  auto& probe = *w.device.D.Probe;
  const std::string update = "Update " + w.UserPath();

  // Changes during an upload make one more upload with all of them.
  int sent = probe.Count(update);
  // The first call starts an upload; the next two fall into it and share a second one. Three
  // changes thus cost two uploads, and the service ends at 3.
  db.ModifyXP(1);
  db.ModifyXP(1);
  db.ModifyXP(1);
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::ChangedByUser);
  w.SettleUploads();
  EXPECT_EQ(probe.Count(update) - sent, 2);
  EXPECT_EQ(w.ServerValue("XP"), 3);
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::Synced);

  // A lost upload leaves the change pending; the next change carries it.
  probe.FailNextUpdates(3);
  // The 7 stays on the device while the service still has 0. The next change adds 1 and uploads
  // the total, so 8 arrives and nothing is lost.
  db.ModifyScore(7);
  w.SettleUploads();
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::ChangedByUser);
  EXPECT_EQ(w.ServerValue("Score"), 0);
  db.ModifyScore(1);
  w.SettleUploads();
  EXPECT_EQ(w.ServerValue("Score"), 8);
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::Synced);

  // A record flagged for deletion is uploaded once more with the flag, then no more; changes count as saved.
  db.SetAccountForDeletion();
  w.SettleUploads();
  EXPECT_EQ(w.device.ServerDocument(w.UserPath())->Find("IsFlaggedForDeletion")->AsBool(), true);
  // Counted anew after the upload that carried the flag, so any later one would show.
  sent = probe.Count(update);
  db.ModifyCoins(10, CurrencySpendType::None, CurrencySourceType::WinGame);
  w.SettleUploads();
  EXPECT_EQ(probe.Count(update), sent);
  // The state must read as synced although nothing was sent, since no upload will come to settle
  // it.
  EXPECT_EQ(db.DynamicParamsSyncedWithDB(), Sync::Synced);
}

TEST(PlayerDataMaster, DailyBonusVersionAndSyncCodeAnswers) {
  LoggedIn w;
  auto& device = w.device;
  auto& db = *device.Database;
  ASSERT_TRUE(device.Settle([&] { return device.Saw("bonus data"); })) << "checked after the merge";
  ASSERT_TRUE(db.ReceivedDailyBonusData);
  // The status from the first good check, kept to show that later failures don't overwrite it.
  const auto known = db.ReceivedDailyBonusData;

  // A failed check credited nothing; only a failed collection is taken back.
  struct Case {
    bool take;
    bool failedRaised;
  };
  // Both rows get a reply whose day count is a word, and both raise "bonus null". Only the
  // collection also raises "bonus failed".
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    device.Log.clear();
    device.D.Probe->ReplyNext("GetMyDailyBonus", R"({"DaysInARow":"three"})");
    c.take ? db.CollectDailyBonus() : db.CheckDailyBonus();
    ASSERT_TRUE(device.Settle([&] { return device.Saw("bonus null"); })) << c.take;
    EXPECT_EQ(device.Saw("bonus failed"), c.failedRaised) << c.take;
    EXPECT_EQ(db.ReceivedDailyBonusData, known) << "the last status stays";
  }

  // The minimum version, read from the settings document.
  struct Version {
    const char* minimum;
    const char* line;  // none: nothing raised
  };
  // The first two rows place the app's version at 2.3.9 or above but below 2.4.0. The last two
  // cannot be read as three numbers, so neither event is raised and a log line says so.
  for (const Version v : {Version{"2.3.9", "update false"}, Version{"2.4.0", "update true"}, Version{"2.3", nullptr},
                          Version{"two.three.nine", nullptr}}) {
    w.world.PutDocument("Settings/VersionSettings", {{"MinimumVersion", std::string(v.minimum)}});
    device.Log.clear();
    platform::LogCapture capture;
    db.CheckIfForceUpdateNeeded();
    device.D.SettleRequests();
    // The condition is true at once, because the unreadable versions raise nothing that could be
    // waited for.
    device.Settle([] { return true; });
    // Compares the whole log, so a second or different event would fail too.
    if (v.line) EXPECT_EQ(device.Log, std::vector<std::string>{v.line}) << v.minimum;
    else EXPECT_TRUE(device.Log.empty() && capture.Contains("no update is forced")) << v.minimum;
  }

  // Sync codes that cannot be taken: the own account's and an unknown one.
  db.GetOrRegisterSyncAccountCode();
  // The assertion comes before the search below, which takes the found element without a further
  // check. The 5 in substr is the length of "code ".
  ASSERT_TRUE(device.Settle([&] { return std::any_of(device.Log.begin(), device.Log.end(), [](const std::string& l) { return l.rfind("code ", 0) == 0; }); }));
  const std::string code = std::find_if(device.Log.begin(), device.Log.end(), [](const std::string& l) { return l.rfind("code ", 0) == 0; })->substr(5);
  ASSERT_NE(code, "null");
  // Inside this test the name hides the alias for the sync state declared at the top.
  struct Sync {
    std::string code;
    const char* popup;
  };
  // Counts refusals so far: the expected number rises to 1, then 2, so each refused code must
  // reopen the entry screen exactly once.
  int screens = 0;
  for (const Sync& s : {Sync{code, "show syncfailed/cannotsynctoyourownaccount"}, Sync{"NOSUCHCODE77", "show syncfailed/cannotsyncwiththisid"}}) {
    device.Popups.Lines.clear();
    db.SyncAccount(s.code);
    ASSERT_TRUE(device.Settle([&] { return !device.Popups.Lines.empty(); })) << s.code;
    EXPECT_EQ(device.Popups.Lines, std::vector<std::string>{s.popup}) << s.code;
    EXPECT_EQ(device.SyncCode.EnterIDs, ++screens) << "back to entering a code";
    // A refused code must not offer another account's data.
    EXPECT_FALSE(device.Saw("sync data"));
  }
}

// Parts are compared as numbers, so 2.3.10 is newer than 2.3.9 although it sorts before it as
// text.
TEST(PlayerDataMaster, ForcedUpdateComparesNumbersAndNeverForcesOnUnreadableText) {
  struct Case {
    const char* app;
    const char* minimum;
    // An empty optional means that no decision is possible, which is not the same as "no update
    // needed".
    std::optional<bool> needed;
  };
  const Case cases[] = {
      {"2.3.10", "2.3.9", false}, {"2.3.9", "2.3.10", true}, {"1.9.9", "2.0.0", true}, {"2.0.0", "1.99.99", false},
      {"1.0.0", "1.0.0", false},  {"3.0.0.5", "3.0.0", false}, {"2.3", "2.3.1", std::nullopt}, {"2.3.1", "2.3", std::nullopt},
      {"1.2.3-beta", "1.2.3", std::nullopt}, {"", "1.0.0", std::nullopt}, {"1..3", "1.0.0", std::nullopt},
      {"1.0.0", "-1.0.0", std::nullopt}, {"1.0.0", "99999999999999999999.0.0", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(backend::DatabaseMaster::IsUpdateNeeded(c.app, c.minimum), c.needed) << c.app << " vs " << c.minimum;
}

// Counts the presence writes that reach the layer: a waiting write is replaced by a later one, a
// repeated state is not written twice, and a quiet period ends in a refresh.
TEST(PlayerDataMaster, PresenceWritesOnlyTheLatestStateAndRefreshes) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-presence");
  // Reads the full record each time, so the expected lists grow from {0, 1} to {0, 1, 1, 0}.
  auto presence = [&] {
    std::vector<std::int64_t> states;
    for (const auto& r : device.D.Probe->Records)
      if (r.what.rfind("Set UserOnlineState/", 0) == 0) states.push_back(r.fields.Find("online")->AsInteger());
    return states;
  };
  device.Start();
  // Two writes asked for before there is a user document: only the later one is made, and the login's
  // own write lands after it.
  device.D.Manager->SetPlayerOnlineState(1);
  // Losing focus replaces the waiting 1 by 0. The login then writes its own 1, hence {0, 1} and
  // not {1, 0, 1}.
  device.Database->OnFocusStateChanged(false);
  ASSERT_TRUE(device.RunLogin());
  EXPECT_EQ(presence(), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(device.ServerDocument("UserOnlineState/" + device.D.ObjectId())->Find("online")->AsInteger(), 1);

  device.Advance(594);
  device.D.SettleRequests();
  EXPECT_EQ(presence().size(), 2u);
  // 594 s is just short of the refresh and 596 s just past it, which pins the interval from both
  // sides.
  device.Advance(2);
  device.D.SettleRequests();
  EXPECT_EQ(presence(), (std::vector<std::int64_t>{0, 1, 1})) << "refreshed 595 s after the last write";

  device.Database->OnFocusStateChanged(false);
  device.Database->OnFocusStateChanged(false);
  device.D.SettleRequests();
  EXPECT_EQ(presence(), (std::vector<std::int64_t>{0, 1, 1, 0})) << "offline once";
  const auto document = device.ServerDocument("UserOnlineState/" + device.D.ObjectId());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Find("online")->AsInteger(), 0);
  EXPECT_TRUE(document->Find("updated")->IsTimestamp());

  // With the show-online setting off nothing is written, also not by the refresh.
  device.D.Settings->SetShowPlayerOnlineState(false);
  device.Database->OnFocusStateChanged(true);
  // 700 s is longer than the refresh interval, so a refresh that ignored the setting would appear
  // as a fifth write.
  device.Advance(700);
  device.D.SettleRequests();
  EXPECT_EQ(presence().size(), 4u);
}

}  // namespace
}  // namespace backend_test

namespace backend_test {
namespace {

// A view that can ask for a login; it keeps the result of each one it is told about, in order.
class Requestor : public ILoginerBase {
public:
  std::vector<bool> Finished;
  void LoginRequestFinished(bool success) override { Finished.push_back(success); }
};

TEST(PlayerDataMaster, ViewsAskForLoginsAndHearHowTheyEnded) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-views");
  Requestor avatar, settings;
  // The empty slot between the two views must be skipped, and the view after it must still be
  // told.
  device.Database->LoginRequestors = {&avatar, nullptr, &settings};
  device.Start();
  ASSERT_TRUE(device.RunLogin());
  EXPECT_EQ(avatar.Finished, std::vector<bool>{true});
  EXPECT_EQ(settings.Finished, std::vector<bool>{true});

  // A view's request: a true flag is stored, a false one leaves the stored value alone.
  device.D.Storage->SetAllowFacebookConnection(true);
  // The two flags are Facebook, then Apple. Facebook was allowed just before, so the false here
  // shows that a request can grant permission but not withdraw it.
  settings.ELoginRequested(LoginMaster::LoginStartSource::AppleLoginFromSettingsScreen, false, true);
  EXPECT_TRUE(device.D.Storage->AllowAppleConnection());
  EXPECT_TRUE(device.D.Storage->AllowFacebookConnection());
  ASSERT_TRUE(device.RunLogin());
  // Both views hear of the second login, though only settings asked for it.
  EXPECT_EQ(avatar.Finished, (std::vector<bool>{true, true}));
  EXPECT_FALSE(device.D.Storage->AllowAppleConnection()) << "the Apple connector of this build connects nobody";

  // The social-network data on the record.
  auto& db = *device.Database;
  db.ModifyPlayerData("Name", "https://pictures.example/me.png");
  db.ApplyFacebookDataToPlayer("");
  EXPECT_EQ(db.Player()->FacebookId, "") << "an empty id changes nothing";
  backend::FacebookMaster::PictureHost = "https://pictures.example";
  // The host is set first because the picture address is built from it and the id.
  db.ApplyFacebookDataToPlayer("42");
  EXPECT_EQ(db.Player()->ImageUrl, "https://pictures.example/42/picture?type=large&return_ssl_resources=1");
  db.ClearPlayerFacebookData();
  EXPECT_EQ(db.Player()->FacebookId, "");
  // The picture on the Facebook host goes together with the id, and one of two default avatars
  // takes its place.
  EXPECT_TRUE(db.Player()->ImageUrl == "avatar:m1" || db.Player()->ImageUrl == "avatar:f1") << db.Player()->ImageUrl;
  backend::FacebookMaster::PictureHost.clear();
  // The host is a static value shared by the whole test program, so it was cleared just before
  // this. An avatar the player chose is no downloaded picture and must stay.
  db.ModifyPlayerData("Name", "avatar:own");
  db.ClearPlayerFacebookData();
  EXPECT_EQ(db.Player()->ImageUrl, "avatar:own") << "only a downloaded picture is replaced";
  device.D.SettleRequests();
}

}  // namespace
}  // namespace backend_test
