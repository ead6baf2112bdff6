// The player and backend records: levels, text forms, the stored player record, the server replies
// (with tables of replies that must be refused), the user document's write map and the support text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/account/BaseFirebaseManager.h"
#include "backend/layer/BackendJson.h"
#include "backend/layer/BaseUserData.h"
#include "backend/layer/DailyBonusData.h"
#include "backend/layer/GetOrRegisterSyncAccountCodeResultObject.h"
#include "backend/layer/PlayerRecordCodec.h"
#include "backend/layer/SupportData.h"
#include "backend/layer/SyncAccountResultObject.h"
#include "backend/layer/UserDataCollection.h"
#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/XPToLevelConverter.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "support/TempDir.h"

namespace {

// A scene holding the settings and the level table, published as the process-wide instances.
class RecordScene {
public:
  // Both components are created inside Build, but filled and initialised after it returns, because
  // the raw pointers set in the lambda are needed for that. Values go in before each Init call, so
  // what is published is already complete.
  RecordScene() {
    runner.GetScene().Build([&] {
      platform::GameObject& object = runner.GetScene().CreateObject("Records");
      settings = &object.AddComponent<MavoGameSettings>();
      levels = &object.AddComponent<XPToLevelConverter>();
    });
    FillDefaultGameSettings(*settings);
    settings->Init();
    // Each entry is the amount at which the next level begins: 0 to 99 is level 1, 100 starts
    // level 2 and 300 starts level 4. An amount of 399 is therefore 99 hundredths of the way from
    // 4 to 5.
    levels->Levels = {100, 200, 300, 400};
    levels->Init();
  }
  // Clears the process-wide settings pointer while the runner member still exists, since a
  // destructor's body runs before its members are destroyed. Without this the pointer would
  // outlive the scene that holds the component.
  ~RecordScene() { BaseGameSettings::Instance = nullptr; }

