// The backend facade's account calls against the embedded service: the device account's sign-in and
// its announcement, reading the user documents, the save with its attempts, the sync code and the
// account transfer, the daily bonus, and the calls made without an active user document.
#include <gtest/gtest.h>

#include "BackendWorld.h"
#include "backend/layer/PlayerRecordCodec.h"
#include "core/Hasher.h"
#include "platform/base/Log.h"
#include "platform/phone/CrashKeys.h"

namespace backend_test {
namespace {

bool Ended(const platform::RoutineHandle& routine) { return !routine.IsRunning(); }

// Keeps the order in which Fields iterates, so the vector comparisons in the tests check the
// position of a key as well as its presence.
std::vector<std::string> KeysOf(const Fields& fields) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields) keys.push_back(key);
  return keys;
}

// Counts in the probe run over the whole test. The account is made directly on the layer first, so
// that EmailLogin then meets an e-mail that is already registered.
TEST(AccountCalls, SignInFallsBackFromSignUpAndIsAnnouncedByTheNextFrame) {
  World world;
  platform::CrashKeys::ResetForTests();
  Device& device = world.AddDevice("device");
  const std::string email = NewEmail("device");
  FirebaseProcessHandle existing = device.Layer->FirebaseEmailSignUp(email, "secret-1");
  ASSERT_TRUE(device.Settle([&] { return !existing->IsRunning(); }));
  const std::string uid = device.Layer->CurrentUserID();
  // Ends the session but leaves the account at the service, which is what makes the sign-up inside
  // the next EmailLogin fail.
  device.Layer->Logout();

  platform::RoutineHandle login = device.Manager->EmailLogin(email, "secret-1", true);
  // Settle tests its condition before stepping a frame, so it returns straight after the frame in
  // which the routine ended, with the announcement still to come.
  ASSERT_TRUE(device.Settle([&] { return Ended(login); }));
  // One sign-up is the direct call on the layer above, the other is EmailLogin's own try: 1 + 1 =
  // 2, followed by a single sign-in.
  EXPECT_EQ(device.Probe->Count("SignUp"), 2);
  EXPECT_EQ(device.Probe->Count("SignIn"), 1) << "the sign-up of a known account falls back to sign-in";
  // An equal id shows that the fallback reached the existing account and did not make a new one.
  EXPECT_EQ(device.Manager->DevicePointerID, uid);
  EXPECT_EQ(device.CountOf("ELoginComplete true"), 0) << "announced by the frame update, not by the routine";
  device.Frame();
  EXPECT_EQ(device.CountOf("ELoginComplete true"), 1);
  EXPECT_EQ(platform::CrashKeys::Get("LoginComplete"), "Connected");
  device.Frame();
  EXPECT_EQ(device.CountOf("ELoginComplete true"), 1) << "one announcement per sign-in";

  device.Manager->Logout(false);
  platform::RoutineHandle wrong = device.Manager->EmailLogin(email, "secret-2", false);
  ASSERT_TRUE(device.Settle([&] { return Ended(wrong); }));
  // The second frame gives a repeated announcement the chance to show up, so the count of 1 below
  // also covers the failing case.
  device.Frame();
  device.Frame();
  EXPECT_EQ(device.CountOf("ELoginComplete false"), 1);
  EXPECT_EQ(platform::CrashKeys::Get("LoginComplete"), "ConnectionFailed");
  EXPECT_EQ(device.Probe->Count("SignUp"), 2) << "no sign-up when not asked";
  EXPECT_EQ(device.Manager->DevicePointerID, uid) << "a failed sign-in leaves the pointer";
}

