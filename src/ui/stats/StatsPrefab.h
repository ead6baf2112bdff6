#pragma once
// The scene data of the high-score and statistics screens, built in code.
#include <functional>
#include <map>
#include <string>

class HighScoreHelpPopupView;
class MavoGameStatsView;
class MavoHighscoresView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Node;
}

struct HighscoresScreen {
  platform::GameObject* Object = nullptr;
  MavoHighscoresView* View = nullptr;
  HighScoreHelpPopupView* Help = nullptr;
  std::map<std::string, platform::toolkit::Node*> Buttons;
};
// Inside Scene::Build. Hidden; Init makes the rows.
HighscoresScreen BuildHighscoresScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                                       std::function<void()> back = {});

struct GameStatsScreen {
  platform::GameObject* Object = nullptr;
  MavoGameStatsView* View = nullptr;
};
GameStatsScreen BuildGameStatsScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                                     std::function<void()> back = {});
