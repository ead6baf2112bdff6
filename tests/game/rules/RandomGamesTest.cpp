// Thousands of seeded games of 2 to 4 players with random legal and illegal moves, time-outs and players
// leaving. After every move: all cards in exactly one place, the derived piles as FinalizeAction builds
// them, refused moves without effect, both serialised forms round-tripping; and every game ends.
#include <cstdlib>

#include "RulesFixture.h"
#include "game/GameDataError.h"
#include "game/MavoHostRules.h"

namespace rules_test {
namespace {

using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;
using PlayersType = BaseGameData::GamePlayersType;

// Games per shard; ten shards per player count run as separate tests. MAVO_RULES_SIM_GAMES overrides.
int GamesPerShard() {
  if (const char* games = std::getenv("MAVO_RULES_SIM_GAMES")) return std::max(1, std::atoi(games));
#if defined(__SANITIZE_ADDRESS__)
  return 25;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return 25;
#endif
#endif
  return 100;
}
constexpr int kShards = 10;
// Round-tripping both forms costs far more than a move; every game round-trips at each deal, and every
// twentieth game after every move as well.
constexpr int kRoundTripEveryMoveOfGame = 20;

constexpr int kMoveLimit = 20000;  // far above any real game: reaching it means a game froze

class RandomGamesTest : public RulesFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
  struct Totals {
    long moves = 0;
    long refused = 0;
    long malformed = 0;
    long rounds = 0;
    long timeouts = 0;
    long leaves = 0;
  };

  void Check(const MavoGameData& state, const std::string& when, bool roundTrip = false) {
    std::string problems = InvariantProblems(state);
    if (roundTrip || _roundTripEveryMove) problems += RoundTripProblems(state);
    if (state.State == GameState::Ongoing && state.BoardCards.empty()) problems += "empty board during play\n";
    if (!problems.empty()) {
      ADD_FAILURE() << when << "\n" << problems;
      _failed = true;
    }
  }

  // A move that is refused or malformed must leave the state as it was.
  void TryBad(MavoGameData& state, const MavoMovesData& move, bool hasTime, Totals& totals) {
    const std::string before = Fingerprint(state);
    bool valid = false;
    try {
      valid = Manipulator.ValidateAndApplyMove(state, move, hasTime).IsValid;
    } catch (const GameDataError&) {
      ++totals.malformed;
    }
    if (valid) {  // a random move that happens to be legal
      ++totals.moves;
      Check(state, "after a random legal move " + move.ToString());
      return;
    }
    ++totals.refused;
    if (Fingerprint(state) != before) {
      ADD_FAILURE() << "refused move changed the state: " << move.ToString();
      _failed = true;
    }
  }

  MavoMovesData RandomMove(platform::IRandomSource& pick, const MavoGameData& state) {
    MavoMovesData move;
    move.TypeOfMove = static_cast<MoveType>(pick.Range(0, 5));
    move.MoveMakingSeat = pick.Range(0, 4) == 0 ? pick.Range(-1, 6) : state.CurrentSeat;
    move.TakeCardID = pick.Range(0, 3) == 0 ? pick.Range(-3, 116) : -1;
    move.SelectedColor = pick.Range(0, 3) == 0 ? pick.Range(-2, 6) : -1;
    return move;
  }

  // Tries the moves a player could make, in a random order, until one is accepted.
  bool PlayLegalMove(platform::IRandomSource& pick, MavoGameData& state, Totals& totals) {
    std::vector<MavoMovesData> candidates;
    const int seat = state.CurrentSeat;
    for (const Card* card : *state.CurrentPlayersHand) candidates.push_back(Play(seat, card->CardID));
    for (int colour = 0; colour < 4; ++colour) candidates.push_back(ChooseColor(seat, colour));
    for (std::size_t i = candidates.size(); i > 1; --i)
      std::swap(candidates[i - 1], candidates[static_cast<std::size_t>(pick.Range(0, static_cast<int>(i)))]);
    // Mostly place cards first so that rounds end; sometimes take or pass at once.
    const bool drawFirst = pick.Range(0, 5) == 0;
    candidates.insert(drawFirst ? candidates.begin() : candidates.end(), {Pass(seat), Take(seat)});
    const std::string before = Fingerprint(state);  // refused candidates leave it as it is
    for (const MavoMovesData& move : candidates) {
      MavoMoveValidationState verdict = Manipulator.ValidateAndApplyMove(state, move, true);
      if (verdict.IsValid) {
        ++totals.moves;
        Check(state, "after " + move.ToString());
        return true;
      }
      ++totals.refused;
      if (Fingerprint(state) != before) {
        ADD_FAILURE() << "refused candidate changed the state: " << move.ToString();
        _failed = true;
      }
    }
    return false;
  }