  // The runner holds the scene, and the two pointers below merely refer into it, so they are valid
  // no longer than this object.
  platform::HeadlessRunner runner;
  MavoGameSettings* settings = nullptr;
  XPToLevelConverter* levels = nullptr;
};

// The text-form test spells these values out one by one, so a change here has to be repeated
// there. FacebookId is left empty on purpose of that text: an empty field still prints its label,
// followed directly by the comma.
PlayerData SamplePlayer() {
  PlayerData player;
  player.DatabaseID = "u1";
  player.FullName = "Noa";
  player.ImageUrl = "https://pictures.example/a.png";
  player.XP = 250;
  player.Score = 40;
  player.GoldCoins = 1200;
  player.FacebookId = "";
  player.TotalGamesPlayed = 7;
  player.TotalSingleGamesPlayed = 2;
  player.IsFlaggedForDeletion = false;
  return player;
}

TEST(PlayerRecord, LevelFollowsTheSettingsDeciderAndRoundsDown) {
  RecordScene scene;
  struct Case {
    BaseGameSettings::LevelDeciderType decider;
    std::int32_t xp, score, level;
  };
  using D = BaseGameSettings::LevelDeciderType;
  // The first row and the last two give the field that is not chosen a misleading value. With XP
  // 5000 and score 150 under the score decider, reading the wrong field would give a level above
  // 2.
  const Case cases[] = {
      {D::LevelDeterminedByXP, 0, 999, 1},       {D::LevelDeterminedByXP, 99, 0, 1},
      {D::LevelDeterminedByXP, 100, 0, 2},       {D::LevelDeterminedByXP, 399, 0, 4},  // 4.99
      {D::LevelDeterminedByScore, 0, 399, 4},    {D::LevelDeterminedByScore, 5000, 150, 2},
  };
  for (const Case& c : cases) {
    scene.settings->LevelDecider = c.decider;
    PlayerData player;
    player.XP = c.xp;
    player.Score = c.score;
    EXPECT_EQ(player.PlayerLevel(), c.level) << "xp " << c.xp << " score " << c.score;
  }
  XPToLevelConverter::Instance = nullptr;
  PlayerData player;
  player.XP = 399;
  EXPECT_EQ(player.PlayerLevel(), 1) << "without a level table every player is level 1";
}

TEST(PlayerRecord, TextFormAndCopies) {
  PlayerData player = SamplePlayer();
  EXPECT_EQ(player.ToString(),
            "Player information: DatabaseID: u1, FullName: Noa, ImageUrl: https://pictures.example/a.png, XP: 250, "
            "Score: 40, GoldCoins: 1200, FacebookId: , TotalGamesPlayed: 7, TotalSingleGamesPlayed: 2, "
            "IsFlaggedForDeletion: False");
  // Clone hands back a separate object: setting 5 coins on the copy must leave the 1200 of the
  // original as they were.
  auto copy = player.Clone();
  copy->GoldCoins = 5;
  EXPECT_EQ(player.GoldCoins, 1200) << "a clone shares nothing with its original";
}

TEST(PlayerRecord, StoredFormRoundTripsAndBadTextReadsAsNone) {
  PlayerData player = SamplePlayer();
  // Hebrew letters, quotes and a backslash together make the writer escape what JSON requires and
  // the reader undo it, while multi-byte UTF-8 has to pass through intact.
  player.FullName = "נועה \"the\" \\ best";
  player.IsFlaggedForDeletion = true;
  const std::string json = PlayerRecordCodec::ToJson(player);
  // rfind with position 0 can match only at the start, so this is a prefix test. It pins the order
  // of the first two keys and the absence of spaces between them.
  EXPECT_EQ(json.rfind("{\"DatabaseID\":\"u1\",\"FullName\":", 0), 0u) << json;
  auto back = PlayerRecordCodec::FromJson(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, player);

  // Readable: nulls and absent keys keep defaults, unknown keys are skipped, whole numbers may carry ".0".
  auto lenient = PlayerRecordCodec::FromJson(R"({"FullName":null,"XP":12.0,"Extra":[1,{"a":2}],"DatabaseID":"x"})");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->FullName, "");
  EXPECT_EQ(lenient->XP, 12);
  EXPECT_EQ(lenient->DatabaseID, "x");

  // The brackets balance, so the text is well formed, and it sits under an unknown key that would
  // otherwise be skipped. Its refusal shows that nesting depth is limited even in parts the record
  // does not use.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // The numbers sit where a careless conversion would go wrong: 4294967296 is 2^32 and would wrap
  // to 0 in 32 bits, and -2147483649 is one below the smallest 32-bit value. The byte 0xff can
  // never occur in UTF-8, so that text fails on its encoding rather than its structure.
  const std::vector<std::string> bad = {
      "",  "null", "[]", "{", "\"text\"", R"({"XP":"ten"})", R"({"XP":1.5})", R"({"XP":4294967296})",
      R"({"XP":-2147483649})", R"({"GoldCoins":1e300})", R"({"IsFlaggedForDeletion":1})", R"({"FullName":5})",
      R"({"FullName":"a"} trailing)", "{\"FullName\":\"\xff\"}", R"({"Extra":)" + deep + "}",
  };
  platform::LogCapture capture;
  for (const std::string& text : bad) EXPECT_FALSE(PlayerRecordCodec::FromJson(text)) << text;
  EXPECT_TRUE(capture.Contains("stored player record is unreadable"));
}

