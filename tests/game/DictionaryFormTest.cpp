// Reading and writing the short-key dictionary form: the edge cases of the key tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameTestSupport.h"
#include "core/DebugAndTest.h"
#include "game/MavoPreGameData.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

namespace {

// Builds small dictionaries, or takes a written game state and edits single keys, then reads them
// back and checks the resulting fields. Plain keys belong to the game, keys under "c.[k]" to
// client k and keys under "r.[k]" to card k. An entry may be present without a value, and many
// cases turn on how that differs from an empty text or a missing key. The registries live as long
// as each test, so a test can change a setting such as the seat count before it writes or reads.
class DictionaryFormTest : public ::testing::Test {
protected:
  game_test::Registries registries;

  // The smallest dictionary that reads as a state: both keys are required, and tests add to it
  // just the keys they are about.
  static SerializedDictionary Minimal() { return {{"s", "Ongoing"}, {"v", "2"}}; }
  // Each call reads into a new object, so no value carries over from an earlier read. A failed
  // read is recorded as a test failure but the state is still returned, so callers never get a
  // null pointer.
  static std::unique_ptr<MavoGameData> Read(const SerializedDictionary& d) {
    auto state = std::make_unique<MavoGameData>();
    EXPECT_TRUE(state->Deserialize(d));
    return state;
  }
};

}  // namespace

TEST_F(DictionaryFormTest, StateWithoutStateOrStakeKeyIsNoStateAndChangesNothing) {
  auto golden = game_test::GoldenState();
  const std::string before = game_test::DumpState(*golden);
  // A "v" entry without a value counts as a missing key. The dump is compared after each
  // dictionary, so a read that set some fields before it gave up would show.
  for (const SerializedDictionary& d : {SerializedDictionary{{"s", "Ongoing"}}, SerializedDictionary{{"s", "Ongoing"}, {"v", std::nullopt}},
                                        SerializedDictionary{{"v", "1"}}, SerializedDictionary{}}) {
    EXPECT_FALSE(golden->Deserialize(d));
    EXPECT_EQ(game_test::DumpState(*golden), before);
  }
}

TEST_F(DictionaryFormTest, MissingKeysReadAsTheirDefaults) {
  auto state = Read(Minimal());
  EXPECT_EQ(state->PlayersType, BaseGameData::GamePlayersType::Multiplayer);
  EXPECT_EQ(state->CurrentTurnNum, -1);
  EXPECT_EQ(state->TargetPlayersNum, 4);  // the seat count
  EXPECT_EQ(state->MasterID, "unknownMasterID");
  EXPECT_EQ(state->RoundLimit, 1);
  EXPECT_EQ(state->MatchmakingLevel, -1);
  EXPECT_TRUE(state->Clients.empty());
  EXPECT_TRUE(state->Cards.empty());
  // The card game's keys: a state read without them differs from a new one.
  EXPECT_EQ(state->ScoreLimitIndex, 2);
  EXPECT_EQ(state->CurrentColor, -1);
  EXPECT_EQ(state->LastCardPlacedTurn, -10);
  EXPECT_FALSE(state->MustPlayCard);
  // A new object starts with colour 0, last placed turn -1 and MustPlayCard true, where a read
  // without the keys gives -1, -10 and false. The two sets of defaults cannot be swapped for each
  // other.
  MavoGameData fresh;
  EXPECT_EQ(fresh.CurrentColor, 0);
  EXPECT_EQ(fresh.LastCardPlacedTurn, -1);
  EXPECT_TRUE(fresh.MustPlayCard);
  EXPECT_EQ(fresh.CurrentTurnNum, -1);
}

TEST_F(DictionaryFormTest, LegacyMultiplayerKeyWinsOverPlayersType) {
  struct Case {
    std::optional<std::string> m;
    const char* pt;
    BaseGameData::GamePlayersType expected;
  };
  using T = BaseGameData::GamePlayersType;
  // Whenever "m" has a value it decides alone: "True" gives Multiplayer, other text gives Single,
  // even text that is no boolean. Only an "m" without a value lets "pt" through, which is how
  // Private gets read.
  const Case cases[] = {{"True", "Single", T::Multiplayer}, {"False", "Multiplayer", T::Single},
                        {"maybe", "Multiplayer", T::Single}, {std::nullopt, "Private", T::Private}};
  for (const Case& c : cases) {
    SerializedDictionary d = Minimal();
    d["m"] = c.m;
    d["pt"] = c.pt;
    // The capture has to exist before Read runs, or the message about "maybe" would be missed. The
    // other three rows must log nothing about this key.
    platform::LogCapture log;
    EXPECT_EQ(Read(d)->PlayersType, c.expected);
    EXPECT_EQ(log.Contains("key: m"), c.m == "maybe");
  }
}

