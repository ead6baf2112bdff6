#include "game/MavoGameData.h"

#include <algorithm>
#include <exception>

#include "game/DictionaryText.h"
#include "game/GameDataError.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoPreGameData.h"
#include "game/SerializerHelper.h"
#include "game/ShortText.h"
#include "platform/base/Log.h"

using S = SerializerHelper;
using Keys = MavoPreGameData;

namespace {

constexpr std::string_view CARD_GROUP_PREFIX = "r";

// Past this many hands a linear search for a card's owner costs more than the map's.
constexpr std::size_t kMaxHandsSearched = 16;
// Room for a dealt hand and some draws.
constexpr std::size_t kHandCapacity = 16;

void CheckCardIDs(const std::vector<Card>& cards, const MavoRulesSet& rules) {
  for (const Card& card : cards)
    if (card.CardID < 0 || card.CardID >= rules.TOTAL_CARDS())
      throw GameDataError(dictionary_text::Concat("card id ", card.CardID, " is outside the deck of ", rules.TOTAL_CARDS()));
}

}  // namespace

Card* MavoGameData::CardByID(std::int32_t id) const {
  if (id < 0 || id >= static_cast<std::int32_t>(CardsByCardIDs.size())) return nullptr;
  return CardsByCardIDs[static_cast<std::size_t>(id)];
}

MavoGameClient* MavoGameData::ClientByIndex(std::size_t index) const {
  return index < Clients.size() ? static_cast<MavoGameClient*>(Clients[index].get()) : nullptr;
}

MavoGameClient* MavoGameData::ClientBySeat(std::int32_t seat) const {
  auto entry = ClientsBySeats.find(seat);
  return entry == ClientsBySeats.end() ? nullptr : static_cast<MavoGameClient*>(entry->second);
}

MavoGameClient* MavoGameData::ClientByID(const std::string& id) const {
  auto entry = ClientsByIDs.find(id);
  return entry == ClientsByIDs.end() ? nullptr : static_cast<MavoGameClient*>(entry->second);
}

void MavoGameData::SyncHandsWithClients() {
  // The hands are the clients' ids. They are kept (and emptied) rather than rebuilt so that a steady game
  // allocates nothing here; both maps are ordered, so a walk side by side shows whether the ids changed.
  bool same = CardsByPlayerID.size() == ClientsByIDs.size();
  auto client = ClientsByIDs.begin();
  for (auto hand = CardsByPlayerID.begin(); same && hand != CardsByPlayerID.end(); ++hand, ++client)
    same = SameShortText(hand->first, client->first);
  if (!same) {
    for (auto entry = CardsByPlayerID.begin(); entry != CardsByPlayerID.end();) {
      if (ClientsByIDs.count(entry->first) == 0) entry = CardsByPlayerID.erase(entry);
      else ++entry;
    }
    for (const auto& client : Clients) {
      auto [entry, added] = CardsByPlayerID.try_emplace(client->IDKey());
      if (added) entry->second.reserve(kHandCapacity);  // a fresh state: no growing a hand card by card
    }
  }
  _handSlots.clear();
  for (auto& [id, hand] : CardsByPlayerID) {
    hand.clear();
    _handSlots.push_back({&id, &hand});
  }
}

std::vector<Card*>* MavoGameData::HandSlotOf(const std::string& ownerID, std::uint8_t& hint) {
  if (hint < _handSlots.size() && SameShortText(*_handSlots[hint].ID, ownerID)) return _handSlots[hint].Hand;
  if (_handSlots.size() > kMaxHandsSearched) {
    auto entry = CardsByPlayerID.find(ownerID);
    return entry == CardsByPlayerID.end() ? nullptr : &entry->second;
  }
  for (std::size_t k = 0; k < _handSlots.size(); ++k) {
    if (SameShortText(*_handSlots[k].ID, ownerID)) {
      hint = static_cast<std::uint8_t>(k);
      return _handSlots[k].Hand;
    }
  }
  return nullptr;
}