TEST(UserDocument, PartialRecordAndWriteMap) {
  platform::HeadlessRunner runner;  // its manual clock is the device's clock
  BaseUserData user;
  user.objectId = "doc1";
  user.GoldCoins = 30;
  user.PlayerFaceBookId = "fb-9";
  user.XP = 11;
  user.PlayerName = "Dana";
  user.PlayerImageURL = "https://pictures.example/d.png";
  user.Score = 4;
  user.TotalGamesPlayed = 3;
  user.PlayerLanguage = "Hebrew";
  user.HasPlatformLogin = true;

  // ToPartialPlayerData leaves some fields at their defaults although the user has values for
  // them: the Facebook id "fb-9" and the 3 games played must not show up in the result. ToString
  // on the user goes through the same reduced set, so both texts agree.
  const PlayerData partial = user.ToPartialPlayerData();
  EXPECT_EQ(partial.DatabaseID, "doc1");
  EXPECT_EQ(partial.FullName, "Dana");
  EXPECT_EQ(partial.ImageUrl, "https://pictures.example/d.png");
  EXPECT_EQ(partial.XP, 11);
  EXPECT_EQ(partial.Score, 4);
  EXPECT_EQ(partial.GoldCoins, 30);
  EXPECT_EQ(partial.FacebookId, "") << "the partial record never carries the Facebook id";
  EXPECT_EQ(partial.TotalGamesPlayed, 0);
  EXPECT_EQ(user.ToString(), partial.ToString());

  // The keys are gathered in iteration order and compared as a list, so a missing, extra or moved
  // key fails the test. Fields never set above, such as PlayerOS and TotalSingleGamesPlayed, are
  // written too.
  const DocumentMap first = user.ToKeyValDictionary();
  std::vector<std::string> keys;
  for (const auto& [key, value] : first) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"objectId", "GoldCoins", "PlayerFaceBookId", "XP", "PlayerName", "PlayerImageURL",
                                            "Score", "TotalGamesPlayed", "TotalSingleGamesPlayed", "PlayerLanguage", "PlayerOS",
                                            "HasFacebookLogin", "HasPlatformLogin", "IsFlaggedForDeletion", "UpdatedAt"}));
  EXPECT_EQ(*first.Find("GoldCoins"), DocumentValue(30));
  EXPECT_EQ(*first.Find("HasPlatformLogin"), DocumentValue(true));
  EXPECT_EQ(*first.Find("PlayerLanguage"), DocumentValue("Hebrew"));
  // 2024-01-01 00:00:00 UTC on the manual clock.
  EXPECT_EQ(first.Find("UpdatedAt")->AsTimestamp(), (DocumentTimestamp{1704067200, 0}));

  // One second on the manual clock moves UpdatedAt from 1704067200 to 1704067201, which shows that
  // the time is read afresh on each call and not kept from the first map.
  runner.GetManualClock().Advance(1.0);
  const DocumentMap second = user.ToKeyValDictionary();
  EXPECT_EQ(second.Find("UpdatedAt")->AsTimestamp(), (DocumentTimestamp{1704067201, 0}));
}

// Each of the three documents in the reply is optional, and an object without a usable objectId
// counts as absent, not as an error. Callers can therefore take a present document to have an id.
TEST(ServerReplies, UserDataCollectionKeepsOnlyDocumentsWithAnId) {
  auto only = BackendJson::ReadReply<UserDataCollection>(
      R"({"AnonymousUserData":{"objectId":"a1","GoldCoins":1000,"PlayerName":"","HasFacebookLogin":false}})");
  ASSERT_TRUE(only.AnonymousUserData);
  EXPECT_EQ(only.AnonymousUserData->objectId, "a1");
  EXPECT_EQ(only.AnonymousUserData->GoldCoins, 1000);
  EXPECT_FALSE(only.PlatformUserData);
  EXPECT_FALSE(only.AppleUserData);
  EXPECT_FALSE(only.IsNewData);
  EXPECT_EQ(only.RtdbSyncStatus, 0);

  struct Case {
    const char* json;
    bool anonymous, platform, apple;
  };
  // An empty id, a missing id and a null document all read as no document. The last row adds two
  // tolerated forms: a null text field inside a kept document, and the whole number 2.0 for an
  // integer field.
  const Case cases[] = {
      {R"({"AnonymousUserData":{"objectId":""}})", false, false, false},
      {R"({"AnonymousUserData":{"GoldCoins":5}})", false, false, false},
      {R"({"AnonymousUserData":null,"PlatformUserData":{"objectId":"p"}})", false, true, false},
      {R"({"AnonymousUserData":{"objectId":"a","PlayerFaceBookId":null},"AppleUserData":{"objectId":"x"},"IsNewData":true,"RtdbSyncStatus":2.0})",
       true, false, true},
  };
  for (const Case& c : cases) {
    auto reply = BackendJson::ReadReply<UserDataCollection>(c.json);
    EXPECT_EQ(reply.AnonymousUserData.has_value(), c.anonymous) << c.json;
    EXPECT_EQ(reply.PlatformUserData.has_value(), c.platform) << c.json;
    EXPECT_EQ(reply.AppleUserData.has_value(), c.apple) << c.json;
  }
}