  void StartRound(MavoGameData& state, bool newGame, Totals& totals) {
    MavoHostRules::Deal(state, Manipulator, newGame);
    state.State = GameState::Ongoing;
    state.CurrentTurnNum = -1;
    Manipulator.EndTurn(state);  // the end of the deal phase
    ++totals.rounds;
    Check(state, "after the deal", true);
  }

  void PlayGame(std::uint64_t seed, int players, bool roundTripEveryMove, Totals& totals) {
    _roundTripEveryMove = roundTripEveryMove;
    platform::SeededRandom rules(seed), pick(seed * 7919 + 17);
    Manipulator.RandomSourceRef = &rules;
    auto state = std::make_unique<MavoGameData>();
    state->PlayersType = static_cast<PlayersType>(pick.Range(0, 4));
    state->RoundLimit = pick.Range(1, 4);
    state->Cards.assign(112, Card{});
    for (int i = 0; i < players; ++i) {
      auto client = std::make_unique<MavoGameClient>();
      client->ID = "P" + std::to_string(i);
      client->PlayersName = client->ID;
      client->Platform = "Android";
      client->PlayersImageURL = "";
      client->Seat = i;
      client->ActivityState = i == 0 ? BaseGameClient::ClientState::ActiveHuman : BaseGameClient::ClientState::ActiveAI;
      client->CompetitionListing = std::vector<std::string>{"h2h"};
      state->Clients.push_back(std::move(client));
    }
    state->FinalizeAction();
    StartRound(*state, true, totals);

    int steps = 0;
    while (state->State != GameState::Ended && !_failed) {
      if (++steps > kMoveLimit) {
        ADD_FAILURE() << "game " << seed << " did not end";
        return;
      }
      if (state->State == GameState::EndOfRound) {
        StartRound(*state, false, totals);
        continue;
      }
      const int roll = pick.Range(0, 100);
      if (roll < 25) {
        TryBad(*state, RandomMove(pick, *state), pick.Range(0, 8) != 0, totals);
      } else if (roll < 30) {
        // The host's time-out: always accepted.
        MavoMovesData move = MavoHostRules::TimeoutMove(*state);
        MavoMoveValidationState verdict = Manipulator.ValidateAndApplyMove(*state, move, true);
        if (!verdict.IsValid) {
          ADD_FAILURE() << "time-out move refused: " << move.ToString() << " " << verdict.DebugError;
          return;
        }
        ++totals.timeouts;
        Check(*state, "after the time-out " + move.ToString());
      } else if (roll == 30) {
        // The current player leaves, as the host handles it: in a private or invitational game the turn is
        // forfeited and the player removed; otherwise a computer player takes the seat over.
        BaseGameClient* leaver = state->CurrentSeatClient();
        if (state->PlayersType == PlayersType::Private || state->PlayersType == PlayersType::Invitational) {
          leaver->IsPendingToLeave = true;
          const std::string id = leaver->IDKey();
          Manipulator.ValidateAndApplyMove(*state, MavoHostRules::ForfeitMove(*state), true);
          Manipulator.RemoveClientFromGame(*state, id);
        } else {
          leaver->ActivityState = BaseGameClient::ClientState::ActiveAI;
        }
        ++totals.leaves;
        Check(*state, "after a player left");
      } else if (!PlayLegalMove(pick, *state, totals)) {
        ADD_FAILURE() << "no legal move in game " << seed << "\n" << BothForms(*state);
        return;
      }
    }
    Check(*state, "at the end", true);
    Manipulator.CalculateGameEndingScoring(*state);
    int winners = 0;
    for (const auto& client : state->Clients) winners += client->EndOfGameRank == 0 ? 1 : 0;
    EXPECT_GE(winners, 1);
  }

  bool _failed = false;
  bool _roundTripEveryMove = false;
};

TEST_P(RandomGamesTest, EveryGameEndsWithEveryStateSound) {
  const auto [players, shard] = GetParam();
  const int games = GamesPerShard();
  Totals totals;
  for (int game = 0; game < games && !_failed; ++game) {
    const int index = shard * games + game;
    PlayGame(static_cast<std::uint64_t>(players) * 1000003u + static_cast<std::uint64_t>(index), players,
             index % kRoundTripEveryMoveOfGame == 0, totals);
  }
  EXPECT_GT(totals.moves, games * 20L);
  EXPECT_GT(totals.refused, 0);
  EXPECT_GT(totals.malformed, 0);
  EXPECT_GT(totals.rounds, games);
  RecordProperty("moves", static_cast<int>(totals.moves));
  std::cout << players << " players, shard " << shard << ": " << games << " games, " << totals.rounds << " rounds, " << totals.moves
            << " moves, " << totals.refused << " refused, " << totals.malformed << " malformed, " << totals.timeouts
            << " time-outs, " << totals.leaves << " players left\n";
}

INSTANTIATE_TEST_SUITE_P(Players, RandomGamesTest, ::testing::Combine(::testing::Values(2, 3, 4), ::testing::Range(0, kShards)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "Players_Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace rules_test
