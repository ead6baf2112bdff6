#pragma once
// The scene data of the level-up and sign-up popups, built in code: each a root canvas of its own for
// the popup manager to order, hidden until shown through it.
#include <map>
#include <string>

class MavoLevelUpAnimationView;
class MavoLevelUpPopup;
class SignUpBonusPopupView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class InputField;
class Node;
class Stage;
}  // namespace platform::toolkit

struct RewardPopups {
  MavoLevelUpPopup* LevelUp = nullptr;
  MavoLevelUpAnimationView* LevelUpAnimation = nullptr;
  SignUpBonusPopupView* SignUp = nullptr;
  platform::toolkit::InputField* NameField = nullptr;
  std::map<std::string, platform::toolkit::Node*> Buttons;
};

// Inside one Scene::Build. The start-up then runs LevelUp->Init().
RewardPopups BuildRewardPopups(platform::Scene& scene, platform::toolkit::Stage& stage, platform::GameObject* parent = nullptr);
