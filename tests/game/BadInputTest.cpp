// Malformed dictionaries and JSON texts, with the outcome each must have: a logged default, "no state",
// or a failed read that the caller can catch.
#include <gtest/gtest.h>

#include <functional>

#include "GameTestSupport.h"
#include "game/GameDataError.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"
#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

namespace {

// The registries live as long as one test, so each read finds the same registered presets and no
// test leaves its own behind.
class BadInputTest : public ::testing::Test {
protected:
  game_test::Registries registries;
};

// The three ways a dictionary read can end: Deserialize returns false, it throws GameDataError, or
// it returns true with the bad field at its default value.
enum class Outcome { NoState, Fails, Default };

}  // namespace

// Each row spoils one entry of a good serialized state. Plain fields such as the stake or the turn
// order fall back to a default with a warning, while score sheets and cards make the whole read
// throw, as does a preset number that nobody registered. A caller has to deal with both the return
// value and the exception.
TEST_F(BadInputTest, MalformedDictionaries) {
  struct Case {
    const char* name;
    std::function<void(SerializedDictionary&)> change;
    Outcome outcome;
    // This default and the next let a row stop after its outcome, as the rows for NoState and
    // Fails do.
    const char* logged = "";  // for Default: a fragment of the warning
    std::function<bool(const MavoGameData&)> check = nullptr;
  };
  using Cs = BaseGameClient::ClientState;
  // Keys inside a group carry a prefix, so "c.[1]as" is the activity of the second player, yet the
  // warning names only the short key "as". Players are read until a name is missing: without
  // "c.[1]n" just one client remains, although the entries of later players are still there. The
  // preset "3" is a valid number without a registration and throws, whereas "R" is no number and
  // falls back to preset 0.
  const Case cases[] = {
      {"missing state", [](auto& d) { d.erase("s"); }, Outcome::NoState},
      {"stake without value", [](auto& d) { d["v"] = std::nullopt; }, Outcome::NoState},
      {"unknown state name", [](auto& d) { d["s"] = "Playing"; }, Outcome::Default, "Requested value 'Playing' was not found., key: s",
       [](const MavoGameData& s) { return s.State == BaseGameData::GameState::Ended; }},
      {"state name in the wrong case", [](auto& d) { d["s"] = "ongoing"; }, Outcome::Default, "key: s",
       [](const MavoGameData& s) { return s.State == BaseGameData::GameState::Ended; }},
      {"state as a number", [](auto& d) { d["s"] = "1"; }, Outcome::Default, "key: s",
       [](const MavoGameData& s) { return s.State == BaseGameData::GameState::Ended; }},
      {"unknown turn order", [](auto& d) { d["to"] = "Left"; }, Outcome::Default, "key: to",
       [](const MavoGameData& s) { return s.TurnOrder == BaseGameData::TurnOrderType::CW; }},
      {"stake not a number", [](auto& d) { d["v"] = "x"; }, Outcome::Default, "key: v",
       [](const MavoGameData& s) { return s.GameValueIndex == 0; }},
      {"turn end not a number", [](auto& d) { d["et"] = "12,5"; }, Outcome::Default, "key: et",
       [](const MavoGameData& s) { return s.EndOfCurrentTurnServerTimeSec == 0; }},
      {"pause flag not a truth value", [](auto& d) { d["p"] = "1"; }, Outcome::Default, "key: p",
       [](const MavoGameData& s) { return !s.IsPaused && s.RemaningTimeAtStartOfPauseSec == 7.3f; }},
      {"unknown activity", [](auto& d) { d["c.[1]as"] = "Sleeping"; }, Outcome::Default, "key: as",
       [](const MavoGameData& s) { return s.ClientByIndex(1)->ActivityState == Cs::ActiveHuman; }},
      {"seat not a number", [](auto& d) { d["c.[2]s"] = ""; }, Outcome::Default, "key: s",
       [](const MavoGameData& s) { return s.ClientByIndex(2)->Seat == 0; }},
      {"missing player name ends the players", [](auto& d) { d.erase("c.[1]n"); }, Outcome::Default, "",
       [](const MavoGameData& s) { return s.Clients.size() == 1; }},
      {"colour not a number", [](auto& d) { d["aco"] = "Red"; }, Outcome::Default, "key: aco",
       [](const MavoGameData& s) { return s.CurrentColor == -1; }},
      {"score sheet entry not a number", [](auto& d) { d["c.[0]ss"] = "0,4x"; }, Outcome::Fails},
      {"score sheet with an empty entry", [](auto& d) { d["c.[0]ss"] = "0,,5"; }, Outcome::Fails},
      {"card id not a number", [](auto& d) { d["r.[3]c"] = "three"; }, Outcome::Fails},
      {"card id past the deck", [](auto& d) { d["r.[3]c"] = "112"; }, Outcome::Fails},
      {"negative card id", [](auto& d) { d["r.[3]c"] = "-1"; }, Outcome::Fails},
      {"card id beyond 32 bits", [](auto& d) { d["r.[3]c"] = "99999999999"; }, Outcome::Fails},
      {"card place missing", [](auto& d) { d.erase("r.[3]l"); }, Outcome::Fails},
      {"card place without value", [](auto& d) { d["r.[3]l"] = std::nullopt; }, Outcome::Fails},
      {"card place short", [](auto& d) { d["r.[3]l"] = "Player,Player,1"; }, Outcome::Fails},
      {"unknown card place", [](auto& d) { d["r.[3]l"] = "Hand,Player,1,Deal"; }, Outcome::Fails},
      {"card place in the wrong case", [](auto& d) { d["r.[3]l"] = "player,Player,1,Deal"; }, Outcome::Fails},
      {"unknown movement", [](auto& d) { d["r.[3]l"] = "Player,Player,1,Fly"; }, Outcome::Fails},
      {"card position not a number", [](auto& d) { d["r.[3]l"] = "Player,Player,x,Deal"; }, Outcome::Fails},
      {"unregistered rules preset", [](auto& d) { d["rpi"] = "3"; }, Outcome::Fails},
      {"rules preset not a number falls back to Regular", [](auto& d) { d["rpi"] = "R"; }, Outcome::Default, "key: rpi",
       [](const MavoGameData& s) { return s.RulesPresetIndex == 0 && s.Cards.size() == 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Serialized again for each row, so that one row's damage does not carry over into the next.
    SerializedDictionary d = game_test::GoldenState()->Serialize();
    c.change(d);
    // An empty state is the target, so the values checked are real defaults and not leftovers from
    // the golden state.
    MavoGameData state;
    platform::LogCapture log;
    switch (c.outcome) {
      case Outcome::NoState: EXPECT_FALSE(state.Deserialize(d)); break;
      case Outcome::Fails: EXPECT_THROW(state.Deserialize(d), GameDataError); break;
      case Outcome::Default:
        EXPECT_TRUE(state.Deserialize(d));
        // An empty fragment means that the row expects no particular warning; the row with the
        // missing player name is such a case.
        if (*c.logged) {
          EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, c.logged)) << c.logged;
        }
        // Reached by Default rows alone, and each of them must bring a check, since calling an
        // empty std::function throws.
        EXPECT_TRUE(c.check(state));
        break;
    }
    // The prefix is shared by all reads. If an exception left a group such as "c.[0]" open, the
    // next read would look for its keys under that group.
    EXPECT_EQ(SerializerHelper::CurrentPrefix(), "") << "a failed read leaves no group open";
  }
}

