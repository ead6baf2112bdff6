// Throughput of the rules engine: recorded legal moves replayed (validated and applied), refused moves,
// and whole random games of 2 and 4 players.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "game/MavoHostRules.h"
#include "platform/crypto/RandomSource.h"

namespace {

using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;

// Times the rules engine on moves it accepts, on moves it refuses and on whole random games. A
// table is built, dealt and started, then random candidates are tried until one is accepted;
// rounds played this way are recorded with a start snapshot and a seed, so that the replay
// benchmark can repeat them move by move. Settings, factory and rules live in one static instance
// that the global factory pointer refers to, and the benchmarks build it before their first table.
// The manipulator draws chance through a raw pointer, which is aimed at a live generator before
// dealing or playing.
struct Registries {
  Registries() {
    FillDefaultGameSettings(Settings);
    // Set between the defaults and Init, so that the defaults cannot overwrite it and Init already
    // sees it.
    Settings.RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
    Settings.Init();
    Rules.Init();
    Factory.GameRulesProxyRef = &Rules;
    BaseGlobalClassFactory::Instance = &Factory;
  }
  MavoGameSettings Settings;
  MavoGlobalClassFactory Factory;
  MavoGameRulesProxy Rules;
};
// The local static is built on the first call and lasts until the program ends, which keeps the
// addresses stored in Factory and Instance valid while the benchmarks run.
Registries& Registry() {
  static Registries registries;
  return registries;
}

// Seats run from 0 to players - 1 and the IDs follow them, so two players give P0 and P1.
// FinalizeAction comes once the clients are seated; nothing is dealt yet.
std::unique_ptr<MavoGameData> NewTable(int players) {
  auto state = std::make_unique<MavoGameData>();
  state->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  state->Cards.assign(112, Card{});
  for (int i = 0; i < players; ++i) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = std::string("P").append(std::to_string(i));
    client->Seat = i;
    client->ActivityState = BaseGameClient::ClientState::ActiveAI;
    state->Clients.push_back(std::move(client));
  }
  state->FinalizeAction();
  return state;
}

// Opens a round through the ordinary end of a turn: with the turn number put to -1, EndTurn runs
// before a move has been made. newGame matters to the deal alone.
void StartRound(MavoGameData& state, MavoGameDataManipulator& rules, bool newGame) {
  MavoHostRules::Deal(state, rules, newGame);
  state.State = GameState::Ongoing;
  state.CurrentTurnNum = -1;
  rules.EndTurn(state);
}

// -1 stands for no card or no colour: a card move leaves the colour at -1, a colour choice leaves
// the card at -1, and a pass or take leaves both.
MavoMovesData Move(MoveType kind, int seat, int card = -1, int colour = -1) {
  MavoMovesData move;
  move.TypeOfMove = kind;
  move.MoveMakingSeat = seat;
  move.TakeCardID = card;
  move.SelectedColor = colour;
  return move;
}

// One accepted move of a random player: hand cards and colours in a random order, then pass and take.
MavoMovesData PlayRandomLegalMove(MavoGameData& state, MavoGameDataManipulator& rules, platform::IRandomSource& pick,
                                  std::vector<MavoMovesData>& candidates) {
  const int seat = state.CurrentSeat;
  candidates.clear();
  // The card IDs are copied out before a move is tried, because an accepted move may change the
  // hand being walked.
  for (const Card* card : *state.CurrentPlayersHand) candidates.push_back(Move(MoveType::PlayerAction, seat, card->CardID));
  for (int colour = 0; colour < 4; ++colour) candidates.push_back(Move(MoveType::PlayerAction, seat, -1, colour));
  // Fisher-Yates shuffle from the back. Range must stay below its second argument: with 11
  // candidates the first draw is Range(0, 11), and index 11 would lie past the end.
  for (std::size_t i = candidates.size(); i > 1; --i)
    std::swap(candidates[i - 1], candidates[static_cast<std::size_t>(pick.Range(0, static_cast<int>(i)))]);
  // Added after the shuffle, so they are tried when no card or colour was accepted. With 7 cards
  // in hand the list holds 7 + 4 shuffled entries and then these two.
  candidates.push_back(Move(MoveType::PassMove, seat));
  candidates.push_back(Move(MoveType::ConfirmMove, seat));
  // The accepted move is already applied to state when it is returned. Refused ones must leave the
  // state as it was, or later candidates would be judged on a changed table.
  for (const MavoMovesData& move : candidates)
    if (rules.ValidateAndApplyMove(state, move, true).IsValid) return move;
  std::abort();  // a take is always accepted while a card is owed, a pass otherwise
}

// What a replay needs: the table just after the deal, the seed of the generator the rules used
// during play, and the accepted moves in order.
struct RecordedRound {
  std::unique_ptr<MavoGameData> start;
  std::uint64_t seed = 0;
  std::vector<MavoMovesData> moves;
};

