/*
 * Plays one game on a state the table owns and writes its course as JSON lines. The constructor
 * seats the players, StartGame deals and opens turn 0, and Apply carries each move through the
 * rules engine, with LogGameEnd closing the log. The rules and their random source live as long as
 * the table, and the source's draw counter is how a refill of the stack is noticed. An environment
 * with the class factory must be installed before a table is made.
 */
#include "SimTable.h"

#include <algorithm>
#include <set>

#include "core/BaseGameSettings.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/DictionaryText.h"
#include "game/MavoGameRulesProxy.h"
#include "game/GameDataError.h"
#include "game/MavoAIMoveCalculator.h"
#include "game/MavoGameClient.h"
#include "SimEnvironment.h"

namespace sim {

using json = nlohmann::ordered_json;

json CardIDs(const std::vector<Card*>& cards) {
  json ids = json::array();
  for (const Card* card : cards) ids.push_back(card->CardID);
  return ids;
}

namespace {

json MoveFields(const MavoMovesData& move) {
  return json{{"TypeOfMove", static_cast<int>(move.TypeOfMove)},
              {"MoveMakingSeat", move.MoveMakingSeat},
              {"TakeCardID", move.TakeCardID},
              {"SelectedColor", move.SelectedColor}};
}

// Takes the list by value, so sorting for the log leaves the order in the game state alone.
std::vector<Card*> ByPosition(std::vector<Card*> cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
  return cards;
}

}  // namespace

SimTable::SimTable(int players, BaseGameData::GamePlayersType playersType, std::uint64_t rulesSeed) : _random(rulesSeed) {
  std::unique_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = playersType;
  request->TargetPlayersNum = players;
  std::unique_ptr<BaseGameData> created = BaseGlobalClassFactory::Get().PreGameDataToGameData(*request);
  // The cast relies on the installed factory producing MavoGameData; another factory would make it
  // invalid. release passes the ownership on to _game.
  _game.reset(static_cast<MavoGameData*>(created.release()));
  _game->PlayersType = playersType;
  _game->TargetPlayersNum = players;
  for (int seat = 0; seat < players; ++seat) {
    std::unique_ptr<BaseGameClient> client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = "AI_" + std::to_string(seat);
    client->Seat = seat;
    client->PlayersName = client->ID;
    client->ActivityState = BaseGameClient::ClientState::ActiveAI;
    _game->Clients.push_back(std::move(client));
  }
  // Follows the seating, so that the state is finalized with every client in the list.
  _game->FinalizeAction();

  ConfigureSimRules(_rules);
  // The rules keep a pointer to this table's own member, so the table must not be moved while they
  // are in use.
  _rules.RandomSourceRef = &_random;
}

void SimTable::SetLog(std::ostream* log, json context) {
  _log = log;
  _context = std::move(context);
}

void SimTable::LogLine(json line) {
  if (!_log) return;
  // The context comes first and the line's fields follow; on an equal key the line wins. Context
  // {"game":3} with {"event":"move"} gives {"game":3,"event":"move"}.
  json full = _context;
  full.update(line);
  *_log << full.dump() << '\n';
}

void SimTable::StartGame(const std::vector<std::string>& policies, const MavoDealOptions& options) {
  // The deal counts as turn -1, so that the EndTurn below opens turn 0.
  _game->CurrentTurnNum = -1;
  _game->RemaningTimeAtStartOfPauseSec = 0;
  MavoHostRules::Deal(*_game, _rules, true, options);
  _game->State = BaseGameData::GameState::Ongoing;
  _rules.EndTurn(*_game);  // the end of the deal phase: turn 0 begins
  _game->FinalizeAction();
  // Everything after this serves the log alone; the state is complete already.
  if (!_log) return;
  json deck = json::array();
  for (const Card& card : _game->Cards) deck.push_back(card.CardID);
  LogLine(json{{"event", "game"},
               {"players", static_cast<int>(_game->Clients.size())},
               {"policies", policies},
               {"deck", deck},
               {"starting_seat", _game->CurrentSeat}});
}

bool SimTable::WouldAccept(const MavoMovesData& move) {
  // Validation and application are one call in the rules engine, so a trial needs a state that can
  // be thrown away.
  std::shared_ptr<MavoGameData> copy = MavoAIMoveCalculator::CloneGameData(*_game);
  try {
    return _rules.ValidateAndApplyMove(*copy, move, true).IsValid;
  } catch (const GameDataError&) {
    return false;
  }
}

MoveOutcome SimTable::Apply(const MavoMovesData& move) {
  const std::int32_t turnBefore = _game->CurrentTurnNum;
  // Read right before the move: trials in WouldAccept use the same rules and random source, and
  // may have raised the counter earlier.
  const std::uint64_t drawsBefore = _random.Draws;
  // The board has to be recorded now, because a refill turns old board cards into stack cards
  // during the move.
  std::set<std::int32_t> boardBefore;
  for (const Card* card : _game->BoardCards) boardBefore.insert(card->CardID);
  const BaseGameClient* mover = _game->ClientBySeat(move.MoveMakingSeat);
  const std::string moverID = mover ? mover->IDKey() : std::string();

  MoveOutcome outcome;
  try {
    outcome.Valid = _rules.ValidateAndApplyMove(*_game, move, true).IsValid;
  } catch (const GameDataError&) {
    outcome.Valid = false;
  }
  // The turn mechanics leave the current hand with the mover; the next turn reads the new seat's.
  _game->FinalizeAction();
  // The turn number alone is not enough: a move that ends the game closes the turn as well,
  // whether or not the number changes.
  outcome.TurnEnded = _game->CurrentTurnNum != turnBefore || !Ongoing();
  if (!_log) return outcome;

  json hands = json::array();
  for (const auto& client : _game->Clients) hands.push_back(CardIDs(ByPosition(_game->CardsByPlayerID[client->IDKey()])));
  LogLine(json{{"event", "move"},
               {"seat", move.MoveMakingSeat},
               {"move", MoveFields(move)},
               {"valid", outcome.Valid},
               {"top", _game->TopBoardCard ? _game->TopBoardCard->CardID : -1},
               {"color", _game->CurrentColor},
               {"current_seat", _game->CurrentSeat},
               {"turn", _game->CurrentTurnNum},
               {"hands", hands}});
  if (_random.Draws != drawsBefore) {
    // Only a refill draws during play. Cards that came from the old board into the mover's hand were drawn
    // after the refill, from the new stack.
    json drawnAfterRefill = json::array();
    // If the board held cards 12 and 30 before the move and the mover's hand holds 30 after it, 30
    // is listed.
    for (const Card* card : _game->CardsByPlayerID[moverID])
      if (boardBefore.count(card->CardID)) drawnAfterRefill.push_back(card->CardID);
    LogLine(json{{"event", "refill"},
                 {"stack", CardIDs(ByPosition(_game->StackCards))},
                 {"board", CardIDs(_game->BoardCards)},
                 {"drawn_after_refill", drawnAfterRefill}});
  }
  return outcome;
}

void SimTable::LogGameEnd(const std::vector<std::string>& policies) {
  if (!_log) return;
  const bool ended = _game->State == BaseGameData::GameState::Ended;
  // Scoring writes ranks and coins into the state, so it works on a clone and the table stays as
  // the last move left it.
  std::unique_ptr<BaseGameData> copy = _game->Clone();
  auto& scored = static_cast<MavoGameData&>(*copy);
  if (ended) _rules.CalculateGameEndingScoring(scored);
  const MavoGameRulesProxy* proxy = MavoGameRulesProxy::Instance;
  json players = json::array();
  json hands = json::array();
  for (const auto& entry : _game->Clients) {
    const auto& client = static_cast<const MavoGameClient&>(*entry);
    // Looked up by id, not by list position, so the match does not depend on the order of the
    // scored clients.
    const BaseGameClient* result = scored.ClientByID(client.IDKey());
    const auto seat = static_cast<std::size_t>(client.Seat);
    // The score sheet and total come from the played state, rank and coins from the scored copy.
    // An unfinished game gets a null rank and 0 coins.
    players.push_back(json{{"seat", client.Seat},
                           {"id", client.IDKey()},
                           {"policy", client.Seat >= 0 && seat < policies.size() ? policies[seat] : std::string()},
                           {"score_sheet", client.ScoreSheet},
                           {"total", client.TotalScore()},
                           {"rank", ended && result ? json(result->EndOfGameRank) : json()},
                           {"coins", ended && result ? result->EndOfGameCoins : 0}});
    hands.push_back(CardIDs(ByPosition(_game->CardsByPlayerID[client.IDKey()])));
  }
  LogLine(json{{"event", "end"},
               {"state", dictionary_text::ToText(_game->State)},
               {"turn", _game->CurrentTurnNum},
               {"current_seat", _game->CurrentSeat},
               {"top", _game->TopBoardCard ? _game->TopBoardCard->CardID : -1},
               {"color", _game->CurrentColor},
               {"hands", hands},
               {"board", CardIDs(_game->BoardCards)},
               {"stack", CardIDs(ByPosition(_game->StackCards))},
               {"stake", BaseGameSettings::Instance ? BaseGameSettings::Instance->GetGameValue(_game->GameValueIndex) : 0},
               {"pot", proxy ? proxy->GetGameWinningSum(*_game) : 0},
               {"players", players}});
}

MoveOutcome SimTable::ApplyTimeoutMove() { return Apply(MavoHostRules::TimeoutMove(*_game)); }

int SimTable::WinnerSeat() const {
  int winner = -1;
  std::int32_t best = 0;
  for (const auto& client : _game->Clients) {
    const auto& sheet = static_cast<const MavoGameClient&>(*client).ScoreSheet;
    // Players without a score yet are passed over; if that holds for all, the result stays -1.
    if (sheet.empty()) continue;
    // The first scored player is taken whatever the value, so negative scores work. Later ones
    // must be strictly higher: last entries 40, 75, 75 in seats 0, 1, 2 give seat 1.
    if (winner < 0 || sheet.back() > best) {
      winner = client->Seat;
      best = sheet.back();
    }
  }
  return winner;
}

}  // namespace sim
