#include "game/MavoGameData.h"

#include <algorithm>
#include <exception>

#include "game/DictionaryText.h"
#include "game/GameDataError.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoPreGameData.h"
#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

using S = SerializerHelper;
using Keys = MavoPreGameData;

namespace {

constexpr std::string_view CARD_GROUP_PREFIX = "r";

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

void MavoGameData::FinalizeActionLocal() {
  // Hands are kept (and emptied) rather than rebuilt so that a steady game allocates nothing here.
  CardsByCardIDs.assign(CardsByCardIDs.size(), nullptr);
  BoardCards.clear();
  StackCards.clear();
  _noHand.clear();
  for (auto entry = CardsByPlayerID.begin(); entry != CardsByPlayerID.end();) {
    if (ClientsByIDs.count(entry->first) == 0) {
      entry = CardsByPlayerID.erase(entry);
    } else {
      entry->second.clear();
      ++entry;
    }
  }
  for (const auto& client : Clients) CardsByPlayerID[client->ID];

  for (Card& card : Cards) {
    if (card.CardID >= 0) {
      if (static_cast<std::size_t>(card.CardID) >= CardsByCardIDs.size())
        CardsByCardIDs.resize(static_cast<std::size_t>(card.CardID) + 1, nullptr);
      CardsByCardIDs[static_cast<std::size_t>(card.CardID)] = &card;
    }
    switch (card.Location) {
      case Card::CardLocation::Board: BoardCards.push_back(&card); break;
      case Card::CardLocation::Stack: StackCards.push_back(&card); break;
      case Card::CardLocation::Player: {
        auto hand = CardsByPlayerID.find(card.OwnerPlayerID);
        if (hand != CardsByPlayerID.end()) hand->second.push_back(&card);
        break;
      }
    }
  }

  CurrentPlayersHand = &_noHand;
  if (BaseGameClient* current = CurrentSeatClient()) {
    auto hand = CardsByPlayerID.find(current->ID);
    if (hand != CardsByPlayerID.end()) CurrentPlayersHand = &hand->second;
  }

  std::stable_sort(BoardCards.begin(), BoardCards.end(),
                   [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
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