// The state is read back over itself with one bad id, 200, in the last of its twelve cards. The
// number of cards and the last id, 77, must be those from before the read, so new cards may
// replace the old ones only after all of them have proved valid.
TEST_F(BadInputTest, FailedCardReadLeavesTheCardsAsTheyWere) {
  auto state = game_test::GoldenState();
  SerializedDictionary d = state->Serialize();
  d["r.[11]c"] = "200";
  EXPECT_THROW(state->Deserialize(d), GameDataError);
  EXPECT_EQ(state->Cards.size(), 12u);
  EXPECT_EQ(state->Cards[11].CardID, 77);
}

TEST_F(BadInputTest, PlayerPropertiesWithABadScoreSheetFail) {
  // The player is read on its own with bare keys such as "n", so the shared prefix must be empty
  // at the start.
  SerializerHelper::Reset();
  SerializedDictionary d = {{"n", "Ann"}, {"ss", "1,2,three"}};
  MavoGameClient client;
  EXPECT_THROW(client.Deserialize(d), GameDataError);
}

// A request does not pass the exception on as a game state does. It returns true, sets
// HasCriticalError and logs the full key, so a caller that looks at the return value alone would
// miss the failure.
TEST_F(BadInputTest, RequestReadFailureIsLoggedAndFlagged) {
  SerializedDictionary d = {{"s", "Ongoing"}, {"c.[0]n", "Ann"}, {"c.[0]ss", "x"}};
  MavoPreGameData request;
  platform::LogCapture log;
  EXPECT_TRUE(request.Deserialize(d));
  EXPECT_TRUE(request.HasCriticalError);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "score sheet c.[0]ss"));
}

