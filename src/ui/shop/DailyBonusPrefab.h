#pragma once
// The scene data of the daily-bonus screen, built in code: seven day tiles (the seventh, the week's big
// prize, grows when collectable), the rewarded-video tile and the three states.
#include <array>
#include <functional>

class DailyBonusItemView;
class DailyBonusView;
class MavoProductView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Node;
}

struct DailyBonusScreen {
  platform::GameObject* Object = nullptr;
  DailyBonusView* View = nullptr;
  std::array<DailyBonusItemView*, 7> Days{};
  MavoProductView* RewardedVideo = nullptr;
};

// Inside Scene::Build. Hidden.
DailyBonusScreen BuildDailyBonusScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                                       std::function<void()> back = {});
