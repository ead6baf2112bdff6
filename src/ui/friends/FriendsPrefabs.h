#pragma once
// The scene data of the private-game friend picker, built in code: the three list states, the row
// pool (made by the picker from the row template), the counter and the play button.
#include "platform/toolkit/Vec2.h"

class MavoPrivateGameInviteFriendsView;
class MavoPvPCompetitionView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Node;
}

struct FriendsPicker {
  MavoPrivateGameInviteFriendsView* Picker = nullptr;
  MavoPvPCompetitionView* PvP = nullptr;
  platform::GameObject* Object = nullptr;
};

// Inside a Scene::Build; the picker's object is a child of parentObject.
FriendsPicker BuildPrivateGamePicker(platform::Scene& scene, platform::GameObject* parentObject,
                                     platform::toolkit::Node& parent, platform::toolkit::Vec2 size,
                                     platform::toolkit::Vec2 position);
