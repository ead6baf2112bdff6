// Seeded random states survive both forms and cloning, with the derived piles rebuilt to the same.
#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace {

// Sends seeded random states through the short-key dictionary, the saved JSON texts and Clone,
// then compares dumps of the fields and of the derived piles with the original's. The two
// serialized forms are also written a second time, which must give the same output as the first.
// Each form loses the difference between an empty listing and none in its own way, so each test
// excludes the case its form can't carry.
class RoundTripTest : public ::testing::Test {
protected:
  game_test::Registries registries;
  static constexpr int kStates = 300;
};

}  // namespace

TEST_F(RoundTripTest, ShortKeyDictionaryForm) {
  // The fixed seed repeats the same states on each run, so the index in a failure message finds
  // the state again.
  std::mt19937 random(20240611);
  game_test::RandomStateOptions options;
  options.listingsMayBeEmpty = false;  // an empty listing travels as "" and reads back as none
  for (int i = 0; i < kStates; ++i) {
    auto state = game_test::RandomState(random, options);
    SerializedDictionary d = state->Serialize();
    MavoGameData read;
    ASSERT_TRUE(read.Deserialize(d)) << "state " << i;
    ASSERT_EQ(game_test::DumpState(read), game_test::DumpState(*state)) << "state " << i;
    // The piles match without a FinalizeAction call here, so Deserialize has to rebuild them
    // itself.
    ASSERT_EQ(game_test::DumpPiles(read), game_test::DumpPiles(*state)) << "state " << i;
    ASSERT_EQ(read.Serialize(), d) << "state " << i;
  }
}

TEST_F(RoundTripTest, SavedStateJsonForm) {
  std::mt19937 random(99);
  game_test::RandomStateOptions options;
  options.listingsMayBeNone = false;  // none is written as [] and reads back as an empty listing
  for (int i = 0; i < kStates; ++i) {
    auto state = game_test::RandomState(random, options);
    std::vector<std::string> texts = state->SerializeToStr();
    MavoGameData read;
    read.MasterID = state->MasterID;  // not carried by the texts
    read.DeserializeFromStr(texts);
    read.FinalizeAction();
    ASSERT_EQ(game_test::DumpState(read), game_test::DumpState(*state)) << "state " << i;
    ASSERT_EQ(game_test::DumpPiles(read), game_test::DumpPiles(*state)) << "state " << i;
    ASSERT_EQ(read.SerializeToStr(), texts) << "state " << i;
  }
}

TEST_F(RoundTripTest, CloneIsEqualAndIndependent) {
  std::mt19937 random(5);
  for (int i = 0; i < 50; ++i) {
    auto state = game_test::RandomState(random);
    state->IsRemoteUpdate = i % 2 == 0;
    for (const auto& client : state->Clients) client->EndOfGameRank = i;
    std::unique_ptr<BaseGameData> copy = state->Clone();
    auto* mavo = dynamic_cast<MavoGameData*>(copy.get());
    ASSERT_NE(mavo, nullptr);
    ASSERT_EQ(game_test::DumpState(*mavo), game_test::DumpState(*state));
    ASSERT_EQ(game_test::DumpPiles(*mavo), game_test::DumpPiles(*state));
    // The edits below need a first client, and a random state may have none.
    if (mavo->Clients.empty()) continue;
    const std::string before = game_test::DumpState(*state);
    mavo->ClientByIndex(0)->ScoreSheet.push_back(1);
    // The name may be absent, so an empty text stands in before the suffix is added.
    mavo->ClientByIndex(0)->PlayersName = mavo->ClientByIndex(0)->PlayersName.value_or("") + "x";
    mavo->Cards[0].Location = Card::CardLocation::Board;
    mavo->Cards[0].PositionInSeq = 1000;
    mavo->FinalizeAction();
    EXPECT_EQ(game_test::DumpState(*state), before);
    // The top card points into its own state's Cards. Equal pointers would mean that the copy
    // still refers to the original's cards.
    EXPECT_NE(mavo->TopBoardCard, state->TopBoardCard);
  }
}
