#pragma once
// Shared pieces of the rules tests: the registries as the start-up sets them, card ids by face, tables
// built by hand, moves, and the whole-state checks (both serialised forms, card places, derived piles).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/IRoomClock.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "game/MavoMovesData.h"
#include "core/MavoGameSettings.h"

namespace rules_test {

// Colours and the faces of the Regular deck: id = copy * 52 + colour * 13 + number index.
enum Colour : int { B = 0, G = 1, R = 2, Y = 3 };
int Num(int colour, int face, int copy = 0);  // faces 1 and 3 to 9
int TwoPlus(int colour, int copy = 0);
int PlusCard(int colour, int copy = 0);
int StopCard(int colour, int copy = 0);
int Direction(int colour, int copy = 0);
int MavoCard(int colour, int copy = 0);
int SwitchColor(int k = 0);  // 0 to 3
int SuperMavo(int k = 0);    // 0 to 1
int King(int k = 0);         // 0 to 1

// Installs the class factory, the rules registry and the game's settings for the caller's lifetime.
class Registries {
public:
  Registries();
  ~Registries();
  MavoGameSettings Settings;  // the game's values, published as BaseGameSettings::Instance
  MavoGlobalClassFactory Factory;
  MavoGameRulesProxy Rules;

private:
  BaseGameSettings* _previousSettings = nullptr;
};

class ManualClock : public IRoomClock {
public:
  double Now = 1000;
  double GetServerTimeSec(bool) const override { return Now; }
};

// A table built by hand. Clients "P0".."Pn-1" sit at seats 0..n-1 (unless seats says otherwise). Cards not
// named lie on the stack: first the stackTop cards (drawn first, in this order), then the rest by id.
struct TableSpec {
  int players = 2;
  std::vector<int> seats;                // per client; empty: 0, 1, 2, ...
  std::vector<std::vector<int>> hands;   // per client
  std::vector<int> board;                // bottom to top
  std::vector<int> stackTop;
  int currentSeat = 0;
  int turn = 5;
  int lastCardTurn = 4;
  int color = -2;  // -2: the top card's colour
  int chain = 0;
  bool activeMavo = false;
  bool mustPlay = true;
  bool mustSelect = false;
  bool addition = false;
  BaseGameData::TurnOrderType order = BaseGameData::TurnOrderType::CW;
  BaseGameData::GamePlayersType type = BaseGameData::GamePlayersType::Multiplayer;
  BaseGameData::GameState state = BaseGameData::GameState::Ongoing;
  int roundLimit = 3;
};
std::unique_ptr<MavoGameData> MakeTable(const TableSpec& spec);

// Every stack card not named goes to the hand of the last client, so that the stack holds exactly these.
void OnlyOnStack(MavoGameData& state, const std::vector<int>& keep);

MavoMovesData Play(int seat, int cardId);
MavoMovesData ChooseColor(int seat, int colour);
MavoMovesData Take(int seat);
MavoMovesData Pass(int seat);
MavoMovesData OfKind(BaseMovesData::MoveType kind, int seat, int cardId = -1, int colour = -1);

// Card ids of a hand (sorted by position), of the board (bottom to top) and of the stack (by position).
std::vector<int> HandIds(const MavoGameData& state, const std::string& id);
std::vector<int> BoardIds(const MavoGameData& state);
std::vector<int> StackIdsByPosition(const MavoGameData& state);
const MavoGameClient& Client(const MavoGameData& state, const std::string& id);

// Both serialised forms of the state, as one text (dictionary entries sorted by key).
std::string BothForms(const MavoGameData& state);
// Every field that either serialised form carries, packed: equal fingerprints mean equal forms. Cheap
// enough to take around every move of the simulations.
std::string Fingerprint(const MavoGameData& state);
// Empty when the state survives both forms unchanged, else what differs.
std::string RoundTripProblems(const MavoGameData& state);
// Empty when every card of the deck lies in exactly one place (ids complete, holders listed, the piles
// adding up) and the derived piles are what FinalizeAction builds; else the problems.
std::string InvariantProblems(const MavoGameData& state);

}  // namespace rules_test
