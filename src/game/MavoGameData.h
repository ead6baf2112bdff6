#pragma once
// The state of a table of the card game: the generic state plus the deck and the turn flags.
//
// The state owns its cards. The derived piles (CardsByCardIDs, BoardCards, StackCards, CardsByPlayerID,
// TopBoardCard, CurrentPlayersHand) point into Cards and are snapshots: FinalizeAction rebuilds them, and
// nothing else does. Change cards only through Location, OwnerPlayerID, PositionInSeq and MoveType, then
// call FinalizeAction; replacing or growing Cards invalidates the piles until then.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/BaseGameData.h"
#include "game/Card.h"
#include "game/MavoGameClient.h"
#include "game/RecordEnums.h"

class MavoGameData : public BaseGameData {
public:
  enum class GameRulesPresetTypes : std::int32_t { Regular = 0 };

  // Public fields (both serialised forms), after the generic ones.
  std::int32_t ScoreLimitIndex = 0;
  std::vector<Card> Cards;  // the whole deck, in dealt order
  std::int32_t CurrentColor = 0;  // the colour the next card must match, -1 any
  std::int32_t LastCardPlacedTurn = -1;
  std::int32_t TwoPlusCurrentSeqLen = 0;
  bool ActiveMavo = false;
  bool MustPlayCard = true;
  bool MustSelectColorToEndTurn = false;
  bool CardAdditionAvalible = false;

  // Derived (FinalizeAction).
  std::vector<Card*> CardsByCardIDs;  // indexed by card id; null where no card has the id
  std::vector<Card*> BoardCards;      // rising PositionInSeq; the last is the top card
  std::vector<Card*> StackCards;      // in Cards order
  std::map<std::string, std::vector<Card*>> CardsByPlayerID;  // one hand per client, in Cards order
  Card* TopBoardCard = nullptr;
  std::vector<Card*>* CurrentPlayersHand;  // the hand of the client at CurrentSeat; never null

  MavoGameData() : CurrentPlayersHand(&_noHand) {}

  Card* CardByID(std::int32_t id) const;  // null when no card has the id
  MavoGameClient* ClientByIndex(std::size_t index) const;  // null past the end
  MavoGameClient* ClientBySeat(std::int32_t seat) const;
  MavoGameClient* ClientByID(const std::string& id) const;
  GameRulesPresetTypes GameRulesPreset() const { return static_cast<GameRulesPresetTypes>(RulesPresetIndex); }
  void SetGameRulesPreset(GameRulesPresetTypes preset) { RulesPresetIndex = static_cast<std::int32_t>(preset); }

  // Texts[0]: the state; then one text per client in list order.
  std::vector<std::string> SerializeToStr() const override;
  // Overwrites the state from texts[0] and replaces Clients with one new client per further text. A
  // failure is logged ("error DeserializeFromStr gamedata: ...") and stops the read; what was read stays,
  // except that cards whose ids do not fit the rules preset are never taken. Derived data is emptied, not
  // rebuilt: call FinalizeAction afterwards.
  void DeserializeFromStr(const std::vector<std::string>& texts) override;

  static constexpr auto JsonFields() {
    using G = MavoGameData;
    using platform::JsonField;
    return std::tuple_cat(
        BaseGameData::JsonFields(),
        std::make_tuple(JsonField("ScoreLimitIndex", &G::ScoreLimitIndex), JsonField("Cards", &G::Cards),
                        JsonField("CurrentColor", &G::CurrentColor), JsonField("LastCardPlacedTurn", &G::LastCardPlacedTurn),
                        JsonField("TwoPlusCurrentSeqLen", &G::TwoPlusCurrentSeqLen), JsonField("ActiveMavo", &G::ActiveMavo),
                        JsonField("MustPlayCard", &G::MustPlayCard),
                        JsonField("MustSelectColorToEndTurn", &G::MustSelectColorToEndTurn),
                        JsonField("CardAdditionAvalible", &G::CardAdditionAvalible)));
  }

protected:
  void FinalizeActionLocal() override;
  void SerializeLocal(SerializedDictionary& dictionary) const override;
  // Card groups "r.[0]", "r.[1]", ... up to the first without "c"; faces rebuilt from the ids with the
  // preset of RulesPresetIndex. GameDataError for a malformed group, an id outside the deck or an
  // unregistered preset; Cards is then left as it was.
  bool DeserializeLocal(const SerializedDictionary& dictionary) override;
  std::unique_ptr<BaseGameData> CloneLocal(std::unique_ptr<BaseGameData> copy) const override;
  std::size_t EstimatedLocalKeys() const override { return 3 * Cards.size() + 8; }

private:
  void ReadStateText(const std::string& text);
  void ForgetDerived();  // empties the derived data, so that nothing points at replaced clients or cards

  void SyncHandsWithClients();  // one empty hand per client id, and _handSlots over them
  // The hand of ownerID, tried first at slot hint (updated); null when no client has the id.
  std::vector<Card*>* HandSlotOf(const std::string& ownerID, std::uint8_t& hint);
  void SortBoardByPosition();  // stable, by PositionInSeq

  struct HandSlot {
    const std::string* ID;
    std::vector<Card*>* Hand;
  };
  std::vector<Card*> _noHand;  // what CurrentPlayersHand shows when the current seat has no hand
  std::vector<HandSlot> _handSlots;  // the entries of CardsByPlayerID, during FinalizeAction
  std::vector<std::uint8_t> _ownerHints;   // per card, the slot of its hand at the last rebuild
  std::vector<Card*> _boardScratch;        // buffers of the board sort, kept for their capacity
  std::vector<std::uint32_t> _boardStarts;
};

template <> struct EnumNames<MavoGameData::GameRulesPresetTypes> {
  using E = MavoGameData::GameRulesPresetTypes;
  static constexpr EnumMember<E> Members[] = {{E::Regular, "Regular"}};
};