TEST(AccountCalls, UserDataRequestCarriesTheDeviceAndLastRecord) {
  World world;
  Device& device = world.AddDevice("device");
  device.SignUpAndLoad();
  ASSERT_TRUE(device.Saw("EPrivateDataReceivedDuringLogin true"));
  const std::string objectId = device.ObjectId();
  ASSERT_FALSE(objectId.empty());
  // The stored address is built from the document id and ends in a slash.
  EXPECT_EQ(device.Storage->GetSetting<std::string>("PlayerGameStatsAddress", ""), "UserData/" + objectId + "/ExtraData/GameStats/");

  const auto* first = device.Probe->Last("Call GetUserDatas");
  ASSERT_TRUE(first);
  // On a first load there is no privateUserDataObjectId among the keys; the cases below show when
  // it is added.
  EXPECT_EQ(KeysOf(first->fields), (std::vector<std::string>{"anonymousUserID", "localUniqueParseSyncString", "platformUserID",
                                                             "platformParseSyncString", "appleUserID", "playerOS",
                                                             "isFirestoreRequest"}));
  EXPECT_EQ(first->fields.Find("anonymousUserID")->AsText(), device.Manager->DevicePointerID);
  EXPECT_EQ(first->fields.Find("localUniqueParseSyncString")->AsText(), Hasher::Hash(BaseLocalStorage::UniqueIdentifier()));
  // A missing platform id is sent as an explicit null, so the key list stays the same whether or
  // not an id is known.
  EXPECT_TRUE(first->fields.Find("platformUserID")->IsNull());
  EXPECT_EQ(first->fields.Find("playerOS")->AsText(), "Android OS 14");
  EXPECT_EQ(*first->fields.Find("isFirestoreRequest"), DocumentValue(true));

  struct Case {
    const char* what;
    // The empty string and "-" are different cases: the first stores a record whose id is empty,
    // the second stores no record at all.
    std::string lastDatabaseID;  // none stored when "-"
    std::string platformID;
    bool carriesObjectId;
  };
  const Case cases[] = {
      {"a last record with an empty id", "", "", false},
      {"a last record of this account", objectId, "", true},
      {"a known games-service id", "-", "G:123", false},
  };
  for (const Case& c : cases) {
    if (c.lastDatabaseID == "-") {
      device.Storage->SetLastSuccessfullPLayerData(nullptr);
    } else {
      auto last = std::make_shared<PlayerData>();
      last->DatabaseID = c.lastDatabaseID;
      device.Storage->SetLastSuccessfullPLayerData(last);
    }
    device.Platform->PlatformID = c.platformID;
    // The first load has already recorded the same event text, so the wait has to look for growth
    // of the list; Saw would be true at once.
    const std::size_t before = device.Events.size();
    device.Manager->GetUserData(device.Manager->DevicePointerID, "", "", false);
    ASSERT_TRUE(device.Settle([&] { return device.Events.size() > before; })) << c.what;
    EXPECT_EQ(device.Events.back(), "EPrivateDataReceivedDuringLogin true") << c.what;
    const auto* sent = device.Probe->Last("Call GetUserDatas");
    EXPECT_EQ(sent->fields.Contains("privateUserDataObjectId"), c.carriesObjectId) << c.what;
    // The id is inserted, not appended: it stands at index 2, between localUniqueParseSyncString
    // and platformUserID.
    if (c.carriesObjectId) EXPECT_EQ(KeysOf(sent->fields)[2], "privateUserDataObjectId") << c.what;
    const DocumentValue* platformID = sent->fields.Find("platformParseSyncString");
    EXPECT_EQ(platformID->IsNull(), c.platformID.empty()) << c.what;
    EXPECT_EQ(device.ObjectId(), objectId) << c.what << ": the same account's document";
  }
}

// Starts from a good load, then feeds the manager one unusable answer after another. Each must be
// announced as a failure while the loaded collection stays in place.
TEST(AccountCalls, UnusableUserDataRepliesChangeNothing) {
  World world;
  Device& device = world.AddDevice("device");
  device.SignUpAndLoad();
  // A shared pointer to the loaded collection: the later comparison is by identity, so even an
  // equal but newly built collection would fail it. Holding it also keeps the address from being
  // reused.
  const std::shared_ptr<UserDataCollection> loaded = device.Manager->UserDatasFromFirebase;

  // The first three cases replace the service's next answer through the probe. The last prepares
  // nothing, because there the real service is asked and refuses.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a reply without the account's document", [&] { device.Probe->ReplyNext("GetUserDatas", R"({"IsNewData":true})"); }},
      {"a document without an id", [&] { device.Probe->ReplyNext("GetUserDatas", R"({"AnonymousUserData":{"objectId":""}})"); }},
      {"text that is not JSON", [&] { device.Probe->ReplyNext("GetUserDatas", "AnonymousUserData"); }},
      {"a refused call (another user's id)", [] {}},
  };
  for (const auto& [what, prepare] : cases) {
    prepare();
    const std::size_t before = device.Events.size();
    // The refused case is recognised by the word "refused" in its label, so rewording that label
    // would change which user id is sent.
    device.Manager->GetUserData(std::string(what).find("refused") != std::string::npos ? "someone-else" : device.Manager->DevicePointerID,
                                "", "", false);
    ASSERT_TRUE(device.Settle([&] { return device.Events.size() > before; })) << what;
    EXPECT_EQ(device.Events.back(), "EPrivateDataReceivedDuringLogin false") << what;
    EXPECT_EQ(device.Manager->UserDatasFromFirebase, loaded) << what;
  }
}

