/*
 * Makes the game states that table tests use and runs the headless table that shows them.
 * DealtTable deals a seeded game, FirstTurn moves it to turn 0 and Apply plays a move; the last
 * two work on copies, so a state already shown is not changed behind the view. TableWorld builds
 * the scene, activates the view and records the moves it raises. Show compares a state with the
 * last one shown and passes the flags to ShowWith, which starts the layout routine; time then
 * advances only by steps. A world sets global instances, so only one may live at a time.
 */
#include "TableWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/GameSettingsDefaults.h"
#include "game/MavoGameClient.h"
#include "game/MavoHostRules.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoRulesSet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "table/SeatNumberConverter.h"
#include "table/tween/PeltoTweener.h"

namespace table_test {

namespace {
// The class factory and the rules registry, as the start-up installs them, for the whole test program.
class RegistriesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { _registries = std::make_unique<game_test::Registries>(); }
  void TearDown() override { _registries.reset(); }

private:
  std::unique_ptr<game_test::Registries> _registries;
};
// Registers while static objects are initialised, before the tests run. The framework takes
// ownership of the environment, hence the bare new; the variable exists only to make the call
// happen.
const auto* const kRegistries = ::testing::AddGlobalTestEnvironment(new RegistriesEnvironment);
}  // namespace

// The names must stay in the order of the enumerators. A value past the end is still recorded, by
// number: index 6 becomes "Sound 6".
void RecordingSounds::PlayNamedSound(SoundName sound) {
  static const char* names[] = {"EndTurnV", "InvalidMove", "TakeTile", "SwitchTurnPlayer", "SwitchTurnEnemy", "Deal"};
  const auto index = static_cast<std::size_t>(sound);
  Played.push_back(index < std::size(names) ? names[index] : "Sound " + std::to_string(index));
  // Times grows in step with Played, so the same index gives a sound and its time; without a clock
  // the time is 0.
  Times.push_back(Clock ? Clock->Time() : 0);
}

// The value indexes the array directly, so the array needs an entry, in order, for each value
// passed. The prefix keeps these names apart from those of the other overload: index 6 is recorded
// as "Mavo LastCard".
void RecordingSounds::PlayNamedSound(MavoSoundName sound) {
  static const char* names[] = {"SwitchDirection", "SkipTurn", "SwitchColor", "TwoPlusActivated", "TwoCardsTaken",
                                "EndTurn", "LastCard", "PlayerTurn", "TournamentWin", "TournamentLose",
                                "TournamentHighScore", "ScoreBubblesToCenter", "ScoreBubblesToUser", "PointsToProfileStrip"};
  Played.push_back(std::string("Mavo ") + names[static_cast<int>(sound)]);
  Times.push_back(Clock ? Clock->Time() : 0);
}

int RecordingSounds::Count(const std::string& name) const {
  return static_cast<int>(std::count(Played.begin(), Played.end(), name));
}

std::shared_ptr<MavoGameData> DealtTable(int players, std::uint64_t seed) {
  auto table = std::make_shared<MavoGameData>();
  table->State = BaseGameData::GameState::Ongoing;
  table->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  table->CurrentTurnNum = -1;
  table->TargetPlayersNum = players;
  table->MasterID = "p0";
  for (int i = 0; i < players; ++i) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "p" + std::to_string(i);
    client->PlayersName = "Player " + std::to_string(i);
    client->Seat = i;
    table->Clients.push_back(std::move(client));
  }
  table->FinalizeAction();
  // The same seed and number of players give the same deal on each run. The manipulator only
  // points to this generator, so it has to stay alive until Deal returns.
  platform::SeededRandom random(seed);
  MavoGameDataManipulator rules;
  rules.RandomSourceRef = &random;
  MavoHostRules::Deal(*table, rules, true);
  // Seat 0 is p0, the default local player of a TableWorld, so the first turn is theirs.
  table->CurrentSeat = 0;
  table->FinalizeAction();
  return table;
}

std::shared_ptr<MavoGameData> Copy(const MavoGameData& state) {
  // Clone gives a pointer to the base type. The cast brings back the real type and would yield
  // null for any other kind of state.
  return std::dynamic_pointer_cast<MavoGameData>(std::shared_ptr<BaseGameData>(state.Clone()));
}

std::shared_ptr<MavoGameData> FirstTurn(const MavoGameData& dealt) {
  std::shared_ptr<MavoGameData> next = Copy(dealt);
  next->CurrentTurnNum = 0;
  return next;
}

// The move is checked and applied on the copy, so a refusal simply discards the copy and leaves
// the caller's state as it was.
std::shared_ptr<MavoGameData> Apply(const MavoGameData& state, const MavoMovesData& move) {
  std::shared_ptr<MavoGameData> next = Copy(state);
  MavoGameDataManipulator rules;
  if (!rules.ValidateAndApplyMove(*next, move, true).IsValid) return nullptr;
  return next;
}

MavoMovesData PlayCard(int seat, int cardID) {
  MavoMovesData move;
  move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
  move.MoveMakingSeat = seat;
  move.TakeCardID = cardID;
  return move;
}

MavoMovesData Take(int seat) {
  MavoMovesData move;
  move.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
  move.MoveMakingSeat = seat;
  return move;
}

MavoMovesData Pass(int seat) {
  MavoMovesData move;
  move.TypeOfMove = BaseMovesData::MoveType::PassMove;
  move.MoveMakingSeat = seat;
  return move;
}

