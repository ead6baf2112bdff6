#pragma once
// The card game's 2D layer in a headless UI scene: four seats, one object per in-game screen, the
// waiting popup with its texts and buttons, the menu, the head-up display, the real popup layer and the
// sound recorder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TableWorld.h"
#include "game/MavoGameData.h"
#include "session/MavoGameDataComparer.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/results/RoundOverPrefabs.h"
#include "table/view2d/MavoGameView2D.h"
#include "ui/popups/PopupPrefabs.h"
#include "../ui/UITestScene.h"

namespace platform::toolkit {
class Label;
class Node;
}  // namespace platform::toolkit
class TranslateText;
class ButtonUtil;

namespace table_test {

struct View2DWorld {
  using Screen = IBaseGameView2D::GameScreenName;

  View2DWorld();
  ~View2DWorld();

  // What a translated label shows.
  static std::string Shown(TranslateText* text);
  static bool Visible(ButtonUtil* button);
  // The state pair as the player client hands it: previous (or none), current, with the comparer.
  void Feed(const MavoGameData* previous, const MavoGameData& current, const std::string& playerID = "p0");

  ui_testing::UITestScene Scene;
  PopupLayer Layer;
  RecordingSounds Sounds;
  MavoGameView2D* View = nullptr;
  std::vector<MavoGameSeatView*> Seats;
  std::vector<platform::toolkit::Node*> SeatObjects;
  std::vector<platform::toolkit::Label*> SeatNames;
  std::map<Screen, platform::toolkit::Node*> Screens;
  MavoGameDataComparer Comparer;
  RoundOverParts Results;  // the result popups and star effects, built with the round-over objects
};

}  // namespace table_test