// Reading from texts logs an error where the dictionary read throws. The state is filled
// beforehand, so the test can show what survives: the cards, the preset and the four players stay
// as they were.
TEST_F(BadInputTest, MalformedStateTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::string logged;
  };
  // The first text holds the game itself, and the ones after it hold one player each.
  const std::string golden = game_test::GoldenState()->SerializeToStr()[0];
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = golden;
    // If the fragment is no longer in the golden text, find gives npos and replace throws
    // std::out_of_range, so a row cannot pass by leaving the text unchanged.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Valid card ids run from 0 to 111, so 112 is the first one past the deck of 112 cards.
  // Enumerations are stored as numbers in these texts, and a number without a member is refused,
  // not replaced by a default as in the dictionary read.
  const Case cases[] = {
      {"truncated", golden.substr(0, golden.size() / 2), "error DeserializeFromStr gamedata: JSON: "},
      {"not JSON", "State=1", "JSON: expected an object"},
      {"empty", "", "JSON: expected an object"},
      {"wrong type", replace("\"CurrentSeat\":3", "\"CurrentSeat\":\"3\""), "expected a number"},
      {"unknown state number", replace("\"State\":1", "\"State\":9"), "names no member"},
      {"unknown card place", replace("\"Location\":2", "\"Location\":5"), "names no member"},
      {"card id past the deck", replace("\"CardID\":77", "\"CardID\":112"), "card id 112 is outside the deck of 112"},
      {"negative card id", replace("\"CardID\":26", "\"CardID\":-3"), "card id -3 is outside the deck"},
      {"unregistered preset", replace("\"RulesPresetIndex\":0", "\"RulesPresetIndex\":4"), "rules preset 4 is not registered"},
      {"cards not an array", replace("\"Cards\":[", "\"Cards\":{\"a\":[") , "expected an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = game_test::GoldenState();
    // The part of the dump from the first "card " onwards is kept, so the comparison below covers
    // the cards and leaves out the fields printed before them.
    const std::string cardsBefore = game_test::DumpState(*state).substr(game_test::DumpState(*state).find("card "));
    platform::LogCapture log;
    // The player text is well formed. Had the read gone on after the bad game text, the four
    // players would have been replaced by this one.
    state->DeserializeFromStr({c.text, "{\"ID\":\"PL_x\"}"});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "error DeserializeFromStr gamedata: "));
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_EQ(state->Clients.size(), 4u) << "the read stops before the players";
    EXPECT_EQ(state->RulesPresetIndex, 0);
    std::string dump = game_test::DumpState(*state);
    EXPECT_EQ(dump.substr(dump.find("card ")), cardsBefore) << "cards that do not fit the deck are never taken";
  }
}

// Index 2 is the second player, after the game text and the first player. The first player is
// kept, and the good texts after the bad one are not read, so one client remains.
TEST_F(BadInputTest, MalformedPlayerTextStopsTheReadAfterTheGoodOnes) {
  std::vector<std::string> texts = game_test::GoldenState()->SerializeToStr();
  texts[2] = R"({"ID":"AI_1","ActivityState":7})";
  MavoGameData state;
  platform::LogCapture log;
  state.DeserializeFromStr(texts);
  EXPECT_EQ(state.Clients.size(), 1u);
  EXPECT_TRUE(log.Contains("error DeserializeFromStr gamedata: JSON: enumeration value names no member"));
}

TEST_F(BadInputTest, MalformedRequestAndMoveTexts) {
  MavoPreGameData request;
  platform::LogCapture log;
  // The list fails at its second element, 2, and the good first element "a" is not kept either, so
  // Invitees is taken whole or not at all.
  request.DeserializeFromStr(R"({"GameValueIndex":3,"Invitees":["a",2]})");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "error DeserializeFromStr preGamedata: JSON: expected a string"));
  EXPECT_EQ(request.GameValueIndex, 3);  // read before the failure
  EXPECT_TRUE(request.Invitees.empty());

  // In order: a number without a member, a name where a number is needed, a fraction, a null, an
  // array as the root, a missing closing brace and an empty text. Unlike the request above, a move
  // throws, so its caller has to catch the error.
  const char* moves[] = {R"({"TypeOfMove":5})", R"({"TypeOfMove":"PassMove"})", R"({"TakeCardID":1.5})",
                         R"({"SelectedColor":null})", R"([0,1,2,3])", R"({"TypeOfMove":0)", ""};
  for (const char* text : moves) {
    MavoMovesData move;
    EXPECT_THROW(move.OverwriteFromJsonText(text), GameDataError) << text;
  }
}
