/*
 * Builds the decks, tables and moves that the rules tests start from, then checks whole game
 * states after the code under test has run. Registries publishes its own members through static
 * pointers, so it has to outlive whatever uses them. MakeTable places the named cards first and
 * the rest of the deck on the stack, and then lets FinalizeAction derive the piles. The checks
 * return text instead of asserting: Fingerprint packs a state into bytes, RoundTripProblems
 * compares those bytes after each serialised form is read back, and InvariantProblems compares the
 * piles with those of a clone.
 */
#include "RulesTestSupport.h"

#include <algorithm>
#include <map>
#include <type_traits>

#include "core/GameSettingsDefaults.h"
#include "game/DictionaryText.h"

namespace rules_test {

using dictionary_text::Concat;

// Each colour has thirteen number indexes and each copy four colours, so Num(R, 5) is 2 * 13 + 4 =
// 30 and its second copy is 82. Face 2 must not be passed: it gives index 1, which is the id of
// TwoPlus.
int Num(int colour, int face, int copy) { return copy * 52 + colour * 13 + (face == 1 ? 0 : face - 1); }
int TwoPlus(int colour, int copy) { return copy * 52 + colour * 13 + 1; }
int PlusCard(int colour, int copy) { return copy * 52 + colour * 13 + 9; }
int StopCard(int colour, int copy) { return copy * 52 + colour * 13 + 10; }
int Direction(int colour, int copy) { return copy * 52 + colour * 13 + 11; }
// The last index of a colour: MavoCard(Y, 1) is 52 + 39 + 12 = 103, just below the first
// SwitchColor.
int MavoCard(int colour, int copy) { return copy * 52 + colour * 13 + 12; }
// The cards without a colour follow both copies of the coloured ones, so k is added directly: 104
// to 107 here, then 108 and 109, then 110 and 111.
int SwitchColor(int k) { return 104 + k; }
int SuperMavo(int k) { return 108 + k; }
int King(int k) { return 110 + k; }

// The old settings pointer is read in the initialiser list, before Init runs in the body, so that
// the destructor can put it back.
Registries::Registries() : _previousSettings(BaseGameSettings::Instance) {
  FillDefaultGameSettings(Settings);
  Settings.Init();
  Rules.Init();
  // The factory keeps a plain pointer to the Rules member. Both belong to this object and end with
  // it.
  Factory.GameRulesProxyRef = &Rules;
  BaseGlobalClassFactory::Instance = &Factory;
}

Registries::~Registries() {
  BaseGameSettings::Instance = _previousSettings;
  // The pointer is cleared only while it still points at this factory, so one installed later by
  // someone else stays in place.
  if (BaseGlobalClassFactory::Instance == &Factory) BaseGlobalClassFactory::Instance = nullptr;
}

// The order matters: clients, then cards, then the colour taken from the top card, and the derived
// piles last.
std::unique_ptr<MavoGameData> MakeTable(const TableSpec& spec) {
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(0);
  auto state = std::make_unique<MavoGameData>();
  state->State = spec.state;
  state->PlayersType = spec.type;
  state->CurrentTurnNum = spec.turn;
  state->CurrentSeat = spec.currentSeat;
  state->TurnOrder = spec.order;
  state->RoundLimit = spec.roundLimit;
  state->TargetPlayersNum = spec.players;
  for (int i = 0; i < spec.players; ++i) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "P" + std::to_string(i);
    client->PlayersName = client->ID;
    client->Platform = "Android";  // a seated player's texts, as the room gives them
    client->PlayersImageURL = "picture of " + client->IDKey();
    // A seats list that is not empty needs an entry for each player, as it is indexed without a
    // range check.
    client->Seat = spec.seats.empty() ? i : spec.seats[static_cast<std::size_t>(i)];
    // Everyone starts as a computer player. A test of the inactive-player rule has to set
    // ActiveHuman itself.
    client->ActivityState = BaseGameClient::ClientState::ActiveAI;
    // Either form reads a missing or empty listing back as the other; a real one survives both.
    client->CompetitionListing = std::vector<std::string>{"h2h"};
    state->Clients.push_back(std::move(client));
  }