// Each case arms a number of failing updates, saves once and then compares the number of updates
// sent and the one event that reports the outcome.
TEST(AccountCalls, SaveMakesAtMostThreeAttempts) {
  World world;
  Device& device = world.AddDevice("device");
  device.SignUpAndLoad();
  // The probe's name for an update of this one document; counting by it leaves other requests out
  // of the attempts.
  const std::string document = "Update UserData/" + device.ObjectId();
  struct Case {
    int failures, attempts;
    const char* event;
  };
  // With 2 failures, attempts one and two fail and the third succeeds, giving 3 attempts and true.
  // With 5, the third attempt fails as well and no fourth is made, giving 3 and false.
  const Case cases[] = {{0, 1, "EPublicPrivateDataSaved true"},
                        {1, 2, "EPublicPrivateDataSaved true"},
                        {2, 3, "EPublicPrivateDataSaved true"},
                        {5, 3, "EPublicPrivateDataSaved false"}};
  for (const Case& c : cases) {
    device.Probe->FailNextUpdates(c.failures);
    // A different amount per case (100, 101, 102, 105) lets the read after the loop tell which
    // save was the last to arrive.
    device.Manager->ActiveUserData()->GoldCoins = 100 + c.failures;
    const int before = device.Probe->Count(document);
    const std::size_t events = device.Events.size();
    device.Manager->SavePrivateData(false);
    ASSERT_TRUE(device.Settle([&] { return device.Events.size() > events; })) << c.failures;
    // Lets requests still in flight finish before counting, so that a surplus attempt or a second
    // announcement would be seen.
    device.SettleRequests();
    EXPECT_EQ(device.Events.back(), c.event) << c.failures;
    EXPECT_EQ(device.Events.size(), events + 1) << c.failures << ": one announcement";
    EXPECT_EQ(device.Probe->Count(document) - before, c.attempts) << c.failures;
  }
  // The last case arms five failures but makes only three attempts, so the remainder is cleared
  // before the document is used again.
  device.Probe->FailNextUpdates(0);

  // What was saved is the document as it stood when sent.
  FirebaseProcessHandle read = device.Layer->GetObjectFromFirestore("UserData/" + device.ObjectId());
  ASSERT_TRUE(device.Settle([&] { return !read->IsRunning(); }));
  ASSERT_TRUE(read->ResultDict());
  // The saves with 100, 101 and 102 succeeded, while the one with 105 failed in all its attempts,
  // so 102 is what the service holds.
  EXPECT_EQ(read->ResultDict()->Find("GoldCoins")->AsInteger(), 102);
  EXPECT_TRUE(read->ResultDict()->Find("UpdatedAt")->IsTimestamp());

  // A login dropped the document meanwhile: the save fails without sending anything.
  const int before = device.Probe->Count(document);
  device.Manager->SavePrivateData(false);
  device.Manager->Logout(true);
  ASSERT_TRUE(device.Settle([&] { return device.Events.back() == "EPublicPrivateDataSaved false"; }));
  EXPECT_EQ(device.Probe->Count(document), before);
}

