#pragma once
// The scene data of the game's settings screen, built in code: the sound, vibration and language
// buttons, the pages and the account buttons, bound to a MavoSettingsView. Its pictures are drawn by
// AddSettingsTextures.
#include <map>
#include <string>

#include "ui/widgets/ButtonUtil.h"

class MavoSettingsView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::render {
class TextureStore;
}
namespace platform::toolkit {
class Node;
}

namespace settings_art {
inline constexpr const char* GreenUp = "settings.green.up";
inline constexpr const char* GreenDown = "settings.green.down";
inline constexpr const char* RedUp = "settings.red.up";
inline constexpr const char* RedDown = "settings.red.down";
}  // namespace settings_art

void AddSettingsTextures(platform::render::TextureStore& textures);

struct SettingsScreen {
  platform::GameObject* Object = nullptr;
  MavoSettingsView* View = nullptr;
  // The screen's buttons by name, for the scene's bindings and for tests.
  std::map<std::string, platform::toolkit::Node*> Buttons;
};

// Inside Scene::Build: the screen as a full-size child of screens, its object under parent. Hidden.
SettingsScreen BuildSettingsScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                                   std::function<void()> back = {});
