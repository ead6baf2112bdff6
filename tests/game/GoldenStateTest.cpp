// The golden mid-game state and its exact texts in both forms, written out by hand from the key tables.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

#include "GameTestSupport.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"

namespace {

using game_test::GoldenState;
using Entries = std::map<std::string, std::optional<std::string>>;
// Stands for a key that is present without a value, which is not the same as a key with an empty
// text.
const std::optional<std::string> None;

// Puts the prefix in front of each key, so "c.[0]" and "i" become "c.[0]i". If a key is listed
// twice, the later value wins.
Entries PlayerGroup(const std::string& prefix, std::vector<std::pair<std::string, std::optional<std::string>>> keys) {
  Entries group;
  for (auto& [key, value] : keys) group[prefix + key] = value;
  return group;
}

// State keys stand bare, client keys start with "c.[index]" and card keys with "r.[index]". The
// prefix is needed because the short keys are reused: bare "s" is the game state "Ongoing", while
// "c.[0]s" is the seat "0". Values are texts throughout: enums by name, flags as "True" or
// "False".
Entries GoldenDictionary() {
  Entries d = {
      {"s", "Ongoing"}, {"pt", "Single"}, {"o", "17"}, {"e", "3"},  {"to", "CCW"}, {"num", "4"},
      {"a", "PL_host"}, {"v", "0"},       {"t", "1"},  {"et", "5123.25"}, {"p", "True"}, {"sp", "7.3"},
      {"rl", "3"},      {"rn", "1"},      {"ml", "-1"}, {"fu", "0"},  {"d", "1"},    {"rpi", "0"},
      {"sl", "2"},      {"aco", "1"},     {"lct", "16"}, {"2p", "1"}, {"at", "False"}, {"mpc", "True"},
      {"msc", "False"}, {"cad", "False"},
  };
  // insert leaves an existing key as it is, so a group cannot replace an entry; the index in the
  // prefix keeps the groups apart.
  auto add = [&](const Entries& group) { d.insert(group.begin(), group.end()); };
  add(PlayerGroup("c.[0]", {{"i", "PL_host"}, {"cp", "True"}, {"s", "0"}, {"p", "Android"}, {"n", "Dana"},
                            {"u", "https://img/1.png"}, {"l", "12"}, {"cmp", None}, {"as", "ActiveHuman"}, {"dq", "False"},
                            {"a", "0"}, {"c", "9"}, {"pl", "False"}, {"pa", "False"}, {"ss", "0,45"}}));
  // Lists become one text joined by commas: the two listing entries give
  // "PvPCompetition,MavoHighScore" and the scores 30 and 0 give "30,0".
  add(PlayerGroup("c.[1]", {{"i", "AI_100001"}, {"cp", "True"}, {"s", "1"}, {"p", "Android"}, {"n", "Bob"}, {"u", "u/b"},
                            {"l", "7"}, {"cmp", "PvPCompetition,MavoHighScore"}, {"as", "ActiveAI"}, {"dq", "False"},
                            {"a", "0"}, {"c", "8"}, {"pl", "False"}, {"pa", "False"}, {"ss", "30,0"}}));
  // An empty listing is written as "", while the missing listing of client 0 has no value at all.
  // The quotes in the name stand as they are.
  add(PlayerGroup("c.[2]", {{"i", "AI_100002"}, {"cp", "True"}, {"s", "3"}, {"p", "Android"}, {"n", "Eve \"Ace\""},
                            {"u", "u/e"}, {"l", "3"}, {"cmp", ""}, {"as", "ActiveAI"}, {"dq", "False"}, {"a", "2"}, {"c", "7"},
                            {"pl", "False"}, {"pa", "False"}, {"ss", "0,0"}}));
  add(PlayerGroup("c.[3]", {{"i", "AI_100003"}, {"cp", "True"}, {"s", "2"}, {"p", "WebGLPlayer"}, {"n", "Zo\xC3\xAB"},
                            {"u", ""}, {"l", "1"}, {"cmp", None}, {"as", "Inactive"}, {"dq", "True"}, {"a", "4"}, {"c", "5"},
                            {"pl", "True"}, {"pa", "False"}, {"ss", ""}}));
  // The columns are owner, card id, and a text with place, place at the start, position and move
  // type. Card 61 thus reads "Player,Stack,2,Auto". No face is written, so a reader has to work it
  // out from the id.
  const char* cards[][3] = {
      {"", "26", "Board,Board,0,Auto"},          {"", "14", "Board,Board,1,Auto"},
      {"PL_host", "104", "Player,Player,0,Deal"}, {"PL_host", "3", "Player,Player,1,Deal"},
      {"PL_host", "61", "Player,Stack,2,Auto"},  {"AI_100001", "110", "Player,Player,0,Deal"},
      {"AI_100001", "51", "Player,Player,1,Deal"}, {"AI_100002", "90", "Player,Player,0,Deal"},
      {"AI_100003", "45", "Stack,Player,4,Hardset"}, {"", "108", "Stack,Stack,5,Hardset"},
      {"", "0", "Stack,Stack,6,Hardset"},        {"", "77", "Stack,Stack,7,Hardset"},
  };
  // The bound must equal the number of rows above. The index is the card's place in the Cards
  // list, not its position in a pile: row 4 gives "r.[4]c" the value "61", although that card has
  // position 2.
  for (int k = 0; k < 12; ++k) {
    std::string prefix = "r.[" + std::to_string(k) + "]";
    d[prefix + "o"] = cards[k][0];
    d[prefix + "c"] = cards[k][1];
    d[prefix + "l"] = cards[k][2];
  }
  return d;
}

// The pieces join into one text without line breaks, and the test compares it byte by byte, so the
// order of the keys and the form of the numbers count. Enums are numbers here: State 1 is
// "Ongoing" in the short-key form and TurnOrder 1 is "CCW". Unlike that form, each card carries
// its face. NumericValue counts from 0, so the Blue 4 with id 3 has 3, and the jokers have -1 for
// colour and number.
const char* const kGoldenStateJson =
    R"({"State":1,"PlayersType":1,"CurrentTurnNum":17,"CurrentSeat":3,"TurnOrder":1,"TargetPlayersNum":4,)"
    R"("GameValueIndex":0,"TurnTimeIndex":1,"RoundLimit":3,"RoundNumber":1,"MatchmakingLevel":-1,)"
    R"("EndOfCurrentTurnServerTimeSec":5123.25,"IsPaused":true,"RemaningTimeAtStartOfPauseSec":7.3,"Difficulty":1,)"
    R"("RulesPresetIndex":0,"ForceUpdate":0,"ScoreLimitIndex":2,"Cards":[)"
    R"({"OwnerPlayerID":"","CardID":26,"Location":2,"LocationAtStart":2,"MoveType":2,"PositionInSeq":0,"Value":{"Color":2,"NumericValue":0,"SpecialMeaning":0,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"","CardID":14,"Location":2,"LocationAtStart":2,"MoveType":2,"PositionInSeq":1,"Value":{"Color":1,"NumericValue":1,"SpecialMeaning":1,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"PL_host","CardID":104,"Location":1,"LocationAtStart":1,"MoveType":1,"PositionInSeq":0,"Value":{"Color":-1,"NumericValue":-1,"SpecialMeaning":0,"JokerMeaning":1}},)"
    R"({"OwnerPlayerID":"PL_host","CardID":3,"Location":1,"LocationAtStart":1,"MoveType":1,"PositionInSeq":1,"Value":{"Color":0,"NumericValue":3,"SpecialMeaning":0,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"PL_host","CardID":61,"Location":1,"LocationAtStart":0,"MoveType":2,"PositionInSeq":2,"Value":{"Color":0,"NumericValue":9,"SpecialMeaning":3,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"AI_100001","CardID":110,"Location":1,"LocationAtStart":1,"MoveType":1,"PositionInSeq":0,"Value":{"Color":-1,"NumericValue":-1,"SpecialMeaning":0,"JokerMeaning":3}},)"
    R"({"OwnerPlayerID":"AI_100001","CardID":51,"Location":1,"LocationAtStart":1,"MoveType":1,"PositionInSeq":1,"Value":{"Color":3,"NumericValue":12,"SpecialMeaning":4,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"AI_100002","CardID":90,"Location":1,"LocationAtStart":1,"MoveType":1,"PositionInSeq":0,"Value":{"Color":2,"NumericValue":12,"SpecialMeaning":4,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"AI_100003","CardID":45,"Location":0,"LocationAtStart":1,"MoveType":0,"PositionInSeq":4,"Value":{"Color":3,"NumericValue":6,"SpecialMeaning":0,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"","CardID":108,"Location":0,"LocationAtStart":0,"MoveType":0,"PositionInSeq":5,"Value":{"Color":-1,"NumericValue":-1,"SpecialMeaning":0,"JokerMeaning":2}},)"
    R"({"OwnerPlayerID":"","CardID":0,"Location":0,"LocationAtStart":0,"MoveType":0,"PositionInSeq":6,"Value":{"Color":0,"NumericValue":0,"SpecialMeaning":0,"JokerMeaning":0}},)"
    R"({"OwnerPlayerID":"","CardID":77,"Location":0,"LocationAtStart":0,"MoveType":0,"PositionInSeq":7,"Value":{"Color":1,"NumericValue":12,"SpecialMeaning":4,"JokerMeaning":0}}],)"
    R"("CurrentColor":1,"LastCardPlacedTurn":16,"TwoPlusCurrentSeqLen":1,"ActiveMavo":false,"MustPlayCard":true,)"
    R"("MustSelectColorToEndTurn":false,"CardAdditionAvalible":false})";

// One text for each client in list order. A missing listing and an empty one both become [], so
// clients 0 and 2 look alike here. The last text is an ordinary literal because a raw one would
// not turn \xC3\xAB into the two bytes of the letter.
const char* const kGoldenClientJson[] = {
    R"({"ID":"PL_host","Seat":0,"Platform":"Android","PlayersName":"Dana","PlayersImageURL":"https://img/1.png","PlayersLevel":12,"ActivityState":0,"Disqualified":false,"InactiveTurns":0,"CurrentMoveNum":9,"CompetitionListing":[],"IsPendingToLeave":false,"IsPendingToPlayAgain":false,"ScoreSheet":[0,45]})",
    R"({"ID":"AI_100001","Seat":1,"Platform":"Android","PlayersName":"Bob","PlayersImageURL":"u/b","PlayersLevel":7,"ActivityState":1,"Disqualified":false,"InactiveTurns":0,"CurrentMoveNum":8,"CompetitionListing":["PvPCompetition","MavoHighScore"],"IsPendingToLeave":false,"IsPendingToPlayAgain":false,"ScoreSheet":[30,0]})",
    R"({"ID":"AI_100002","Seat":3,"Platform":"Android","PlayersName":"Eve \"Ace\"","PlayersImageURL":"u/e","PlayersLevel":3,"ActivityState":1,"Disqualified":false,"InactiveTurns":2,"CurrentMoveNum":7,"CompetitionListing":[],"IsPendingToLeave":false,"IsPendingToPlayAgain":false,"ScoreSheet":[0,0]})",
    "{\"ID\":\"AI_100003\",\"Seat\":2,\"Platform\":\"WebGLPlayer\",\"PlayersName\":\"Zo\xC3\xAB\",\"PlayersImageURL\":\"\",\"PlayersLevel\":1,\"ActivityState\":2,\"Disqualified\":true,\"InactiveTurns\":4,\"CurrentMoveNum\":5,\"CompetitionListing\":[],\"IsPendingToLeave\":true,\"IsPendingToPlayAgain\":false,\"ScoreSheet\":[]}",
};

