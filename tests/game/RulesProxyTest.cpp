// The rules registry and the payout.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/GameDataError.h"

namespace {

// Checks which rule presets can be looked up and what a game pays its winner. The fixture's
// registries own both the rules object, which the static Instance points to, and the settings that
// the payout reads. The payout test therefore changes the settings in place before it asks the
// rules for a sum.
class RulesProxyTest : public ::testing::Test {
protected:
  game_test::Registries registries;
};

}  // namespace

TEST_F(RulesProxyTest, OnlyRegularIsRegistered) {
  EXPECT_EQ(MavoGameRulesProxy::Instance, &registries.Rules);
  const MavoRulesSet* regular = registries.Rules.GetMavoRules(MavoGameData::GameRulesPresetTypes::Regular);
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(regular->TOTAL_CARDS(), 112);
  // An unknown preset throws, both here and through the static lookup below; neither returns null.
  EXPECT_THROW(registries.Rules.GetRules(1), GameDataError);
  EXPECT_THROW(MavoGameRulesProxy::RulesOf(-1), GameDataError);
}

TEST_F(RulesProxyTest, Payout) {
  struct Case {
    const char* name;
    BaseGameData::GamePlayersType type;
    BaseGameData::GameState state;
    int clients;
    int target;
    int stakeIndex;
    float commission;
    int expected;
  };
  using T = BaseGameData::GamePlayersType;
  using G = BaseGameData::GameState;
  // Outside Single games the sum is players * stake * (1 - commission), rounded down: 3 * 100 *
  // 0.9 = 270, and 3 * 10 * 0.85 = 25.5 gives 25. As a float, 0.3 is slightly too large, so in
  // double arithmetic 300 * 0.7 would fall just below 210 and round down to 209. Single games take
  // no commission: a fixed 75 for two players, 4 * 40 = 160 for four.
  const Case cases[] = {
      {"three players, 10 %", T::Multiplayer, G::Ongoing, 3, 4, 1, 0.1f, 270},
      {"three players, 30 %", T::Multiplayer, G::Ongoing, 3, 4, 1, 0.3f, 210},
      {"ended game counts the target", T::Multiplayer, G::Ended, 1, 4, 1, 0.1f, 360},
      {"stake index out of range reads the first", T::Private, G::Ongoing, 2, 2, 9, 0.1f, 18},
      {"no commission", T::Invitational, G::Ongoing, 4, 4, 2, 0.0f, 2000},
      {"rounded down", T::Multiplayer, G::Ongoing, 3, 3, 0, 0.15f, 25},
      {"single, one against one", T::Single, G::Ongoing, 2, 2, 2, 0.1f, 75},
      {"single, four players", T::Single, G::Ongoing, 4, 4, 2, 0.1f, 160},
      {"huge target from a peer saturates", T::Multiplayer, G::Ended, 1, 2147483647, 2, 0.0f, 2147483647},
  };
  registries.Settings.GameValuesLowToHigh = {10, 100, 500};
  registries.Settings.SinglePlayer1on1GameWin = 75;
  registries.Settings.SinglePlayerGameCost = 40;
  for (const Case& c : cases) {
    registries.Settings.HouseCommission = c.commission;
    MavoGameData state;
    state.PlayersType = c.type;
    state.State = c.state;
    state.TargetPlayersNum = c.target;
    state.GameValueIndex = c.stakeIndex;
    // Blank clients are enough, since these cases vary only in how many there are.
    for (int i = 0; i < c.clients; ++i) state.Clients.push_back(std::make_unique<MavoGameClient>());
    EXPECT_EQ(registries.Rules.GetGameWinningSum(state), c.expected) << c.name;
  }
}
