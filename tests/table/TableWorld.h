#pragma once
// One headless table: the engine on a manual clock, the stage, the table scene and camera, the 3D view
// built by the scene builder, and a driver for touches. States come from the real deal and rules engine;
// Show() hands a state to the view as the player client does, with the real comparison flags.
#include <memory>
#include <string>
#include <vector>

#include "core/MavoGameSettings.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Stage.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/ISoundPlayer.h"
#include "table/view3d/HeadlessTableDriver.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/TableSceneBuilder.h"
#include "../game/GameTestSupport.h"

namespace table_test {

// Every sound asked for, as "Deal", "Mavo LastCard", with the game time.
class RecordingSounds : public ISoundPlayer {
public:
  std::vector<std::string> Played;
  std::vector<double> Times;
  const platform::Clock* Clock = nullptr;
  void PlayNamedSound(SoundName sound) override;
  void PlayNamedSound(MavoSoundName sound) override;
  int Count(const std::string& name) const;
};

// Seats "p0".."p(n-1)" at seats 0..n-1, dealt by the real deal with a seeded shuffle: Ongoing, turn -1.
std::shared_ptr<MavoGameData> DealtTable(int players, std::uint64_t seed = 3);
// The state one turn on: turn number 0 (the deal's flags as the host leaves them).
std::shared_ptr<MavoGameData> FirstTurn(const MavoGameData& dealt);
std::shared_ptr<MavoGameData> Copy(const MavoGameData& state);
// The current player's move applied by the rules engine to a copy; none when the rules refuse it.
std::shared_ptr<MavoGameData> Apply(const MavoGameData& state, const MavoMovesData& move);
MavoMovesData PlayCard(int seat, int cardID);
MavoMovesData Take(int seat);
MavoMovesData Pass(int seat);
// A card of the hand the rules accept now, or -1.
int PlayableCard(const MavoGameData& state, const std::string& playerID);
// A card of the hand the rules refuse now, or -1.
int RefusedCard(const MavoGameData& state, const std::string& playerID);

class TableWorld {
public:
  // textures: the renderer's card textures when the table is drawn; none: numbered ones.
  explicit TableWorld(std::string me = "p0", const platform::render::CardTextures* textures = nullptr);
  ~TableWorld();

  // As the player client does: the comparison of previous (none: the first state) and current, the 3D
  // view's SetGameScreen when the board is new, SetLastKnownGameData, then the layout routine.
  std::shared_ptr<MavoGameDataComparer> Show(const std::shared_ptr<MavoGameData>& current);
  // The deal as the player client sees it: the waiting table, then the dealt one.
  void ShowDeal(const std::shared_ptr<MavoGameData>& dealt);
  // The same with flags set by the test.
  void ShowWith(const std::shared_ptr<MavoGameData>& current, const MavoGameDataComparer& comparer);
  void Step(double seconds = HeadlessTableDriver::kFrame) { Driver->Step(seconds); }
  void StepFor(double seconds);
  double Now() { return Runner.GetEngine().GetClock().Time(); }

  CardVisualContainer& Cont(int cardID) const;
  platform::scene3d::Object3D& Object(int cardID) const;
  std::vector<BaseMovesData::MoveType> MoveKinds() const;

  std::string Me;
  platform::scene3d::Scene3D Scene;  // declared before the runner: it outlives the view
  platform::toolkit::Stage Stage;
  platform::scene3d::OrthoCamera Camera;
  RecordingSounds Sounds;
  platform::SeededRandom Random{5};
  platform::HeadlessRunner Runner;
  MavoGameSettings* Settings = nullptr;
  TableSceneParts Parts;
  MavoGameView3D* View = nullptr;
  std::unique_ptr<HeadlessTableDriver> Driver;
  std::vector<MavoMovesData> Moves;  // every EMoveMade
  std::shared_ptr<MavoGameData> Shown;  // the last state handed to the view

private:
  EventSubscription _moves;
};

}  // namespace table_test