// GoogleTest makes a new fixture object for each test, so the registries are in place before the
// test body builds its first state and are torn down after it.
class GoldenStateTest : public ::testing::Test {
protected:
  game_test::Registries registries;
};

}  // namespace

// Both sides are compared as sorted maps, so the order of writing does not matter, but a missing
// key, an extra key, or a none in place of an empty text makes the test fail.
TEST_F(GoldenStateTest, ShortKeyDictionaryIsExactlyTheHandWrittenOne) {
  SerializedDictionary written = GoldenState()->Serialize();
  Entries actual(written.begin(), written.end());
  EXPECT_EQ(actual, GoldenDictionary());
}

// FinalizeAction is not called here, so Deserialize itself must leave the piles ready for
// DumpPiles. The faces are compared too, though the dictionary holds only card ids, which checks
// that they are rebuilt from the ids.
TEST_F(GoldenStateTest, HandWrittenDictionaryReadsBackToTheState) {
  Entries golden = GoldenDictionary();
  MavoGameData read;
  // The rest is pointless if the reader refuses the dictionary, so a failure ends the test here.
  ASSERT_TRUE(read.Deserialize(SerializedDictionary(golden.begin(), golden.end())));
  auto expected = GoldenState();
  expected->ClientByIndex(2)->CompetitionListing.reset();  // an empty listing travels as "" and comes back as none
  EXPECT_EQ(game_test::DumpState(read), game_test::DumpState(*expected));
  EXPECT_EQ(game_test::DumpPiles(read), game_test::DumpPiles(*expected));
}