// Follows a transfer from start to end: refusals before loading, a code from the old device, its
// use on the old and the fresh device, the redirect, and a new sign-in that must land on the old
// document.
TEST(AccountCalls, SyncCodeTransfersAnAccountToAnotherDevice) {
  World world;
  Device& old = world.AddDevice("old");
  Device& fresh = world.AddDevice("fresh");
  std::optional<std::string> code;
  // The device's event list records only the word "code", as the value differs between runs, so
  // the test keeps the value through a subscription of its own.
  old.Manager->EGotSyncAccountCode.Subscribe([&](const std::optional<std::string>& c) { code = c; });

  {
    platform::LogCapture capture;
    EXPECT_FALSE(old.Manager->GetOrRegisterSyncAccountCode()) << "no device pointer yet";
    EXPECT_TRUE(capture.Contains("!@! string.IsNullOrEmpty(DevicePointerID)"));
    // A made-up pointer gets the call past the first check, so that the check for an active
    // document is the one that refuses.
    old.Manager->DevicePointerID = "signed-in-but-not-loaded";
    EXPECT_FALSE(old.Manager->GetOrRegisterSyncAccountCode()) << "no active user document";
    old.Manager->DevicePointerID.clear();
    // Both refusals are told by the return value alone: no null code is announced and no call goes
    // to the service.
    EXPECT_FALSE(old.Saw("EGotSyncAccountCode null"));
    EXPECT_EQ(old.Probe->Count("Call GetOrRegisterSyncAccountCode"), 0);
  }

  old.SignUpAndLoad();
  const std::string freshEmail = fresh.SignUpAndLoad();
  // Copied now, because the fresh device's answers and the redirect are compared with the old
  // account's values later on.
  const std::string oldPointer = old.Manager->DevicePointerID;
  const std::string oldDocument = old.ObjectId();
  ASSERT_TRUE(old.Manager->GetOrRegisterSyncAccountCode());
  ASSERT_TRUE(old.Settle([&] { return old.Saw("EGotSyncAccountCode code"); }));
  ASSERT_TRUE(code && code->size() >= 10);

  // The old device's own code: its pointer and no document.
  old.Manager->SyncAccount(*code);
  ASSERT_TRUE(old.Settle([&] { return old.Saw("ESyncAccountDataReceived " + oldPointer + " null"); }));

  fresh.Manager->SyncAccount("NOSUCHCODE99");
  ASSERT_TRUE(fresh.Settle([&] { return fresh.Saw("ESyncAccountDataReceived null null"); }));
  {
    platform::LogCapture capture;
    // A number where a text is expected makes parsing fail. The event is the same "null null" as
    // for an unknown code, so only the log line tells the two apart.
    fresh.Probe->ReplyNext("SyncAccount", R"({"pointer":7})");
    // "null null" is already in the list from the unknown code, so the wait compares the size.
    const std::size_t before = fresh.Events.size();
    fresh.Manager->SyncAccount(*code);
    ASSERT_TRUE(fresh.Settle([&] { return fresh.Events.size() > before; }));
    EXPECT_EQ(fresh.Events.back(), "ESyncAccountDataReceived null null");
    EXPECT_TRUE(capture.Contains("!@! Error with parsing sync account result object: pointer: expected a text"));
  }
  // The same code is used again: neither the old device's own try nor the replaced reply has used
  // it up.
  fresh.Manager->SyncAccount(*code);
  ASSERT_TRUE(fresh.Settle([&] { return fresh.Saw("ESyncAccountDataReceived " + oldPointer + " " + oldDocument); }));

  // The transfer runs under the session it was asked in, even when the device signs out right away
  // to sign in again; the caller can wait for it before that sign-in.
  FirebaseProcessHandle redirect =
      fresh.Manager->RedirectUserData(oldPointer, fresh.Manager->DevicePointerID, "", "", true);
  ASSERT_TRUE(redirect);
  fresh.Manager->Logout(true);
  // The handle is held by the test, so the outcome of the redirect can still be read after the
  // sign-out.
  ASSERT_TRUE(fresh.Settle([&] { return !redirect->IsRunning(); }));
  EXPECT_TRUE(redirect->Success());
  // The redirect adds the only line; asking for the code and the earlier SyncAccount calls report
  // nothing to analytics.
  EXPECT_EQ(world.Analytics.Lines, (std::vector<std::string>{"SyncAccount true"}));
  const auto* sent = fresh.Probe->Last("Call RedirectUserData");
  EXPECT_EQ(KeysOf(sent->fields),
            (std::vector<std::string>{"anonymousUserID", "platformID", "appleUserID", "correctUserID", "isFirestoreRequest"}));

  // Signed in again, the fresh device works with the old device's document.
  const std::size_t before = fresh.Events.size();
  fresh.Manager->EmailLogin(freshEmail, "device-password-1", false);
  // The first "ELoginComplete true" came from SignUpAndLoad, so the new sign-in is the second one.
  ASSERT_TRUE(fresh.Settle([&] { return fresh.CountOf("ELoginComplete true") == 2; }));
  fresh.Manager->GetUserData(fresh.Manager->DevicePointerID, "", "", false);
  // The sign-in event brings the size to before + 1, so a further event is needed before the last
  // line is looked at.
  ASSERT_TRUE(fresh.Settle([&] { return fresh.Events.size() > before + 1 && fresh.Events.back() == "EPrivateDataReceivedDuringLogin true"; }));
  // The request carried the fresh device's own pointer, yet the document is the old device's: the
  // redirect took effect at the service.
  EXPECT_EQ(fresh.ObjectId(), oldDocument);
}

