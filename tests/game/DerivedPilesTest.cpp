// FinalizeAction against a plain rebuild of every derived pile and index, through seeded runs of the
// changes a table sees (cards moving, owners changing, players joining, leaving, changing id or seat) and
// of the ones only a peer's or a test's state holds (duplicate ids and seats, board positions that repeat,
// are negative or far apart, indexes changed from outside, more players than the quick paths cover).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "GameTestSupport.h"

namespace {

using Location = Card::CardLocation;

// The derived data as card positions in Cards, rebuilt the plain way.
struct Expected {
  std::map<std::string, const BaseGameClient*> byID;
  std::map<std::int32_t, const BaseGameClient*> bySeat;
  std::vector<int> byCardID;  // position in Cards, -1 where no card has the id
  std::vector<int> board, stack;
  std::map<std::string, std::vector<int>> hands;
  std::vector<int> current;
};

Expected Rebuild(const MavoGameData& s, std::size_t previousIdCount) {
  Expected e;
  for (const auto& client : s.Clients) {
    e.byID[client->IDKey()] = client.get();
    e.bySeat[client->Seat] = client.get();
  }
  std::size_t ids = previousIdCount;  // the id index never shrinks
  for (const Card& card : s.Cards)
    if (card.CardID >= 0) ids = std::max(ids, static_cast<std::size_t>(card.CardID) + 1);
  e.byCardID.assign(ids, -1);
  for (const auto& [id, client] : e.byID) e.hands[id];
  for (std::size_t k = 0; k < s.Cards.size(); ++k) {
    const Card& card = s.Cards[k];
    if (card.CardID >= 0) e.byCardID[static_cast<std::size_t>(card.CardID)] = static_cast<int>(k);
    if (card.Location == Location::Board) e.board.push_back(static_cast<int>(k));
    if (card.Location == Location::Stack) e.stack.push_back(static_cast<int>(k));
    if (card.Location == Location::Player && e.hands.count(card.OwnerPlayerID))
      e.hands[card.OwnerPlayerID].push_back(static_cast<int>(k));
  }
  std::stable_sort(e.board.begin(), e.board.end(),
                   [&](int a, int b) { return s.Cards[static_cast<std::size_t>(a)].PositionInSeq < s.Cards[static_cast<std::size_t>(b)].PositionInSeq; });
  auto seat = e.bySeat.find(s.CurrentSeat);
  if (seat != e.bySeat.end()) e.current = e.hands[seat->second->IDKey()];
  return e;
}

std::vector<int> Positions(const MavoGameData& s, const std::vector<Card*>& cards) {
  std::vector<int> positions;
  for (const Card* card : cards) positions.push_back(card ? static_cast<int>(card - s.Cards.data()) : -1);
  return positions;
}

void ExpectRebuilt(const MavoGameData& s, const Expected& e) {
  using ByID = std::map<std::string, const BaseGameClient*>;
  using BySeat = std::map<std::int32_t, const BaseGameClient*>;
  EXPECT_EQ(ByID(s.ClientsByIDs.begin(), s.ClientsByIDs.end()), e.byID);
  EXPECT_EQ(BySeat(s.ClientsBySeats.begin(), s.ClientsBySeats.end()), e.bySeat);
  EXPECT_EQ(Positions(s, s.CardsByCardIDs), e.byCardID);
  EXPECT_EQ(Positions(s, s.BoardCards), e.board);
  EXPECT_EQ(Positions(s, s.StackCards), e.stack);
  std::map<std::string, std::vector<int>> hands;
  for (const auto& [id, hand] : s.CardsByPlayerID) hands[id] = Positions(s, hand);
  EXPECT_EQ(hands, e.hands);
  EXPECT_EQ(Positions(s, *s.CurrentPlayersHand), e.current);
  EXPECT_EQ(s.TopBoardCard, e.board.empty() ? nullptr : &s.Cards[static_cast<std::size_t>(e.board.back())]);
}

class DerivedPilesTest : public ::testing::Test {
protected:
  game_test::Registries _registries;
};

TEST_F(DerivedPilesTest, MatchAPlainRebuildThroughSeededChanges) {
  std::mt19937 random(11);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int game = 0; game < 60; ++game) {
    auto state = game_test::RandomState(random);
    MavoGameData& s = *state;
    auto newID = [&] { return std::string(pick(0, 1) ? "AI_" : "PL_") + std::to_string(pick(0, 6)); };
    for (int step = 0; step < 150; ++step) {
      const int change = pick(0, 13);
      const std::size_t cards = s.Cards.size();
      auto anyCard = [&]() -> Card& { return s.Cards[static_cast<std::size_t>(pick(0, static_cast<int>(cards) - 1))]; };
      auto anyClient = [&]() -> BaseGameClient& {
        return *s.Clients[static_cast<std::size_t>(pick(0, static_cast<int>(s.Clients.size()) - 1))];
      };
      switch (change) {
        case 0: {  // a card into a hand of a player (or of nobody)
          Card& card = anyCard();
          card.Location = Location::Player;
          card.OwnerPlayerID = s.Clients.empty() || pick(0, 5) == 0 ? newID() : anyClient().IDKey();
          break;
        }
        case 1: {  // a card onto the board on top, as a placement does
          Card& card = anyCard();
          card.Location = Location::Board;
          card.PositionInSeq = static_cast<std::int32_t>(s.BoardCards.size());
          break;
        }
        case 2: anyCard().Location = Location::Stack; break;
        case 3: anyCard().PositionInSeq = pick(-3, 60); break;  // repeated and negative positions
        case 4: anyCard().PositionInSeq = pick(0, 1) ? 2000000000 : -2000000000; break;  // far apart
        case 5: {  // the board numbered 0..n-1 again, as the deal and the refill leave it
          std::int32_t next = 0;
          for (Card* card : s.BoardCards) card->PositionInSeq = next++;
          std::shuffle(s.Cards.begin(), s.Cards.end(), random);  // ...in another deck order
          break;
        }
        case 6:
          if (!s.Clients.empty()) anyClient().ID = newID();  // duplicates happen
          break;
        case 7:
          if (!s.Clients.empty()) anyClient().Seat = pick(-1, 4);
          break;
        case 8: {
          auto client = std::make_unique<MavoGameClient>();
          client->ID = newID();
          client->Seat = pick(0, 3);
          s.Clients.push_back(std::move(client));
          break;
        }
        case 9:
          if (!s.Clients.empty()) s.Clients.erase(s.Clients.begin() + pick(0, static_cast<int>(s.Clients.size()) - 1));
          break;
        case 10: s.CurrentSeat = pick(-1, 4); break;
        case 11:  // the indexes changed from outside between two rebuilds
          if (!s.ClientsByIDs.empty()) {
            if (pick(0, 1)) s.ClientsByIDs.erase(s.ClientsByIDs.begin());
            else s.ClientsByIDs.begin()->second = nullptr;
          }
          if (!s.ClientsBySeats.empty() && pick(0, 1)) s.ClientsBySeats.begin()->second = nullptr;
          break;
        case 12:
          if (pick(0, 1)) s.CardsByPlayerID["stray"].push_back(&anyCard());
          else if (!s.CardsByPlayerID.empty()) s.CardsByPlayerID.erase(s.CardsByPlayerID.begin());
          break;
        default: break;  // nothing changed: the rebuild must give the same again
      }
      const Expected expected = Rebuild(s, s.CardsByCardIDs.size());
      s.FinalizeAction();
      ASSERT_NO_FATAL_FAILURE(ExpectRebuilt(s, expected)) << "game " << game << " step " << step << " change " << change;
      if (HasFailure()) return;
    }
  }
}

TEST_F(DerivedPilesTest, ManyPlayersTakeTheGeneralPaths) {
  // Beyond 16 clients (only a peer's state holds that many) the indexes are rebuilt and hands looked up.
  std::mt19937 random(5);
  auto state = game_test::RandomState(random);
  MavoGameData& s = *state;
  s.Clients.clear();
  for (int k = 0; k < 40; ++k) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "PL_" + std::to_string(k % 30);  // with duplicates
    client->Seat = k % 7;
    s.Clients.push_back(std::move(client));
  }
  for (int round = 0; round < 3; ++round) {
    for (Card& card : s.Cards) {
      card.Location = static_cast<Location>(std::uniform_int_distribution<int>(0, 2)(random));
      card.OwnerPlayerID = "PL_" + std::to_string(std::uniform_int_distribution<int>(0, 35)(random));
    }
    s.CurrentSeat = round;
    const Expected expected = Rebuild(s, s.CardsByCardIDs.size());
    s.FinalizeAction();
    ASSERT_NO_FATAL_FAILURE(ExpectRebuilt(s, expected)) << "round " << round;
  }
}

}  // namespace
