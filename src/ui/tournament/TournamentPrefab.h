#pragma once
// The scene data of the offline tournament screen, built in code: the round markers, one standings row
// per seat, the best score, the new-game, continue and reset buttons and the reset confirmation panel.
#include <functional>
#include <map>
#include <string>

class MavoAITournamentView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Node;
}

struct TournamentScreen {
  platform::GameObject* Object = nullptr;
  MavoAITournamentView* View = nullptr;
  std::map<std::string, platform::toolkit::Node*> Buttons;
};

// Inside Scene::Build: rounds markers and seats rows as many as given. Hidden.
TournamentScreen BuildTournamentScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                                       int rounds, int seats, std::function<void()> back = {});