// The state comes first and its four clients follow, which makes five texts.
TEST_F(GoldenStateTest, SavedStateTextsAreExactlyTheHandWrittenOnes) {
  std::vector<std::string> texts = GoldenState()->SerializeToStr();
  // The checks below index up to texts[4], so a wrong count must stop the test.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], kGoldenStateJson);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[static_cast<std::size_t>(i) + 1], kGoldenClientJson[i]) << "client " << i;
  // Checks the syntax on its own, since a slip in a hand-written text could be matched by the same
  // slip in the writer.
  for (const std::string& text : texts) EXPECT_TRUE(nlohmann::json::accept(text));
}

// The opposite direction of the test above. It starts from the hand-written texts, so the reader
// is checked without relying on the writer.
TEST_F(GoldenStateTest, HandWrittenTextsReadBackToTheState) {
  std::vector<std::string> texts = {kGoldenStateJson};
  texts.insert(texts.end(), std::begin(kGoldenClientJson), std::end(kGoldenClientJson));
  MavoGameData read;
  read.MasterID = "PL_host";  // not in the texts: the object keeps its own
  read.DeserializeFromStr(texts);
  // DeserializeFromStr leaves the piles empty, and DumpPiles below needs them built.
  read.FinalizeAction();
  auto expected = GoldenState();
  // None listings are written as [] and come back as empty listings.
  expected->ClientByIndex(0)->CompetitionListing.emplace();
  // Client 2 needs no change, as its listing is already empty in the golden state.
  expected->ClientByIndex(3)->CompetitionListing.emplace();
  EXPECT_EQ(game_test::DumpState(read), game_test::DumpState(*expected));
  EXPECT_EQ(game_test::DumpPiles(read), game_test::DumpPiles(*expected));
}