  std::vector<bool> used(static_cast<std::size_t>(rules.TOTAL_CARDS()), false);
  // Marks the id as placed, so the last loop leaves it out. The id must lie in the deck, because
  // it indexes used directly. An id named twice is added twice, which InvariantProblems then
  // reports.
  auto make = [&](int id) {
    Card card;
    card.SetID(id, rules);
    used[static_cast<std::size_t>(id)] = true;
    return card;
  };
  // There may be fewer hands than players; the remaining clients then hold no cards. A hand beyond
  // the last client would belong to an id that no client has.
  for (std::size_t h = 0; h < spec.hands.size(); ++h)
    for (std::size_t k = 0; k < spec.hands[h].size(); ++k) {
      Card card = make(spec.hands[h][k]);
      card.Location = card.LocationAtStart = Card::CardLocation::Player;
      card.OwnerPlayerID = "P" + std::to_string(h);
      // A provisional position in the order of the spec; the sort near the end of this function
      // assigns the final one.
      card.PositionInSeq = static_cast<int>(k);
      state->Cards.push_back(card);
    }
  for (std::size_t k = 0; k < spec.board.size(); ++k) {
    Card card = make(spec.board[k]);
    card.Location = card.LocationAtStart = Card::CardLocation::Board;
    card.PositionInSeq = static_cast<int>(k);
    state->Cards.push_back(card);
  }
  // One counter runs through both stack loops: with two stackTop cards they get positions 0 and 1,
  // and the lowest unused id gets 2. Neither loop sets a location, so the cards keep the one a new
  // Card has.
  int position = 0;
  for (int id : spec.stackTop) {
    Card card = make(id);
    card.PositionInSeq = position++;
    state->Cards.push_back(card);
  }
  for (int id = 0; id < rules.TOTAL_CARDS(); ++id) {
    if (used[static_cast<std::size_t>(id)]) continue;
    Card card = make(id);
    card.PositionInSeq = position++;
    state->Cards.push_back(card);
  }

  // Looked up only after the last push_back, since growing the list could move the cards and leave
  // this pointer dangling.
  const Card* top = nullptr;
  for (const Card& card : state->Cards)
    if (!spec.board.empty() && card.CardID == spec.board.back()) top = &card;
  // A spec colour of -1 is passed on as it is; only -2 asks for the top card. With an empty board,
  // -2 also ends as -1, because there is no card to read.
  state->CurrentColor = spec.color != -2 ? spec.color : (top ? top->Value.Color : -1);
  state->LastCardPlacedTurn = spec.lastCardTurn;
  state->TwoPlusCurrentSeqLen = spec.chain;
  state->ActiveMavo = spec.activeMavo;
  state->MustPlayCard = spec.mustPlay;
  state->MustSelectColorToEndTurn = spec.mustSelect;
  state->CardAdditionAvalible = spec.addition;
  // The first call fills CardsByPlayerID, which the sort below works on. Sorting changes
  // positions, so the piles are derived once more afterwards.
  state->FinalizeAction();
  for (std::size_t h = 0; h < spec.hands.size(); ++h)
    MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(state->CardsByPlayerID["P" + std::to_string(h)]);
  state->FinalizeAction();
  return state;
}

// Cards named in keep are left where they are, so one that is not on the stack is not brought
// there. The state needs at least one client, since the last one receives the cards.
void OnlyOnStack(MavoGameData& state, const std::vector<int>& keep) {
  const std::string holder = state.Clients.back()->IDKey();
  for (Card& card : state.Cards)
    if (card.Location == Card::CardLocation::Stack && std::find(keep.begin(), keep.end(), card.CardID) == keep.end()) {
      card.Location = card.LocationAtStart = Card::CardLocation::Player;
      card.OwnerPlayerID = holder;
    }
  // The holder's list has to be rebuilt before it is sorted, or the cards just handed over would
  // be missing from it and keep their stack positions.
  state.FinalizeAction();
  MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(state.CardsByPlayerID[holder]);
}