TEST_F(DictionaryFormTest, EmptySeatsAreWrittenAndEndTheReading) {
  auto golden = game_test::GoldenState();
  golden->Clients.resize(2);
  // The resize destroys two clients that the id and seat indexes still point to; this call
  // rebuilds the indexes from the clients that are left.
  golden->FinalizeAction();
  SerializedDictionary d = golden->Serialize();
  EXPECT_FALSE(d.at("c.[2]i").has_value());
  EXPECT_FALSE(d.at("c.[2]n").has_value());
  EXPECT_EQ(d.at("c.[2]cp"), "True");
  // at() throws on a missing key, so this checks that the entries exist as well as that they hold
  // no value. The keys "pa" and "ss" below are different: an empty seat has no entry for them at
  // all.
  for (const char* key : {"s", "p", "u", "l", "cmp", "as", "dq", "a", "c", "pl"})
    EXPECT_FALSE(d.at(std::string("c.[3]") + key).has_value()) << key;
  EXPECT_EQ(d.count("c.[2]pa"), 0u);
  EXPECT_EQ(d.count("c.[3]ss"), 0u);
  EXPECT_EQ(Read(d)->Clients.size(), 2u);

  d["c.[3]n"] = "Late";  // a player after an empty seat is not read
  EXPECT_EQ(Read(d)->Clients.size(), 2u);
}

TEST_F(DictionaryFormTest, MoreClientsThanSeatsAreAllWritten) {
  // The setting must be lowered before writing. With 2 seats and 4 clients, both the writer and
  // the reader have to go by the clients and not stop at the seat count.
  registries.Settings.AvailableSeats = 2;
  auto golden = game_test::GoldenState();
  EXPECT_EQ(Read(golden->Serialize())->Clients.size(), 4u);
}

TEST_F(DictionaryFormTest, GroupWithoutIdKeepsTheNewClientsValues) {
  // The name makes the group a player, but without "i" the values given for "as", "dq" and "c" are
  // passed over: the move number stays 0, not 12. Platform and picture still get their read
  // defaults.
  SerializedDictionary d = Minimal();
  d["c.[0]n"] = "Ann";
  d["c.[0]as"] = "Inactive";
  d["c.[0]dq"] = "True";
  d["c.[0]c"] = "12";
  auto state = Read(d);
  ASSERT_EQ(state->Clients.size(), 1u);
  const MavoGameClient& c = *state->ClientByIndex(0);
  EXPECT_EQ(c.ID, std::nullopt);
  EXPECT_EQ(c.ActivityState, BaseGameClient::ClientState::ActiveHuman);
  EXPECT_FALSE(c.Disqualified);
  EXPECT_EQ(c.CurrentMoveNum, 0);
  EXPECT_EQ(c.Platform, "Android");  // this device's platform
  EXPECT_EQ(c.PlayersImageURL, "unknownClientImage");
}

TEST_F(DictionaryFormTest, CompetitionListingTexts) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> listing;
  };
  // Empty text reads as no listing, not as a list with one empty item. Otherwise each comma splits
  // and empty parts are kept, so "," gives two items and "a,,b" three.
  const Case cases[] = {{std::nullopt, std::nullopt},
                        {"", std::nullopt},
                        {"a", std::vector<std::string>{"a"}},
                        {"a,,b", std::vector<std::string>{"a", "", "b"}},
                        {",", std::vector<std::string>{"", ""}}};
  for (const Case& c : cases) {
    SerializedDictionary d = Minimal();
    d["c.[0]n"] = "Ann";
    d["c.[0]cmp"] = c.text;
    EXPECT_EQ(Read(d)->ClientByIndex(0)->CompetitionListing, c.listing) << c.text.value_or("(none)");
  }
}