void MavoGameData::SortBoardByPosition() {
  const std::size_t n = BoardCards.size();
  if (n < 2) return;
  // On a real table the positions are 0 to n-1, once each: every card then goes straight to its place,
  // which is also the order of a stable sort.
  _boardScratch.assign(n, nullptr);
  bool placed = true;
  for (Card* card : BoardCards) {
    const auto position = static_cast<std::size_t>(static_cast<std::uint32_t>(card->PositionInSeq));
    if (position >= n || _boardScratch[position]) {
      placed = false;
      break;
    }
    _boardScratch[position] = card;
  }
  if (placed) {
    BoardCards.swap(_boardScratch);
    return;
  }
  // Otherwise a counting sort over the span of the positions (stable, and without allocation once the
  // buffers have grown); a span far wider than the board (a peer's state) takes the library's stable sort.
  std::int64_t low = BoardCards.front()->PositionInSeq, high = low;
  for (const Card* card : BoardCards) {
    low = std::min<std::int64_t>(low, card->PositionInSeq);
    high = std::max<std::int64_t>(high, card->PositionInSeq);
  }
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  if (span > 4 * n + 64) {
    std::stable_sort(BoardCards.begin(), BoardCards.end(),
                     [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
    return;
  }
  _boardStarts.assign(static_cast<std::size_t>(span) + 1, 0);
  for (const Card* card : BoardCards) ++_boardStarts[static_cast<std::size_t>(card->PositionInSeq - low) + 1];
  for (std::size_t k = 1; k < _boardStarts.size(); ++k) _boardStarts[k] += _boardStarts[k - 1];
  for (Card* card : BoardCards) _boardScratch[_boardStarts[static_cast<std::size_t>(card->PositionInSeq - low)]++] = card;
  BoardCards.swap(_boardScratch);
}

void MavoGameData::FinalizeActionLocal() {
  CardsByCardIDs.assign(CardsByCardIDs.size(), nullptr);
  _noHand.clear();
  SyncHandsWithClients();

  // The piles are filled through plain pointers into buffers big enough for the whole deck, then cut.
  // Everything the loop reads is held in locals: the stores of card pointers could otherwise alias the
  // vectors' own pointers and force a reload of each of them for every card.
  const std::size_t count = Cards.size();
  BoardCards.resize(count);
  StackCards.resize(count);
  _ownerHints.resize(count, 0);
  CardsByCardIDs.reserve(count);  // a fresh state grows the index as the ids come: once, not in steps
  Card* const cards = Cards.data();
  Card** board = BoardCards.data();
  Card** stack = StackCards.data();
  Card** byID = CardsByCardIDs.data();
  std::size_t ids = CardsByCardIDs.size();
  // Each card remembers the hand it lay in last time: between two calls few cards change hands.
  std::uint8_t* const hints = _ownerHints.data();
  const HandSlot* const slots = _handSlots.data();
  const std::size_t slotCount = _handSlots.size();
  for (std::size_t k = 0; k < count; ++k) {
    Card& card = cards[k];
    if (card.CardID >= 0) {
      const auto id = static_cast<std::size_t>(card.CardID);
      if (id >= ids) {
        CardsByCardIDs.resize(id + 1, nullptr);
        byID = CardsByCardIDs.data();
        ids = CardsByCardIDs.size();
      }
      byID[id] = &card;
    }
    switch (card.Location) {
      case Card::CardLocation::Board: *board++ = &card; break;
      case Card::CardLocation::Stack: *stack++ = &card; break;
      case Card::CardLocation::Player: {
        std::uint8_t& hint = hints[k];
        std::vector<Card*>* hand = hint < slotCount && SameShortText(*slots[hint].ID, card.OwnerPlayerID)
                                       ? slots[hint].Hand
                                       : HandSlotOf(card.OwnerPlayerID, hint);
        if (hand) hand->push_back(&card);
        break;
      }
    }
  }
  BoardCards.resize(static_cast<std::size_t>(board - BoardCards.data()));
  StackCards.resize(static_cast<std::size_t>(stack - StackCards.data()));

  CurrentPlayersHand = &_noHand;
  if (BaseGameClient* current = CurrentSeatClient()) {
    std::uint8_t hint = 0;
    if (std::vector<Card*>* hand = HandSlotOf(current->IDKey(), hint)) CurrentPlayersHand = hand;
  }

  SortBoardByPosition();
  TopBoardCard = BoardCards.empty() ? nullptr : BoardCards.back();
}

void MavoGameData::SerializeLocal(SerializedDictionary& dictionary) const {
  for (std::size_t k = 0; k < Cards.size(); ++k) {
    S::GroupPrefix group(CARD_GROUP_PREFIX, static_cast<int>(k));
    Cards[k].Serialize(dictionary);
  }
  S::SerializeProperty(dictionary, Keys::SCORE_LIMIT_INDEX_KEY, ScoreLimitIndex);
  S::SerializeProperty(dictionary, Keys::ACTIVE_COLOR_KEY, CurrentColor);
  S::SerializeProperty(dictionary, Keys::LAST_CARD_TURN_KEY, LastCardPlacedTurn);
  S::SerializeProperty(dictionary, Keys::TWO_PLUS_SEQ_LEN_KEY, TwoPlusCurrentSeqLen);
  S::SerializeProperty(dictionary, Keys::ACTIVE_MAVO_KEY, ActiveMavo);
  S::SerializeProperty(dictionary, Keys::MUST_PLAY_CARD_KEY, MustPlayCard);
  S::SerializeProperty(dictionary, Keys::MUST_SELECT_COLOR_KEY, MustSelectColorToEndTurn);
  S::SerializeProperty(dictionary, Keys::CARD_ADDITION_KEY, CardAdditionAvalible);
}

bool MavoGameData::DeserializeLocal(const SerializedDictionary& dictionary) {
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(RulesPresetIndex);
  std::vector<Card> cards;
  cards.reserve(static_cast<std::size_t>(rules.TOTAL_CARDS()));
  while (true) {
    Card card;
    S::GroupPrefix group(CARD_GROUP_PREFIX, static_cast<int>(cards.size()));
    if (!card.Deserialize(dictionary)) break;
    if (card.CardID < 0 || card.CardID >= rules.TOTAL_CARDS())
      throw GameDataError(dictionary_text::Concat("card group ", S::CurrentPrefix(), ": card id ", card.CardID,
                                                  " is outside the deck of ", rules.TOTAL_CARDS()));
    card.SetID(card.CardID, rules);
    cards.push_back(std::move(card));
  }
  Cards = std::move(cards);
  ScoreLimitIndex = S::GetValueByKey<std::int32_t>(dictionary, Keys::SCORE_LIMIT_INDEX_KEY, 2);
  CurrentColor = S::GetValueByKey<std::int32_t>(dictionary, Keys::ACTIVE_COLOR_KEY, -1);
  LastCardPlacedTurn = S::GetValueByKey<std::int32_t>(dictionary, Keys::LAST_CARD_TURN_KEY, -10);
  TwoPlusCurrentSeqLen = S::GetValueByKey<std::int32_t>(dictionary, Keys::TWO_PLUS_SEQ_LEN_KEY, 0);
  ActiveMavo = S::GetValueByKey(dictionary, Keys::ACTIVE_MAVO_KEY, false);
  MustPlayCard = S::GetValueByKey(dictionary, Keys::MUST_PLAY_CARD_KEY, false);
  MustSelectColorToEndTurn = S::GetValueByKey(dictionary, Keys::MUST_SELECT_COLOR_KEY, false);
  CardAdditionAvalible = S::GetValueByKey(dictionary, Keys::CARD_ADDITION_KEY, false);
  return true;
}

std::unique_ptr<BaseGameData> MavoGameData::CloneLocal(std::unique_ptr<BaseGameData> copy) const {
  if (auto* mavo = dynamic_cast<MavoGameData*>(copy.get())) {
    mavo->Cards = Cards;
    mavo->ScoreLimitIndex = ScoreLimitIndex;
    mavo->CurrentColor = CurrentColor;
    mavo->LastCardPlacedTurn = LastCardPlacedTurn;
    mavo->TwoPlusCurrentSeqLen = TwoPlusCurrentSeqLen;
    mavo->ActiveMavo = ActiveMavo;
    mavo->MustPlayCard = MustPlayCard;
    mavo->MustSelectColorToEndTurn = MustSelectColorToEndTurn;
    mavo->CardAdditionAvalible = CardAdditionAvalible;
  }
  return copy;
}

std::vector<std::string> MavoGameData::SerializeToStr() const {
  std::vector<std::string> texts;
  texts.reserve(Clients.size() + 1);
  texts.push_back(platform::ToJsonText(*this, 1024 + 192 * Cards.size()));
  for (const auto& client : Clients) texts.push_back(client->SerializeToStr().front());
  return texts;
}

void MavoGameData::ForgetDerived() {
  ClientsByIDs.clear();
  ClientsBySeats.clear();
  CardsByCardIDs.clear();
  BoardCards.clear();
  StackCards.clear();
  CardsByPlayerID.clear();
  TopBoardCard = nullptr;
  _noHand.clear();
  _handSlots.clear();
  CurrentPlayersHand = &_noHand;
}

void MavoGameData::ReadStateText(const std::string& text) {
  // Cards from a text are taken only when every id fits the deck: a bad id from a peer must never reach
  // code that indexes by card id.
  std::vector<Card> previousCards = Cards;
  std::int32_t previousPreset = RulesPresetIndex;
  std::string failure;
  try {
    platform::OverwriteFromJsonText(text, *this);
  } catch (const platform::JsonReadError& error) {
    failure = error.what();
  }
  try {
    CheckCardIDs(Cards, MavoGameRulesProxy::RulesOf(RulesPresetIndex));
  } catch (const GameDataError& error) {
    Cards = std::move(previousCards);
    RulesPresetIndex = previousPreset;
    if (failure.empty()) failure = error.what();
  }
  if (!failure.empty()) throw GameDataError(failure);
}

void MavoGameData::DeserializeFromStr(const std::vector<std::string>& texts) {
  try {
    if (texts.empty()) throw GameDataError("no game state text");
    ReadStateText(texts[0]);
    ForgetDerived();
    Clients.clear();
    for (std::size_t i = 1; i < texts.size(); ++i) {
      auto client = std::make_unique<MavoGameClient>();
      client->DeserializeFromStr({texts[i]});
      Clients.push_back(std::move(client));
    }
  } catch (const std::exception& error) {
    platform::Log::Error("error DeserializeFromStr gamedata: ", error.what());
  }
}