namespace {
// Tries the cards in hand order, each on a fresh copy through Apply, and returns the first whose
// outcome equals accepted. An unknown player, a missing hand or no matching card gives -1.
int FindCard(const MavoGameData& state, const std::string& playerID, bool accepted) {
  const BaseGameClient* client = BaseGameDataComparer::ClientWithID(state, playerID);
  const auto hand = state.CardsByPlayerID.find(playerID);
  if (!client || hand == state.CardsByPlayerID.end()) return -1;
  for (const Card* card : hand->second)
    if ((Apply(state, PlayCard(client->Seat, card->CardID)) != nullptr) == accepted) return card->CardID;
  return -1;
}
}  // namespace

int PlayableCard(const MavoGameData& state, const std::string& playerID) { return FindCard(state, playerID, true); }
int RefusedCard(const MavoGameData& state, const std::string& playerID) { return FindCard(state, playerID, false); }

TableWorld::TableWorld(std::string me, const platform::render::CardTextures* textures) : Me(std::move(me)) {
  Sounds.Clock = &Runner.GetEngine().GetClock();
  ISoundPlayer::Instance = &Sounds;
  Runner.GetScene().Build([&] {
    Settings = &Runner.GetScene().CreateObject("Settings").AddComponent<MavoGameSettings>();
    FillDefaultGameSettings(*Settings);
  });
  // The sound player and the settings are in place before the scene is built and the view
  // activated, so code that asks for the instances from here on finds them.
  BaseGameSettings::Instance = Settings;
  Parts = BuildTableScene(Runner.GetScene(), Stage, Scene, Camera, textures ? *textures : HeadlessCardTextures());
  View = Parts.View;
  View->RandomSourceRef = &Random;
  View->Activate();
  Driver = std::make_unique<HeadlessTableDriver>(*View, Stage, Scene, Runner);
  // Each move is copied, so Moves stays valid after the event. The reference cast throws if the
  // view ever raises a move of another type.
  _moves = View->EMoveMade.Attach([this](const BaseMovesData& move) {
    Moves.push_back(dynamic_cast<const MavoMovesData&>(move));
  });
  Runner.Step();  // components start
}

TableWorld::~TableWorld() {
  // The handler captures this world, so it is detached before the view is torn down. The globals
  // are cleared last, after the step that follows Destroy, so they are still set while the view
  // goes away. The tweener's state is static and would otherwise reach the next world.
  _moves.Reset();
  Runner.GetScene().Destroy(*Parts.ViewObject);
  Runner.Step();
  PeltoTweener::ForgetAll();
  ISoundPlayer::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
}

std::shared_ptr<MavoGameDataComparer> TableWorld::Show(const std::shared_ptr<MavoGameData>& current) {
  auto comparer = std::make_shared<MavoGameDataComparer>();
  comparer->Reset();
  comparer->NoPreviousGameDataExists = Shown == nullptr;
  // For the first state there is nothing to compare with, so it is compared with itself and
  // NoPreviousGameDataExists tells the view that it is new.
  const MavoGameData& previous = Shown ? *Shown : *current;
  BaseGameDataComparer::Context context;
  context.MyID = Me;
  comparer->CompareGameDatas(previous, *current, context);
  MavoGameDataComparer::MavoContext mavo;
  mavo.SeatConverter = &SeatNumberConverter::Port();
  comparer->CompareMavoGameDatas(previous, *current, context, mavo);
  ShowWith(current, *comparer);
  return comparer;
}

void TableWorld::ShowDeal(const std::shared_ptr<MavoGameData>& dealt) {
  // Only State differs between the two tables, so the second comparison sees the game go from
  // waiting to the dealt state with the same cards.
  std::shared_ptr<MavoGameData> waiting = Copy(*dealt);
  waiting->State = BaseGameData::GameState::WaitingForPlayer;
  Show(waiting);
  Show(dealt);
}

void TableWorld::ShowWith(const std::shared_ptr<MavoGameData>& current, const MavoGameDataComparer& comparer) {
  if (comparer.GameBoardShouldBeReset || comparer.NoPreviousGameDataExists || comparer.IsFirstDataOfGameplay)
    View->SetGameScreen(*current, comparer, Me);
  // Taken before Shown is replaced below, and null on the first call. The shared pointer is handed
  // to the routine along with the new state.
  std::shared_ptr<const BaseGameData> before = Shown;
  View->SetLastKnownGameData(current, Me);
  // The routine can run on over later frames while the caller's comparer may be a temporary, so it
  // gets its own clone.
  View->StartRoutine(View->ArrangeFromGameData(before, current, comparer.Clone(), Me));
  Shown = current;
}

// Runs whole frames until the time is reached, so it may overshoot by part of one. The small
// tolerance avoids an extra frame when rounding leaves the clock a hair short of the end.
void TableWorld::StepFor(double seconds) {
  const double end = Now() + seconds;
  while (Now() < end - 1e-9) Step();
}

// Throws instead of returning null, so a test with a wrong ID stops with the card's number in the
// message.
CardVisualContainer& TableWorld::Cont(int cardID) const {
  CardVisualContainer* container = View->CardCont(cardID);
  if (!container) throw std::logic_error("no card object " + std::to_string(cardID));
  return *container;
}

platform::scene3d::Object3D& TableWorld::Object(int cardID) const {
  // A container can be there while its object is gone, so that case gets its own message.
  platform::scene3d::Object3D* object = Cont(cardID).Object();
  if (!object) throw std::logic_error("card object " + std::to_string(cardID) + " is gone");
  return *object;
}

std::vector<BaseMovesData::MoveType> TableWorld::MoveKinds() const {
  std::vector<BaseMovesData::MoveType> kinds;
  for (const MavoMovesData& move : Moves) kinds.push_back(move.TypeOfMove);
  return kinds;
}

}  // namespace table_test
