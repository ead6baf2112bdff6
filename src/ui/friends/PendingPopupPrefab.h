#pragma once
// The scene data of the pending-invitation popup, built in code: a root canvas of its own for the popup
// manager to order, hidden until shown through it.
#include <map>
#include <string>

class MavoPendingPrivateGamesPopupView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Button;
class Node;
class Stage;
}  // namespace platform::toolkit

struct PendingPopupParts {
  MavoPendingPrivateGamesPopupView* View = nullptr;
  std::map<std::string, platform::toolkit::Node*> Buttons;
  platform::toolkit::Button* LeftArrow = nullptr;   // previous invitation
  platform::toolkit::Button* RightArrow = nullptr;  // next invitation  // by name: accept, decline, the arrows, invitational accept
};

// Inside one Scene::Build. The arrows page through the social master's invitations (up: the next one).
PendingPopupParts BuildPendingPrivateGamesPopup(platform::Scene& scene, platform::toolkit::Stage& stage,
                                                platform::GameObject* parent = nullptr);