MavoMovesData OfKind(BaseMovesData::MoveType kind, int seat, int cardId, int colour) {
  MavoMovesData move;
  move.TypeOfMove = kind;
  move.MoveMakingSeat = seat;
  move.TakeCardID = cardId;
  move.SelectedColor = colour;
  return move;
}
MavoMovesData Play(int seat, int cardId) { return OfKind(BaseMovesData::MoveType::PlayerAction, seat, cardId); }
// The same kind of move as Play. What tells them apart is the card id of -1 together with a
// colour.
MavoMovesData ChooseColor(int seat, int colour) { return OfKind(BaseMovesData::MoveType::PlayerAction, seat, -1, colour); }
MavoMovesData Take(int seat) { return OfKind(BaseMovesData::MoveType::ConfirmMove, seat); }
MavoMovesData Pass(int seat) { return OfKind(BaseMovesData::MoveType::PassMove, seat); }

namespace {

// Reads the location of each card rather than the derived piles, so the answer is right even when
// those are stale. A null owner means no filter by holder, and cards with equal positions keep
// their deck order.
std::vector<int> IdsByPosition(const MavoGameData& state, Card::CardLocation location, const std::string* owner) {
  std::vector<const Card*> cards;
  for (const Card& card : state.Cards)
    if (card.Location == location && (!owner || card.OwnerPlayerID == *owner)) cards.push_back(&card);
  std::stable_sort(cards.begin(), cards.end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
  std::vector<int> ids;
  for (const Card* card : cards) ids.push_back(card->CardID);
  return ids;
}

// Sorted so that two lists compare without regard to order. Duplicates are kept, so a card listed
// twice still shows up as a difference.
std::vector<int> IdSet(const std::vector<Card*>& cards) {
  std::vector<int> ids;
  ids.reserve(cards.size());
  for (const Card* card : cards) ids.push_back(card->CardID);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string Joined(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += Concat(id, " ");
  return text;
}

}  // namespace

std::vector<int> HandIds(const MavoGameData& state, const std::string& id) {
  return IdsByPosition(state, Card::CardLocation::Player, &id);
}
std::vector<int> BoardIds(const MavoGameData& state) { return IdsByPosition(state, Card::CardLocation::Board, nullptr); }
std::vector<int> StackIdsByPosition(const MavoGameData& state) {
  return IdsByPosition(state, Card::CardLocation::Stack, nullptr);
}

// Throws for an unknown id, so a wrong name in a test fails at once instead of giving a null to
// follow.
const MavoGameClient& Client(const MavoGameData& state, const std::string& id) {
  for (std::size_t i = 0; i < state.Clients.size(); ++i)
    if (state.Clients[i]->ID == id) return *state.ClientByIndex(i);
  throw std::runtime_error("no client " + id);
}

std::string BothForms(const MavoGameData& state) {
  SerializedDictionary dictionary = state.Serialize();
  // Sorting by key makes two texts comparable whatever order the dictionary iterates in.
  std::map<std::string, std::optional<std::string>> sorted(dictionary.begin(), dictionary.end());
  std::string text;
  // The angle brackets keep an empty value, written <>, apart from a missing one, written none.
  for (const auto& [key, value] : sorted) text += key + "=" + (value ? "<" + *value + ">" : "none") + "\n";
  for (const std::string& part : state.SerializeToStr()) text += part + "\n";
  return text;
}

namespace {

// Copies the raw bytes of one plain value. Callers pass single fields, not whole structs, because
// padding bytes could differ between equal objects. The result is meant for comparing within one
// run, not for storing.
template <typename T> void Pack(std::string& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
void Pack(std::string& out, const std::string& text) {
  // The length goes first so that neighbouring texts cannot run together: "ab" and "c" pack
  // differently from "a" and "bc".
  Pack(out, text.size());
  out += text;
}
void Pack(std::string& out, const std::optional<std::string>& text) {
  // The flag separates a missing text from an empty one, which would otherwise add only a length
  // of zero.
  Pack(out, text.has_value());
  if (text) Pack(out, *text);
}

}  // namespace

// A serialised field that is not packed here can get lost without RoundTripProblems noticing, so
// new fields belong here too. The end-of-game score, rank and coins are not included. The order of
// Clients and Cards counts: the same entries in another order give a different result.
std::string Fingerprint(const MavoGameData& s) {
  std::string out;
  out.reserve(4096);
  Pack(out, s.State), Pack(out, s.PlayersType), Pack(out, s.CurrentTurnNum), Pack(out, s.CurrentSeat);
  Pack(out, s.TurnOrder), Pack(out, s.TargetPlayersNum), Pack(out, s.GameValueIndex), Pack(out, s.TurnTimeIndex);
  Pack(out, s.RoundLimit), Pack(out, s.RoundNumber), Pack(out, s.MatchmakingLevel);
  Pack(out, s.EndOfCurrentTurnServerTimeSec), Pack(out, s.IsPaused), Pack(out, s.RemaningTimeAtStartOfPauseSec);
  Pack(out, s.Difficulty), Pack(out, s.RulesPresetIndex), Pack(out, s.ForceUpdate), Pack(out, s.MasterID);
  Pack(out, s.ScoreLimitIndex), Pack(out, s.CurrentColor), Pack(out, s.LastCardPlacedTurn);
  Pack(out, s.TwoPlusCurrentSeqLen), Pack(out, s.ActiveMavo), Pack(out, s.MustPlayCard);
  Pack(out, s.MustSelectColorToEndTurn), Pack(out, s.CardAdditionAvalible);
  for (std::size_t i = 0; i < s.Clients.size(); ++i) {
    const MavoGameClient& c = *s.ClientByIndex(i);
    Pack(out, c.ID), Pack(out, c.Seat), Pack(out, c.Platform), Pack(out, c.PlayersName), Pack(out, c.PlayersImageURL);
    Pack(out, c.PlayersLevel), Pack(out, c.ActivityState), Pack(out, c.Disqualified), Pack(out, c.InactiveTurns);
    Pack(out, c.CurrentMoveNum), Pack(out, c.IsPendingToLeave), Pack(out, c.IsPendingToPlayAgain);
    // A missing listing and an empty one differ here, which is why MakeTable gives each client a
    // real entry.
    Pack(out, c.CompetitionListing.has_value());
    if (c.CompetitionListing)
      for (const std::string& entry : *c.CompetitionListing) Pack(out, entry);
    Pack(out, c.ScoreSheet.size());
    for (std::int32_t entry : c.ScoreSheet) Pack(out, entry);
  }
  Pack(out, s.Cards.size());
  for (const Card& card : s.Cards) {
    Pack(out, card.OwnerPlayerID), Pack(out, card.CardID), Pack(out, card.Location), Pack(out, card.LocationAtStart);
    Pack(out, card.MoveType), Pack(out, card.PositionInSeq), Pack(out, card.Value.Color), Pack(out, card.Value.NumericValue);
    Pack(out, card.Value.SpecialMeaning), Pack(out, card.Value.JokerMeaning);
  }
  return out;
}

std::string RoundTripProblems(const MavoGameData& state) {
  std::string problems;
  const std::string expected = Fingerprint(state);
  MavoGameData fromDictionary;
  // A failed read does not stop the check; the comparison below still runs and may add its own
  // line.
  if (!fromDictionary.Deserialize(state.Serialize())) problems += "the short-key form is not read back\n";
  if (Fingerprint(fromDictionary) != expected) problems += "the short-key form does not round-trip\n";
  MavoGameData fromTexts;
  fromTexts.DeserializeFromStr(state.SerializeToStr());
  // Fingerprint packs MasterID, so without this copy a master set in the original would look like
  // a loss in the JSON form.
  fromTexts.MasterID = state.MasterID;  // not in the saved form
  fromTexts.FinalizeAction();
  if (Fingerprint(fromTexts) != expected) problems += "the JSON form does not round-trip\n";
  return problems;
}

// Collects the problems instead of stopping at the first, so one failure shows everything that is
// wrong.
std::string InvariantProblems(const MavoGameData& state) {
  std::string problems;
  const int total = MavoGameRulesProxy::RulesOf(state.RulesPresetIndex).TOTAL_CARDS();
  std::vector<int> seen(static_cast<std::size_t>(total), 0);
  if (static_cast<int>(state.Cards.size()) != total) problems += Concat("deck holds ", state.Cards.size(), " cards\n");
  for (const Card& card : state.Cards) {
    if (card.CardID < 0 || card.CardID >= total) {
      problems += Concat("card id ", card.CardID, " outside the deck\n");
      // Skips the count below, which would index outside seen.
      continue;
    }
    // Counting, rather than marking, lets the loop below report both a card that is missing (0)
    // and one that is doubled (2).
    ++seen[static_cast<std::size_t>(card.CardID)];
    if (card.Location == Card::CardLocation::Player && !state.ClientsByIDs.count(card.OwnerPlayerID))
      problems += Concat("card ", card.CardID, " is held by unknown <", card.OwnerPlayerID, ">\n");
  }
  for (int id = 0; id < total; ++id)
    if (seen[static_cast<std::size_t>(id)] != 1) problems += Concat("card ", id, " lies in ", seen[static_cast<std::size_t>(id)], " places\n");

  // The derived piles must be what a rebuild gives (hands and stack as sets: their list order is not used).
  std::unique_ptr<BaseGameData> copyBase = state.Clone();
  // The clone supplies freshly derived piles to compare with. The reference stays valid as long as
  // copyBase owns the object.
  const auto& fresh = static_cast<const MavoGameData&>(*copyBase);
  std::vector<int> board, freshBoard;
  for (const Card* card : state.BoardCards) board.push_back(card->CardID);
  for (const Card* card : fresh.BoardCards) freshBoard.push_back(card->CardID);
  // The board is compared as an ordered list, because its order decides which card is on top.
  if (board != freshBoard) problems += "board pile is stale\n";
  if (IdSet(state.StackCards) != IdSet(fresh.StackCards)) problems += "stack pile is stale\n";
  // An id of -1 stands for no top card, so two empty boards agree and an empty one differs from a
  // filled one.
  if ((state.TopBoardCard ? state.TopBoardCard->CardID : -1) != (fresh.TopBoardCard ? fresh.TopBoardCard->CardID : -1))
    problems += "top card is stale\n";
  if (IdSet(*state.CurrentPlayersHand) != IdSet(*fresh.CurrentPlayersHand))
    problems += "current hand is stale: " + Joined(IdSet(*state.CurrentPlayersHand)) + "/ " +
                Joined(IdSet(*fresh.CurrentPlayersHand)) + "\n";
  // Sums the pile sizes to find cards that lie in no pile or in two. Board and stack are taken
  // from the state, the hands from the rebuilt copy.
  std::size_t inPiles = state.BoardCards.size() + state.StackCards.size();
  for (const auto& [id, hand] : fresh.CardsByPlayerID) {
    auto entry = state.CardsByPlayerID.find(id);
    if (entry == state.CardsByPlayerID.end() || IdSet(entry->second) != IdSet(hand)) problems += "hand of <" + id + "> is stale\n";
    inPiles += hand.size();
  }
  // A card whose holder has no hand in the rebuilt copy is counted on its own, so that it does not
  // also upset the total.
  for (const Card& card : state.Cards)
    if (card.Location == Card::CardLocation::Player && !fresh.CardsByPlayerID.count(card.OwnerPlayerID)) ++inPiles;
  if (static_cast<int>(inPiles) != total) problems += Concat("piles hold ", inPiles, " cards\n");
  for (std::size_t id = 0; id < fresh.CardsByCardIDs.size(); ++id) {
    // Catches an empty slot as well as a slot that points at a different card.
    const Card* mine = state.CardByID(static_cast<int>(id));
    if (!mine || mine->CardID != static_cast<int>(id)) problems += Concat("card index misses ", id, "\n");
  }
  return problems;
}

}  // namespace rules_test