// TryReadReply returns an empty result and puts the reason into the string passed to it. The
// fragments compared here include the offending key, so rewording those messages or dropping the
// key breaks this test.
TEST(ServerReplies, MalformedRepliesAreRefusedWithTheKeyNamed) {
  struct Case {
    std::string json;
    std::string error;  // a fragment of the reason
  };
  // The two RtdbSyncStatus rows fail for different reasons: 2.5 has a fraction, while 3000000000
  // is whole but above 2147483647. A second object after a complete first one, and 400 nested
  // lists under an unknown key, are both reported as invalid JSON.
  const std::vector<Case> userData = {
      {"", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {"{\"AnonymousUserData\":\"a1\"}", "AnonymousUserData: expected an object"},
      {"{\"AnonymousUserData\":{\"objectId\":\"a\",\"GoldCoins\":\"5\"}}", "GoldCoins: expected an integer"},
      {"{\"AnonymousUserData\":{\"objectId\":7}}", "objectId: expected a text"},
      {"{\"IsNewData\":1}", "IsNewData: expected true or false"},
      {"{\"RtdbSyncStatus\":2.5}", "RtdbSyncStatus: expected a whole number"},
      {"{\"RtdbSyncStatus\":3000000000}", "RtdbSyncStatus: integer out of range"},
      {"{\"AnonymousUserData\":{\"objectId\":\"a\"}} {}", "not valid JSON"},
      {"{\"x\":" + std::string(400, '[') + std::string(400, ']') + "}", "not valid JSON"},
  };
  for (const Case& c : userData) {
    std::string error;
    EXPECT_FALSE(BackendJson::TryReadReply<UserDataCollection>(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave " << error;
  }
  // List elements are checked one by one, so the number 1 is not taken for true. A double can hold
  // 1e100, yet it is refused, so the accepted range of SecsRemaning is narrower than that of a
  // double.
  const std::vector<Case> dailyBonus = {
      {R"({"TakeStatus":[1,0]})", "TakeStatus: expected true or false"},
      {R"({"TakeStatus":true})", "TakeStatus: expected a list"},
      {R"({"SecsRemaning":"soon"})", "SecsRemaning: expected a number"},
      {R"({"SecsRemaning":1e100})", "SecsRemaning: number out of range"},
  };
  for (const Case& c : dailyBonus) {
    std::string error;
    EXPECT_FALSE(BackendJson::TryReadReply<DailyBonusData>(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave " << error;
  }
  std::string error;
  // For these two types just the refusal is checked, not its wording: a list in place of a text,
  // and a number in place of a text.
  EXPECT_FALSE(BackendJson::TryReadReply<SyncAccountResultObject>(R"({"pointer":["p"]})", &error));
  EXPECT_FALSE(BackendJson::TryReadReply<GetOrRegisterSyncAccountCodeResultObject>(R"({"syncCode":12})", &error));
}

TEST(ServerReplies, DailyBonusAndSyncReplies) {
  // The reply's key is spelled SecsRemaning, while the text form prints SecsRemaining. Both
  // spellings are pinned here, so correcting one to match the other breaks either reading or the
  // expected text. The unknown key Other is skipped.
  auto bonus = BackendJson::ReadReply<DailyBonusData>(
      R"({"TakeStatus":[true,false,false,false,false,false,false],"DaysInARow":1,"SecsRemaning":3600.5,"Other":1})");
  EXPECT_EQ(bonus.TakeStatus.size(), 7u);
  EXPECT_EQ(bonus.DaysInARow, 1);
  EXPECT_EQ(bonus.ToString(), "DaysInARow: 1, SecsRemaining: 3600.5, TakeStatus: True,False,False,False,False,False,False");
  DailyBonusData two;
  // A list shorter than seven days is printed as it is, without padding, and a zero remaining time
  // prints as 0 with no decimals.
  two.TakeStatus = {true, false};
  EXPECT_EQ(two.ToString(), "DaysInARow: 0, SecsRemaining: 0, TakeStatus: True,False");

  auto own = BackendJson::ReadReply<SyncAccountResultObject>(R"({"pointer":"uid-1"})");
  EXPECT_EQ(own.pointer, "uid-1");
  EXPECT_FALSE(own.userData) << "a reply for the caller's own account carries no document";
  auto other = BackendJson::ReadReply<SyncAccountResultObject>(R"({"pointer":"uid-2","userData":{"objectId":"d2","XP":7}})");
  ASSERT_TRUE(other.userData);
  EXPECT_EQ(other.userData->XP, 7);
}

TEST(SupportText, SubjectAndEntries) {
  testing_support::TempDir dataDir;
  RecordScene scene;
  scene.settings->BundleID = "com.mavo.test";
  scene.settings->OperatingSystem = "Android OS 14";
  // The three ids are static state that outlasts a single call, so they are cleared first to make
  // the text below show them empty, and cleared again at the end so that later tests in this
  // process do not inherit them.
  SupportData::SetUserDataPointers("", "", "");
  const std::string product = platform::DeviceInfo::ProductName();

  struct Case {
    bool amazon;
    std::string subject, expected;
  };
  // The subject is built from left to right: product, Android, then Amazon for such a build, and
  // the caller's subject after a dash only if it is not empty. An empty subject must leave no
  // trailing dash.
  const Case cases[] = {
      {false, "", product + " Android"},
      {true, "", product + " Android Amazon"},
      {true, "Support Request", product + " Android Amazon - Support Request"},
      {false, "Bug", product + " Android - Bug"},
  };
  for (const Case& c : cases) {
    // The setting is changed between calls, so GetSupportData has to read it each time it runs.
    scene.settings->IsAmazonBuild = c.amazon;
    EXPECT_EQ(SupportData::GetSupportData("Noa", "u1", true, false, c.subject).EmailSubject, c.expected);
  }

  scene.settings->IsAmazonBuild = false;
  SupportData data = SupportData::GetSupportData("Noa", "u1", true, false, "");
  // The time is the manual clock's starting value, as nothing in this test advances it. Name,
  // version, type and model come from DeviceInfo because they can differ between machines. The
  // text is compared as a whole, so order, separators and the marks around the email subject all
  // count.
  const std::string prefix = "Location: in-game; UTC Time: 01/01/2024 00:00:00; Game Name: " + product +
                             "; Bundle Identifier: com.mavo.test; Game Version: " + platform::DeviceInfo::AppVersion() +
                             "; Is Facebook Build: False; Player Name: Noa; Firebase ID: u1; Device ID: ; Facebook ID: ; "
                             "Platform ID: ; Connects With Facebook: True; Connects With Platform: False; Device Type: " +
                             platform::DeviceInfo::DeviceType() + "; Device Model: " + platform::DeviceInfo::DeviceModel() +
                             "; OS: Android OS 14; Email Subject: ~*~" + product + " Android~*~; Extra Data: ; ";
  EXPECT_EQ(data.ToString(), prefix);

  // The new ids take effect in the next SupportData built, with no other call in between.
  SupportData::SetUserDataPointers("device-uid", "fb-uid", "platform-id");
  const std::string later = SupportData::GetSupportData("Noa", "u1", false, false, "").ToString();
  EXPECT_NE(later.find("Device ID: device-uid; Facebook ID: fb-uid; Platform ID: platform-id; "), std::string::npos) << later;
  SupportData::SetUserDataPointers("", "", "");
}

TEST(BackendValues, IncrementsAndTimestamps) {
  DatabaseIncrement increment(-3);
  EXPECT_EQ(increment.ToString(), "DatabaseIncrement by -3");
  // One map holds an increment beside a plain number. The increment keeps its own kind, so Score
  // reads back as a change of -3 and not as the value -3.
  DocumentMap update{{"Score", increment}, {"XP", 7}};
  EXPECT_TRUE(update.Find("Score")->IsIncrement());
  EXPECT_EQ(update.Find("Score")->AsIncrement().by, -3);

  struct Case {
    std::int64_t ticks;
    DocumentTimestamp timestamp;
  };
  // A tick is 100 nanoseconds, so 15 ticks are 1500 ns. One tick before the epoch rounds down to
  // second -1 and keeps a positive remainder of 999999900 ns; rounding toward zero would give a
  // negative one. Each row is converted both ways.
  const Case cases[] = {
      {platform::kUnixEpochTicks, {0, 0}},
      {platform::kUnixEpochTicks + 15, {0, 1500}},
      {platform::kUnixEpochTicks - 1, {-1, 999999900}},
      {platform::CivilTime{2024, 1, 1}.ToTicks(), {1704067200, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DocumentValues::TimestampFromTicks(c.ticks), c.timestamp) << c.ticks;
    EXPECT_EQ(DocumentValues::TicksFromTimestamp(c.timestamp), c.ticks);
  }
  // Timestamps from outside are kept within the calendar instead of overflowing.
  const std::int64_t lastSecond = platform::CivilTime{9999, 12, 31, 23, 59, 59}.ToTicks();
  // The top end stops at the last whole second of year 9999 and the bottom end at tick 0.
  // Multiplying such seconds by ten million ticks first would overflow 64 bits, which is undefined
  // for signed integers.
  EXPECT_EQ(DocumentValues::TicksFromTimestamp(DocumentTimestamp{INT64_MAX, 0}), lastSecond);
  EXPECT_EQ(DocumentValues::TicksFromTimestamp(DocumentTimestamp{INT64_MIN, -5}), 0);

  // NarrowToInt32 gives a value only if nothing is lost: 5.0 becomes 5, while 5.5, 2^40 and the
  // text "5" give an empty result.
  EXPECT_EQ(DocumentValues::NarrowToInt32(DocumentValue(5.0)), 5);
  EXPECT_FALSE(DocumentValues::NarrowToInt32(DocumentValue(5.5)));
  EXPECT_FALSE(DocumentValues::NarrowToInt32(DocumentValue(std::int64_t{1} << 40)));
  EXPECT_FALSE(DocumentValues::NarrowToInt32(DocumentValue("5")));
}

TEST(RemoteAdSettings, StrictReadOfTheSettingsDocument) {
  using List = DocumentValue::List;
  // Builds a valid entry and then lays the extra keys over it. A key already there is replaced and
  // a new one added, so a case can name just the field it wants to spoil.
  const auto entry = [](DocumentMap extra = {}) {
    DocumentMap map{{"AppID", "app"}, {"AdType", "Rewarded"}, {"AdUnitID", "unit-1"}, {"Ratio", 30}, {"DeviceType", "Android"}};
    for (const auto& [key, value] : extra) map.Set(key, value);
    return map;
  };
  {
    // The second entry's name list contains the number 3, which is dropped while "a" and "b" stay.
    // This list is read leniently, unlike the required fields around it.
    DocumentMap document{{"Version", 4},
                         {"DynamicAdDatas", List{entry(), entry({{"LeastFavourableAdSourceInstanceNames", List{"a", 3, "b"}}})}}};
    auto settings = BaseFirebaseManager::ReadDynamicAdSettings(document);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Version, 4);
    EXPECT_FALSE(settings->GatherConsent) << "absent GatherConsent reads false";
    ASSERT_EQ(settings->DynamicAdDatas.size(), 2u);
    EXPECT_EQ(settings->DynamicAdDatas[0].Ratio, 30);
    EXPECT_EQ(settings->DynamicAdDatas[0].AdUnitID, "unit-1");
    EXPECT_TRUE(settings->DynamicAdDatas[0].LeastFavourableAdSourceInstanceNames.empty());
    EXPECT_EQ(settings->DynamicAdDatas[1].LeastFavourableAdSourceInstanceNames, (std::vector<std::string>{"a", "b"}));
  }
  // An empty DynamicAdDatas is acceptable. The refusals below that carry an empty list are
  // therefore due to their other field.
  DocumentMap withConsent{{"Version", 1}, {"GatherConsent", true}, {"DynamicAdDatas", List{}}};
  ASSERT_TRUE(BaseFirebaseManager::ReadDynamicAdSettings(withConsent));
  EXPECT_TRUE(BaseFirebaseManager::ReadDynamicAdSettings(withConsent)->GatherConsent);

  // Each document has one defect, and a defect inside an entry refuses the whole document instead
  // of skipping that entry. Version 4.0 is refused here although NarrowToInt32 would accept it.
  // The entry lacking AdUnitID is written out because the helper above cannot remove a key.
  const std::vector<std::pair<const char*, DocumentMap>> bad = {
      {"no Version", {{"DynamicAdDatas", List{}}}},
      {"Version as text", {{"Version", "4"}, {"DynamicAdDatas", List{}}}},
      {"Version as double", {{"Version", 4.0}, {"DynamicAdDatas", List{}}}},
      {"Version beyond 32 bits", {{"Version", std::int64_t{1} << 33}, {"DynamicAdDatas", List{}}}},
      {"GatherConsent as number", {{"Version", 1}, {"GatherConsent", 1}, {"DynamicAdDatas", List{}}}},
      {"no DynamicAdDatas", {{"Version", 1}}},
      {"DynamicAdDatas as map", {{"Version", 1}, {"DynamicAdDatas", DocumentMap{}}}},
      {"entry not a map", {{"Version", 1}, {"DynamicAdDatas", List{"x"}}}},
      {"entry without AdUnitID", {{"Version", 1}, {"DynamicAdDatas", List{DocumentMap{{"AppID", "a"}, {"AdType", "t"}, {"Ratio", 1}, {"DeviceType", "d"}}}}}},
      {"Ratio as text", {{"Version", 1}, {"DynamicAdDatas", List{entry({{"Ratio", "30"}})}}}},
      {"DeviceType as null", {{"Version", 1}, {"DynamicAdDatas", List{entry({{"DeviceType", nullptr}})}}}},
      {"instance names as text", {{"Version", 1}, {"DynamicAdDatas", List{entry({{"LeastFavourableAdSourceInstanceNames", "a"}})}}}},
  };
  for (const auto& [what, document] : bad) EXPECT_FALSE(BaseFirebaseManager::ReadDynamicAdSettings(document)) << what;
  // Only texts survive, in their order. The nested list is dropped as a whole and not flattened,
  // so "c" does not appear.
  EXPECT_EQ(BaseFirebaseManager::ObjectListToStringList(List{"a", 1, nullptr, true, "b", List{"c"}}),
            (std::vector<std::string>{"a", "b"}));
}

}  // namespace