// Uses three separate random streams: picking moves (seed 5, shared by the rounds), dealing (r +
// 1) and the rules' own draws in play (1000 + r). A replay has the dealt table and the moves at
// hand, so it restarts just the last one.
std::vector<RecordedRound> RecordRounds(int players, int rounds) {
  Registry();
  std::vector<RecordedRound> recorded;
  MavoGameDataManipulator rules;
  platform::SeededRandom pick(5);
  std::vector<MavoMovesData> candidates;
  for (int r = 0; r < rounds; ++r) {
    RecordedRound round;
    platform::SeededRandom dealing(static_cast<std::uint64_t>(r) + 1);
    rules.RandomSourceRef = &dealing;
    auto state = NewTable(players);
    StartRound(*state, rules, true);
    round.start.reset(static_cast<MavoGameData*>(state->Clone().release()));
    round.seed = 1000 + static_cast<std::uint64_t>(r);
    platform::SeededRandom play(round.seed);
    // Play starts on a fresh generator, so draws made while dealing do not shift those a replay
    // will see.
    rules.RandomSourceRef = &play;
    while (state->State == GameState::Ongoing) round.moves.push_back(PlayRandomLegalMove(*state, rules, pick, candidates));
    recorded.push_back(std::move(round));
  }
  return recorded;
}

// Replays recorded rounds: every move is validated and applied on the running state, as a host does.
void BM_ValidateAndApplyLegalMoves(benchmark::State& bench) {
  const std::vector<RecordedRound> rounds = RecordRounds(static_cast<int>(bench.range(0)), 64);
  MavoGameDataManipulator rules;
  std::vector<std::unique_ptr<MavoGameData>> copies;
  // Gives each round a slot that the benchmark loop can refill by index.
  for (const auto& round : rounds) copies.emplace_back(static_cast<MavoGameData*>(round.start->Clone().release()));
  std::int64_t moves = 0;
  for (auto _ : bench) {
    for (std::size_t r = 0; r < rounds.size(); ++r) {
      // Cloning the start and freeing the copy played in the previous pass stay outside the
      // measured time.
      bench.PauseTiming();
      copies[r].reset(static_cast<MavoGameData*>(rounds[r].start->Clone().release()));
      platform::SeededRandom play(rounds[r].seed);
      rules.RandomSourceRef = &play;
      bench.ResumeTiming();
      for (const MavoMovesData& move : rounds[r].moves) {
        MavoMoveValidationState verdict = rules.ValidateAndApplyMove(*copies[r], move, true);
        if (!verdict.IsValid) std::abort();  // a replay on a copy must take the recorded course
      }
      moves += static_cast<std::int64_t>(rounds[r].moves.size());
    }
  }
  // Items are moves here, so the reported rate is moves per second.
  bench.SetItemsProcessed(moves);
}
BENCHMARK(BM_ValidateAndApplyLegalMoves)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Refused moves: a pass before playing, a colour choice with none owed, a move out of turn, cards of
// another hand.
void BM_ValidateRefusedMoves(benchmark::State& bench) {
  const std::vector<RecordedRound> rounds = RecordRounds(4, 1);
  // Works on the recorded start itself, not on a clone, so the benchmark depends on refusals
  // leaving the table unchanged.
  MavoGameData& state = *rounds.front().start;
  MavoGameDataManipulator rules;
  const int seat = state.CurrentSeat;
  std::vector<MavoMovesData> moves = {Move(MoveType::PassMove, seat), Move(MoveType::PlayerAction, seat, -1, 2),
                                      Move(MoveType::PlayerAction, (seat + 1) % 4, 0)};
  // The next seat's cards, offered in the name of the current seat. For seat 3 the neighbour is (3
  // + 1) % 4 = 0.
  for (const Card* card : state.CardsByPlayerID.at(state.ClientBySeat((seat + 1) % 4)->IDKey()))
    moves.push_back(Move(MoveType::PlayerAction, seat, card->CardID));
  std::int64_t count = 0;
  for (auto _ : bench) {
    for (const MavoMovesData& move : moves) {
      MavoMoveValidationState verdict = rules.ValidateAndApplyMove(state, move, true);
      benchmark::DoNotOptimize(verdict.IsValid);
      if (verdict.IsValid) std::abort();  // the recorded start must stay as it is
    }
    count += static_cast<std::int64_t>(moves.size());
  }
  bench.SetItemsProcessed(count);
}
BENCHMARK(BM_ValidateRefusedMoves);

// Whole games of three rounds between random players, deals included.
void BM_RandomGames(benchmark::State& bench) {
  Registry();
  const int players = static_cast<int>(bench.range(0));
  MavoGameDataManipulator rules;
  // One generator serves deals, draws and move picking and is not reseeded between iterations, so
  // successive games differ although a run starts from a fixed seed.
  platform::SeededRandom random(11);
  rules.RandomSourceRef = &random;
  std::vector<MavoMovesData> candidates;
  std::int64_t games = 0, moves = 0;
  for (auto _ : bench) {
    auto state = NewTable(players);
    state->RoundLimit = 3;
    StartRound(*state, rules, true);
    while (state->State != GameState::Ended) {
      // Between rounds the same table is dealt again with newGame false; the continue rechecks the
      // state before a move is tried.
      if (state->State == GameState::EndOfRound) {
        StartRound(*state, rules, false);
        continue;
      }
      PlayRandomLegalMove(*state, rules, random, candidates);
      ++moves;
    }
    ++games;
  }
  // Items are whole games here, not moves. The counter gives the average length: 600 moves over 4
  // games show as 150.
  bench.SetItemsProcessed(games);
  bench.counters["moves_per_game"] = benchmark::Counter(static_cast<double>(moves) / static_cast<double>(games));
}
BENCHMARK(BM_RandomGames)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