TEST_F(DictionaryFormTest, PauseTimeIsReadOnlyWithThePauseFlag) {
  SerializedDictionary d = Minimal();
  d["sp"] = "12.5";
  auto state = Read(d);
  EXPECT_FALSE(state->IsPaused);
  EXPECT_EQ(state->RemaningTimeAtStartOfPauseSec, 0);
  // The same "sp" entry now counts: the flag decides whether the time is taken over or stays 0.
  d["p"] = "True";
  state = Read(d);
  EXPECT_TRUE(state->IsPaused);
  EXPECT_EQ(state->RemaningTimeAtStartOfPauseSec, 12.5f);
}

TEST_F(DictionaryFormTest, BadValuesReportTheKeyWithoutItsGroupPrefix) {
  // A development build's debug console shows the failures as red lines.
  platform::HeadlessRunner runner;
  runner.GetScene().CreateObject("Console").AddComponent<DebugAndTest>();
  ASSERT_TRUE(DebugAndTest::IsDebug());
  // The console's messages outlive a single read, so only lines added after this point are
  // compared.
  const std::size_t linesBefore = DebugAndTest::Messages().size();

  SerializedDictionary d = game_test::GoldenState()->Serialize();
  d["o"] = "abc";
  d["c.[1]l"] = "high";
  // A value that fails to parse falls back to its default and the read goes on: the turn becomes
  // -1, the level 0, and Read still expects success.
  platform::LogCapture log;
  auto state = Read(d);
  EXPECT_EQ(state->CurrentTurnNum, -1);
  EXPECT_EQ(state->ClientByIndex(1)->PlayersLevel, 0);
  const std::string badTurn = "GetValueByKey - error: Input string was not in a correct format., key: o";
  // The message names "l", not "c.[1]l", so it does not tell which client had the bad value.
  const std::string badLevel = "GetValueByKey - error: Input string was not in a correct format., key: l";
  EXPECT_TRUE(log.Contains(badTurn));
  EXPECT_TRUE(log.Contains(badLevel));

  std::vector<std::string> console;
  for (std::size_t i = linesBefore; i < DebugAndTest::Messages().size(); ++i) {
    const DebugAndTest::DebugMessage& line = DebugAndTest::Messages()[i];
    EXPECT_EQ(line.MsgType, DebugAndTest::MessageType::Red) << line.Message;
    console.push_back(line.Message);
  }
  // Comparing the whole list also fixes the order, game keys before client groups, and rules out
  // further lines.
  EXPECT_EQ(console, (std::vector<std::string>{badTurn, badLevel}));
}

TEST_F(DictionaryFormTest, FullDeckHas112CardGroupsAndReadingStopsAtAMissingOne) {
  std::mt19937 random(7);
  game_test::RandomStateOptions options;
  // The key count below holds only for four clients, since an empty seat writes fewer keys than a
  // player; states are drawn until one has four.
  auto state = game_test::RandomState(random, options);
  while (state->Clients.size() != 4) state = game_test::RandomState(random, options);
  SerializedDictionary d = state->Serialize();
  // 16 + 60 + 2 + 336 + 8 = 422 entries, with 15 for each client and 3 for each card. A key added
  // to the written form changes this sum.
  EXPECT_EQ(d.size(), 16u + 4 * 15 + 2 + 112 * 3 + 8);
  EXPECT_EQ(d.count("r.[111]c"), 1u);
  EXPECT_EQ(d.count("r.[112]c"), 0u);
  EXPECT_EQ(Read(d)->Cards.size(), 112u);
  // Groups 0 to 49 are read and the 61 intact groups after the gap are dropped, because a card
  // without an id ends the reading.
  d["r.[50]c"] = std::nullopt;
  EXPECT_EQ(Read(d)->Cards.size(), 50u);
}

TEST_F(DictionaryFormTest, CardFacesAreRebuiltFromTheIds) {
  SerializedDictionary d = Minimal();
  d["r.[0]c"] = "110";
  // The parts go by position: location, location at start, position in sequence, move type. A
  // fifth part is ignored.
  d["r.[0]l"] = "Player,Stack,3,Deal,extra";
  auto state = Read(d);
  ASSERT_EQ(state->Cards.size(), 1u);
  const Card& card = state->Cards[0];
  EXPECT_EQ(card.ToString(), "King");
  EXPECT_EQ(card.OwnerPlayerID, "");  // no "o": none
  EXPECT_EQ(card.Location, Card::CardLocation::Player);
  EXPECT_EQ(card.LocationAtStart, Card::CardLocation::Stack);
  EXPECT_EQ(card.PositionInSeq, 3);
  EXPECT_EQ(card.MoveType, Card::MovmentType::Deal);
}

