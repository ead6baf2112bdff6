// The saved-state texts: what they carry and what the readers keep.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/MavoPreGameData.h"
#include "platform/base/Log.h"

namespace {

class JsonFormTest : public ::testing::Test {
protected:
  game_test::Registries registries;
};

}  // namespace

// Dropping the fourth client leaves four texts, one for the state and three for players, so the
// number of clients must come from the number of texts.
TEST_F(JsonFormTest, ThreePlayersComeBackWithTheirScoreSheets) {
  auto golden = game_test::GoldenState();
  golden->Clients.resize(3);
  std::vector<std::string> texts = golden->SerializeToStr();
  ASSERT_EQ(texts.size(), 4u);
  MavoGameData read;
  read.DeserializeFromStr(texts);
  ASSERT_EQ(read.Clients.size(), 3u);
  EXPECT_EQ(read.ClientByIndex(0)->ScoreSheet, (std::vector<std::int32_t>{0, 45}));
  EXPECT_EQ(read.ClientByIndex(2)->ScoreSheet, (std::vector<std::int32_t>{0, 0}));

  // Reads into the object that already holds three players, so the reader has to drop them and not
  // just add to the list.
  read.DeserializeFromStr({texts[0]});
  EXPECT_TRUE(read.Clients.empty()) << "only the state text: no players";
}

// Uses values that differ from the defaults, so a field that slipped into the texts would also
// show up after reading.
TEST_F(JsonFormTest, InternalFieldsAreNotWrittenAndKeepTheirValuesOnReading) {
  auto golden = game_test::GoldenState();
  golden->IsRemoteUpdate = true;
  golden->ClientByIndex(0)->EndOfGameScore = 99;
  std::vector<std::string> texts = golden->SerializeToStr();
  for (const char* internal : {"MasterID", "IsRemoteUpdate", "Clients", "ClientsByIDs", "BoardCards", "TopBoardCard"})
    EXPECT_EQ(texts[0].find(internal), std::string::npos) << internal;
  // The common start of the names covers score, XP, coins and rank in one search.
  EXPECT_EQ(texts[1].find("EndOfGame"), std::string::npos);

  MavoGameData read;
  read.MasterID = "PL_mine";
  read.DeserializeFromStr(texts);
  EXPECT_EQ(read.MasterID, "PL_mine");
  EXPECT_FALSE(read.IsRemoteUpdate);
  EXPECT_EQ(read.ClientByIndex(0)->EndOfGameScore, 0);
}

// Id 5 is paired with the face that card 51 has in the golden state. A reader that worked the face
// out from the id, as the short-key form must, would not give "Mavo Y".
TEST_F(JsonFormTest, CardFacesComeFromTheTextNotFromTheIds) {
  MavoGameData read;
  read.DeserializeFromStr(
      {R"({"Cards":[{"CardID":5,"Value":{"Color":3,"NumericValue":12,"SpecialMeaning":4,"JokerMeaning":0}}]})"});
  ASSERT_EQ(read.Cards.size(), 1u);
  EXPECT_EQ(read.Cards[0].ToString(), "Mavo Y");
}

// The state is read over itself while its piles still point at the old cards, so the reader must
// empty them. CurrentPlayersHand is the exception to null: it has to point at an empty list,
// because callers dereference it.
TEST_F(JsonFormTest, ReadingDoesNotRebuildDerivedDataButLeavesNothingDangling) {
  auto state = game_test::GoldenState();
  std::vector<std::string> texts = state->SerializeToStr();
  state->DeserializeFromStr(texts);
  EXPECT_TRUE(state->ClientsByIDs.empty());
  EXPECT_TRUE(state->BoardCards.empty());
  EXPECT_EQ(state->TopBoardCard, nullptr);
  EXPECT_TRUE(state->CurrentPlayersHand->empty());
  state->FinalizeAction();
  EXPECT_EQ(game_test::DumpPiles(*state), game_test::DumpPiles(*game_test::GoldenState()));
}

TEST_F(JsonFormTest, RequestRoundTripAndOverwrite) {
  MavoPreGameData request;
  request.PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request.Name = "RO_1234";
  request.PlayersType = BaseGameData::GamePlayersType::Invitational;
  request.CompetitionListing = std::vector<std::string>{"PvPCompetition"};
  request.Invitees = {"PL_a", "PL_b"};
  request.ForceExactParams = false;
  request.ScoreLimitIndex = 3;
  std::string text = request.SerializeToStr();
  MavoPreGameData read;
  read.DeserializeFromStr(text);
  EXPECT_EQ(read.SerializeToStr(), text);
  EXPECT_EQ(read.Name, std::optional<std::string>("RO_1234"));

  // A key that is absent leaves its field alone: only GameValueIndex changes, and the invitees
  // from the first text stay.
  read.DeserializeFromStr(R"({"GameValueIndex":4})");
  EXPECT_EQ(read.GameValueIndex, 4);
  EXPECT_EQ(read.Invitees, (std::vector<std::string>{"PL_a", "PL_b"}));
}

TEST_F(JsonFormTest, NoneTextsStayApartFromEmptyTextsAndNullListsReadEmpty) {
  MavoGameClient none;  // a new client: every text none
  none.Seat = 2;
  MavoGameClient empty;
  empty.ID = "";
  empty.Platform = "";
  empty.PlayersName = "";
  empty.PlayersImageURL = "";
  for (const MavoGameClient* source : {&none, &empty}) {
    const std::string text = source->SerializeToStr()[0];
    MavoGameClient read;
    // Old values in all four texts show that null really resets a field and that "" really
    // replaces it. With a new object, a reader that skipped null would pass as well.
    read.ID = read.Platform = read.PlayersName = read.PlayersImageURL = "stale";
    read.DeserializeFromStr({text});
    EXPECT_EQ(read.ID, source->ID) << text;
    EXPECT_EQ(read.Platform, source->Platform) << text;
    EXPECT_EQ(read.PlayersName, source->PlayersName) << text;
    EXPECT_EQ(read.PlayersImageURL, source->PlayersImageURL) << text;
  }
  EXPECT_NE(none.SerializeToStr()[0].find(R"("ID":null,"Seat":2,"Platform":null,"PlayersName":null,"PlayersImageURL":null)"),
            std::string::npos);

  // Another writer's null for a list: the list reads empty, and the rest of the record is still read.
  MavoGameClient player;
  // The old score proves that null clears the list and does not leave it alone. The competition
  // listing becomes none here, whereas [] would make it an empty listing.
  player.ScoreSheet = {5};
  player.DeserializeFromStr({R"({"ID":"PL_a","ScoreSheet":null,"CompetitionListing":null,"PlayersLevel":7})"});
  EXPECT_TRUE(player.ScoreSheet.empty());
  EXPECT_EQ(player.CompetitionListing, std::nullopt);
  EXPECT_EQ(player.PlayersLevel, 7);
  MavoPreGameData request;
  request.Invitees = {"PL_b"};
  // Captures the log from here on, to check that null for a list or a text counts as normal input
  // and is not reported.
  platform::LogCapture log;
  request.DeserializeFromStr(R"({"Invitees":null,"Name":null,"GameValueIndex":3})");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(request.Invitees.empty());
  EXPECT_EQ(request.Name, std::nullopt);
  EXPECT_EQ(request.GameValueIndex, 3);
}