// The device is made without Init on its layer. The null handle, the empty analytics and the empty
// probe records show that the call stops before any side effect.
TEST(AccountCalls, RedirectBeforeReadinessSendsNothing) {
  World world;
  Device& device = world.AddDevice("early", false);
  EXPECT_FALSE(device.Manager->RedirectUserData("a", "b", "", "", true));
  EXPECT_TRUE(world.Analytics.Lines.empty());
  EXPECT_TRUE(device.Probe->Records.empty());
}

TEST(AccountCalls, DailyBonusChecksAndTakesOncePerDay) {
  World world;
  Device& device = world.AddDevice("device");
  device.Manager->GetDailyBonus(false);
  // The answer is raised inside the call itself, as no frame is stepped before the last event is
  // read.
  EXPECT_EQ(device.Events.back(), "EGotDailyBonus null") << "no active user document";
  EXPECT_EQ(device.Probe->Count("Call GetMyDailyBonus"), 0);

  device.SignUpAndLoad();
  const std::string none = "DaysInARow: 0, SecsRemaining: ";
  const auto last = [&] { return device.Events.back(); };
  // Each of the three calls below adds one event, so they are awaited as start + 1, start + 2 and
  // start + 3.
  const std::size_t start = device.Events.size();
  device.Manager->GetDailyBonus(false);
  ASSERT_TRUE(device.Settle([&] { return device.Events.size() > start; }));
  // The remaining seconds depend on the clock, so only the text in front of them is compared;
  // rfind with position 0 matches a prefix.
  EXPECT_EQ(last().rfind("EGotDailyBonus " + none, 0), 0u) << last();
  EXPECT_NE(last().find("TakeStatus: False,False,False,False,False,False,False"), std::string::npos) << last();

  device.Manager->GetDailyBonus(true);
  ASSERT_TRUE(device.Settle([&] { return device.Events.size() > start + 1; }));
  // Taking the bonus turns the first of the seven flags to True and leaves the second as it was.
  EXPECT_NE(last().find("TakeStatus: True,False"), std::string::npos) << last();
  device.Manager->GetDailyBonus(true);
  ASSERT_TRUE(device.Settle([&] { return device.Events.size() > start + 2; }));
  EXPECT_EQ(last(), "EGotDailyBonus null") << "a second take on one day is refused";
  const auto* sent = device.Probe->Last("Call GetMyDailyBonus");
  EXPECT_EQ(KeysOf(sent->fields), (std::vector<std::string>{"privateDataID", "doTake", "isFirestoreRequest"}));
}

TEST(AccountCalls, LogoutWithoutDocumentsSignsOut) {
  World world;
  Device& device = world.AddDevice("device");
  device.Manager->Logout(true);  // nothing loaded, nobody signed in
  device.SignUpAndLoad();
  // Drops the documents while the session is still open, so Logout has to sign out without a
  // document to work with.
  device.Manager->UserDatasFromFirebase.reset();
  device.Manager->Logout(true);
  EXPECT_EQ(device.Manager->CurrentUserID(), "");
  // Logout ran twice but only the second had a session to end; the first sent no SignOut.
  EXPECT_EQ(device.Probe->Count("SignOut"), 1);
}

}  // namespace
}  // namespace backend_test
