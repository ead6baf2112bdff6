// Remote settings and the push token against the embedded service: the minimum version, the
// versioned censored-word list, the ad settings within their time limit, and the push token's upload
// with its pending flag.
#include <gtest/gtest.h>

#include "BackendWorld.h"
#include "platform/base/Log.h"

namespace backend_test {
namespace {

using List = DocumentValue::List;

// Tells that the routine has stopped, not how it went. The tests use it as the condition for
// Settle and then check events or state for the outcome.
bool Ended(const platform::RoutineHandle& routine) { return !routine.IsRunning(); }

TEST(RemoteSettings, MinimumVersionIsReportedWithoutQuotesOrNotAtAll) {
  struct Case {
    const char* what;
    std::optional<DocumentValue> stored;  // none: no document
    const char* event;                    // null: nothing raised
  };
  // Only a text value raises the event, and surrounding quotes are removed first, so a stored
  // "2.3.4" with its quotes is reported as 2.3.4. A number or a missing document ends the routine
  // silently.
  const Case cases[] = {
      {"quoted", DocumentValue("\"2.3.4\""), "EGotMinimumVersion 2.3.4"},
      {"plain", DocumentValue("1.0.9"), "EGotMinimumVersion 1.0.9"},
      {"a number", DocumentValue(234), nullptr},
      {"no document", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps one case's stored document from answering the read of the
    // next, which matters most for the case without a document.
    World world;
    if (c.stored) world.PutDocument("Settings/VersionSettings", {{"MinimumVersion", *c.stored}});
    Device& device = world.AddDevice("device");
    platform::RoutineHandle read = device.Manager->GetMinimumVersion();
    ASSERT_TRUE(device.Settle([&] { return Ended(read); })) << c.what;
    // Just the minimum version events are picked out, as the device may record others. Comparing
    // the whole list also catches an event raised twice.
    std::vector<std::string> raised;
    for (const auto& line : device.Events)
      if (line.rfind("EGotMinimumVersion", 0) == 0) raised.push_back(line);
    EXPECT_EQ(raised, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.what;
  }
}

// RetrieveCensoredWordsArray first reads the version alone and fetches the full document if that
// version differs from the stored one or no list is held. The probe's read count tells the two
// paths apart.
TEST(RemoteSettings, CensoredWordsAreDownloadedOnlyForANewVersionOrWhenNoneAreHeld) {
  World world;
  world.PutDocument("Settings/CensoredWords", {{"Version", 3}, {"Words", List{"badword", 5, "worse"}}});
  Device& device = world.AddDevice("device");
  const std::string read = "Get Settings/CensoredWords";  // the field read and the document read both get it

  struct Step {
    const char* what;
    bool dropList;  // the stored list was lost before this start
    int reads;      // backend reads of the step
    std::int32_t version;
  };
  // The steps build on each other and must stay in this order. Two reads mean version plus
  // document, one read means the version was enough. At first the stored -1 differs from 3, and in
  // the last step the versions match but the missing list forces the download.
  const Step steps[] = {
      {"first start: stored version -1", false, 2, 3},
      {"same version, list held", false, 1, 3},
      {"same version, list lost", true, 2, 3},
  };
  EXPECT_EQ(device.Manager->CensoredWordsArrayVersion(), -1);
  for (const Step& step : steps) {
    if (step.dropList) device.Words.Words.reset();
    // The probe counts from the start of the test, so each step looks at the difference.
    const int before = device.Probe->Count(read);
    platform::RoutineHandle routine = device.Manager->RetrieveCensoredWordsArray();
    ASSERT_TRUE(device.Settle([&] { return Ended(routine); })) << step.what;
    EXPECT_EQ(device.Probe->Count(read) - before, step.reads) << step.what;
    EXPECT_EQ(device.Manager->CensoredWordsArrayVersion(), step.version) << step.what;
    ASSERT_TRUE(device.Words.Words) << step.what;
    EXPECT_EQ(*device.Words.Words, (std::vector<std::string>{"badword", "worse"})) << step.what;
  }

  // A new version without a usable list: logged, list and version stay.
  world.PutDocument("Settings/CensoredWords", {{"Version", 4}, {"Words", "badword"}});
  platform::LogCapture capture;
  platform::RoutineHandle routine = device.Manager->RetrieveCensoredWordsArray();
  ASSERT_TRUE(device.Settle([&] { return Ended(routine); }));
  EXPECT_TRUE(capture.Contains("!@# Couldn't fill CensoredWordsArray"));
  // Keeping version 3 matters as much as keeping the list: had 4 been stored, the next start would
  // see equal versions with a list held and never try again.
  EXPECT_EQ(device.Manager->CensoredWordsArrayVersion(), 3);
  EXPECT_EQ(device.Words.Words->size(), 2u);

  world.PutDocument("Settings/CensoredWords", {{"Version", 5}, {"Words", List{"other"}}});
  // The setting has to be on before Init, which reads it to decide on the download. No routine
  // handle is at hand here, so the wait is for the stored version to reach 5.
  device.Settings->CensorePlayerNames = true;
  device.Manager->Init();  // the setting starts the download
  ASSERT_TRUE(device.Settle([&] { return device.Manager->CensoredWordsArrayVersion() == 5; }));
  EXPECT_EQ(*device.Words.Words, (std::vector<std::string>{"other"}));
}

TEST(RemoteSettings, AdSettingsArriveWithinTheirTimeLimitOrAsNull) {
  World world;
  world.PutDocument("Settings/DynamicAdSettings",
                             {{"Version", 4},
                              {"GatherConsent", true},
                              {"DynamicAdDatas", List{DocumentMap{{"AppID", "app"},
                                                                  {"AdType", "Interstitial"},
                                                                  {"AdUnitID", "unit"},
                                                                  {"Ratio", 30},
                                                                  {"DeviceType", "Android"}}}}});
  Device& device = world.AddDevice("device");
  std::shared_ptr<const DynamicAdSettingsData> received;
  // Subscribed before the first request so that no result is missed. The shared pointer keeps the
  // settings alive after the event has returned.
  device.Manager->EDynamicAdsSettingsReceived.Subscribe([&](std::shared_ptr<const DynamicAdSettingsData> s) { received = s; });

  device.Manager->GetDynamicAdsSettings(5);
  ASSERT_TRUE(device.Settle([&] { return device.Saw("EDynamicAdsSettingsReceived v4"); }));
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->GatherConsent);
  EXPECT_EQ(received->DynamicAdDatas.at(0).Ratio, 30);

  // The server answers after the limit: null once the 5 s of game time have passed, the late answer
  // is ignored.
  device.Probe->HoldNextGet("Settings/DynamicAdSettings");
  platform::RoutineHandle slow = device.Manager->GetDynamicAdsSettings(5);
  // 4.9 s is just inside the 5 s limit and the further 0.2 s makes 5.1, so the routine must end
  // between the two checks even though the read is still held.
  device.Advance(4.9);
  EXPECT_TRUE(slow.IsRunning());
  device.Advance(0.2);
  EXPECT_FALSE(slow.IsRunning());
  EXPECT_EQ(device.Events.back(), "EDynamicAdsSettingsReceived null");
  // Releasing lets the held read reach the service, and the settle and frame calls give its answer
  // time to arrive. The counts then show that the late answer raised neither a second null nor a
  // second v4.
  device.Probe->Release();
  device.SettleRequests();
  device.Frame();
  EXPECT_EQ(device.CountOf("EDynamicAdsSettingsReceived null"), 1);
  EXPECT_EQ(device.CountOf("EDynamicAdsSettingsReceived v4"), 1);

  // Version is a text here, which the strict read refuses. A malformed document is reported as
  // null just like a timeout, so listeners get an answer either way.
  world.PutDocument("Settings/DynamicAdSettings", {{"Version", "4"}, {"DynamicAdDatas", List{}}});
  device.Manager->GetDynamicAdsSettings(5);
  ASSERT_TRUE(device.Settle([&] { return device.CountOf("EDynamicAdsSettingsReceived null") == 2; })) << "malformed";
}

TEST(PushToken, TheClientsTokenIsUploadedOnceAUserDocumentIsActive) {
  World world;
  Device& device = world.AddDevice("device");
  // Started before the token arrives, so that the check at the end of the test covers the lines
  // logged from then on.
  platform::LogCapture capture;
  ASSERT_TRUE(device.Settle([&] { return !device.Layer->PushToken().empty(); }));
  const std::string token = device.Layer->PushToken();
  EXPECT_EQ(device.Manager->FCMToken(), token);
  EXPECT_TRUE(device.Manager->FcmTokenPendingUpload()) << "a first token waits for its upload";
  EXPECT_EQ(device.Storage->GetSetting<std::string>("FcmTokenKey", ""), token);

  // Until this point no user document exists, so the token was stored and marked pending but not
  // sent. Loading the user supplies the object id that forms the upload's path.
  device.SignUpAndLoad();
  const std::string path = "Set PushTokens/" + device.ObjectId();
  ASSERT_TRUE(device.Settle([&] { return !device.Manager->FcmTokenPendingUpload(); }));
  ASSERT_EQ(device.Probe->Count(path), 1);
  EXPECT_EQ(device.Probe->Last(path)->fields, (Fields{{"p", token}}));

  // The same token again: nothing pending, nothing sent.
  device.Manager->OnFCMTokenReceived(token);
  // When nothing is sent there is no request to wait for, so the log line marks the moment the
  // decision was made.
  ASSERT_TRUE(device.Settle([&] { return capture.Contains("No FCM Token Pending Upload"); }));
  EXPECT_EQ(device.Probe->Count(path), 1);

  // A write the backend refuses keeps the flag for the next report.
  const std::string tooLong(5000, 't');
  device.Manager->OnFCMTokenReceived(tooLong);
  // The probe records a Set when it is made, so the count reaches 2 before the refusal is known.
  // The settle and frame calls that follow deliver the refusal, and only then does the flag check
  // mean anything.
  ASSERT_TRUE(device.Settle([&] { return device.Probe->Count(path) == 2; }));
  device.SettleRequests();
  device.Frame();
  EXPECT_TRUE(device.Manager->FcmTokenPendingUpload());
  device.Manager->OnFCMTokenReceived(token);
  ASSERT_TRUE(device.Settle([&] { return !device.Manager->FcmTokenPendingUpload(); }));
  EXPECT_EQ(device.Probe->Count(path), 3);

  for (const auto& line : capture.Lines()) {
    EXPECT_EQ(line.text.find(token), std::string::npos) << "the token is never logged: " << line.text;
    // Searching for the first 100 characters also catches a log line that shortened the long
    // token.
    EXPECT_EQ(line.text.find(tooLong.substr(0, 100)), std::string::npos) << line.text;
  }
}

TEST(PushToken, WithoutAUserDocumentTheUploadGivesUpAfterAMinute) {
  World world;
  Device& device = world.AddDevice("device");
  ASSERT_TRUE(device.Settle([&] { return !device.Layer->PushToken().empty(); }));
  // The upload's wait for a user document ends after 60 s, so it has given up before the sign-up
  // below. Signing in later does not restart it, and the flag stays set.
  device.Advance(61);
  device.SignUpAndLoad();
  device.SettleRequests();
  device.Frame();
  EXPECT_EQ(device.Probe->Count("Set PushTokens/" + device.ObjectId()), 0);
  EXPECT_TRUE(device.Manager->FcmTokenPendingUpload()) << "kept for the next token report";
}

TEST(PushToken, APushMessageIsLoggedWithItsSender) {
  World world;
  Device& inviter = world.AddDevice("inviter");
  inviter.SignUpAndLoad();
  Device& invitee = world.AddDevice("invitee");
  invitee.SignUpAndLoad();
  ASSERT_TRUE(invitee.Settle([&] { return !invitee.Manager->FcmTokenPendingUpload(); }));
  // A snapshot on the invitee's channel shows the channel up, so a push can reach it.
  invitee.Layer->RegisterMessageListener(invitee.ObjectId());
  ASSERT_TRUE(invitee.Settle([&] { return invitee.Probe->Count("Set UserMessages/" + invitee.ObjectId()) == 1; }));

  // The capture begins after both devices are set up, so the line awaited at the end can only come
  // from what follows.
  platform::LogCapture capture;
  // The invitation names both players, but only the inviter makes the call. The invitee sends
  // nothing and learns of the game through the push message.
  DocumentMap request{{"players", List{inviter.ObjectId(), invitee.ObjectId()}},
                      {"inviterID", inviter.ObjectId()},
                      {"roomName", "RO_push_1"},
                      {"playerName", "Host"},
                      {"bundleID", ""},
                      {"gameValueIndex", 0.0},
                      {"turnTimeIndex", 0.0},
                      {"isFirestoreRequest", true}};
  FirebaseProcessHandle created = inviter.Layer->ExecuteCloudFunction("RegisterPrivateGame", request);
  ASSERT_TRUE(inviter.Settle([&] { return !created->IsRunning(); }));
  ASSERT_TRUE(created->Success());
  ASSERT_TRUE(invitee.Settle([&] { return capture.Contains("Received a new message from: "); }));
}

}  // namespace
}  // namespace backend_test