TEST_F(DictionaryFormTest, RequestReadsWithItsOwnDefaultsAndPlayerGroups) {
  SerializedDictionary d = {{"c.[0]n", "Ann"}, {"c.[0]i", "PL_a"}, {"c.[1]n", "Bob"}};
  MavoPreGameData request;
  EXPECT_EQ(request.ScoreLimitIndex, 0);
  // Unlike a game state, a request reads without "s" and "v". It then falls back to Ended and
  // Single, where a state without "pt" reads as Multiplayer.
  EXPECT_TRUE(request.Deserialize(d));
  EXPECT_FALSE(request.HasCriticalError);
  EXPECT_EQ(request.PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(request.State, BaseGameData::GameState::Ended);
  EXPECT_EQ(request.TargetPlayersNum, 4);
  EXPECT_EQ(request.RoundLimit, 1);
  EXPECT_EQ(request.ScoreLimitIndex, 2);
  ASSERT_EQ(request.Clients.size(), 2u);
  EXPECT_EQ(request.Clients[0]->ID, "PL_a");
}

TEST_F(DictionaryFormTest, RequestRoundTrip) {
  MavoPreGameData request;
  request.State = BaseGameData::GameState::Ongoing;
  request.GameValueIndex = 3;
  request.TurnTimeIndex = 1;
  request.PlayersType = BaseGameData::GamePlayersType::Private;
  request.TargetPlayersNum = 3;
  request.Difficulty = 2;
  request.RoundLimit = 5;
  request.MatchmakingLevel = 1;
  // 1 is neither the 0 of a new request nor the 2 that a missing key reads as, so the check at the
  // end passes only if the value was really written and read.
  request.ScoreLimitIndex = 1;
  SerializedDictionary d;
  request.Serialize(d);
  MavoPreGameData read;
  read.Deserialize(d);
  EXPECT_EQ(read.ToString(), request.ToString());
  EXPECT_EQ(read.ScoreLimitIndex, 1);
}

TEST_F(DictionaryFormTest, NoneTextsAreEntriesWithoutValueAndReadAsTheirDefaults) {
  // A computer player's platform is never set: peers read their own platform, not the empty text.
  struct Case {
    const char* name;
    std::optional<std::string> written;
    std::optional<std::string> platform, picture, id;  // as read back
  };
  const Case cases[] = {
      {"none", std::nullopt, "Android", "unknownClientImage", std::nullopt},
      {"empty text", "", "", "", ""},
      {"text", "x", "x", "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MavoGameClient client;
    client.PlayersName = "Bot";
    // All three fields get the same text, yet with no value they read back differently: the
    // platform and picture have a default, the id stays without one.
    client.ID = client.Platform = client.PlayersImageURL = c.written;
    SerializedDictionary d;
    client.Serialize(d);
    for (const char* key : {"i", "p", "u"}) {
      // The entry must exist even when it has no value; the assertion also keeps the at() below
      // from throwing.
      ASSERT_TRUE(d.count(key)) << key;
      EXPECT_EQ(d.at(key), c.written) << key;
    }
    MavoGameClient read;
    ASSERT_TRUE(read.Deserialize(d));
    EXPECT_EQ(read.Platform, c.platform);
    EXPECT_EQ(read.PlayersImageURL, c.picture);
    EXPECT_EQ(read.ID, c.id);
    EXPECT_EQ(read.PlayersName, "Bot");
  }
  // A player whose name is none writes a group that reads as no player; the empty name is a player.
  for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>("")}) {
    MavoGameClient client;
    client.ID = "PL_a";
    client.PlayersName = name;
    SerializedDictionary d;
    client.Serialize(d);
    MavoGameClient read;
    // The id is set in both rounds, so the name alone decides whether the group holds a player.
    EXPECT_EQ(read.Deserialize(d), name.has_value());
  }
}