// Checks the derived data against fixed text, so that the other tests may compare two dumps with
// each other. The stack reads 45 108 0 77, following positions 4 to 7, and card 14 is on top of
// the board at position 1 above card 26 at 0. AI_100003 has a line although its hand is empty, and
// the current hand is that of seat 3.
TEST_F(GoldenStateTest, GoldenPilesFollowTheCardPlaces) {
  auto state = GoldenState();
  EXPECT_EQ(game_test::DumpPiles(*state),
            "ids 0>6 3>1 14>1 26>0 45>4 51>1 61>2 77>7 90>0 104>0 108>5 110>0 \n"
            "board 26 14 \nstack 45 108 0 77 \n"
            "hand <AI_100001> 110 51 \nhand <AI_100002> 90 \nhand <AI_100003> \nhand <PL_host> 104 3 61 \n"
            "top 14\ncurrent 90 \n");
}

// Fixes the defaults of a new request. The JSON form writes all 17 fields shown, with null for the
// missing name and [] for the listing. The short-key form has only ten keys, and the name, the
// listing and the invitees are not among them.
TEST_F(GoldenStateTest, FreshRequestInBothForms) {
  MavoPreGameData request;
  EXPECT_EQ(request.SerializeToStr(),
            R"({"PreGameDataType":0,"Name":null,"GameValueIndex":-1,"TurnTimeIndex":-1,"PlayersType":0,"TargetPlayersNum":0,)"
            R"("Difficulty":0,"RulesPresetIndex":0,"CompetitionListing":[],"State":0,"IsFake":false,"HasCriticalError":false,)"
            R"("MatchmakingLevel":-1,"Invitees":[],"ForceExactParams":true,"RoundLimit":0,"ScoreLimitIndex":0})");
  SerializedDictionary written;
  request.Serialize(written);
  Entries expected = {{"s", "WaitingForPlayer"}, {"v", "-1"}, {"t", "-1"}, {"pt", "Multiplayer"}, {"num", "0"},
                      {"d", "0"},                {"rpi", "0"}, {"rl", "0"}, {"ml", "-1"},         {"sl", "0"}};
  EXPECT_EQ(Entries(written.begin(), written.end()), expected);
}

// Checks the JSON text and the readable text of a move. A new record starts as a PlayerAction with
// -1 for the colour, so the first move sets only its seat and card.
TEST_F(GoldenStateTest, MoveRecords) {
  MavoMovesData played;
  played.MoveMakingSeat = 2;
  played.TakeCardID = 17;
  EXPECT_EQ(played.ToJsonText(), R"({"TypeOfMove":0,"MoveMakingSeat":2,"TakeCardID":17,"SelectedColor":-1})");
  MavoMovesData colour;
  colour.OverwriteFromJsonText(R"({"TypeOfMove":0,"MoveMakingSeat":1,"TakeCardID":-1,"SelectedColor":3})");
  EXPECT_EQ(colour.ToString(), "TypeOfMove:PlayerAction, MoveMakingSeat: 1, TakeCardID: -1, SelectedColor: 3");
  // TakeCardID and SelectedColor are absent from this text, so the record keeps the -1 of a new
  // object for both.
  MavoMovesData pass;
  pass.OverwriteFromJsonText(R"({"TypeOfMove":3,"MoveMakingSeat":0})");
  EXPECT_EQ(pass.ToString(), "TypeOfMove:PassMove, MoveMakingSeat: 0, TakeCardID: -1, SelectedColor: -1");
}
