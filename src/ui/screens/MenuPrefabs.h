#pragma once
// The scene data of the menu, built in code: the menu canvas with the main menu, about, rules and
// splash screens, the profile strip over them, the rate-us popup, and the menu view that switches
// between them. The pictures they use are drawn by AddMenuTextures.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Sprite.h"
#include "ui/screens/BaseMenuView.h"

class AboutView;
class BaseLocalStorage;
class BasePopupView;
class DatabaseMaster;
class MavoAddedScoreAnimationView;
class MavoCopyrightView;
class MavoGameRulesView;
class MavoMenuView;
class MavoPlayerDataView;
class MavoProfileStripView;
struct MoreMenuScreens;
class RateUsView;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::render {
class TextureStore;
}
namespace platform::toolkit {
class Node;
class Stage;
}  // namespace platform::toolkit

// Names of the menu's pictures in the renderer's texture store.
namespace menu_art {
inline constexpr const char* Coin = "menu.coin";
inline constexpr const char* Star = "menu.star";
inline constexpr const char* Trophy = "menu.trophy";
inline constexpr const char* RateStarEmpty = "menu.rate.empty";
inline constexpr const char* RateStarFull = "menu.rate.full";
inline constexpr const char* Spinner = "menu.spinner";
inline constexpr const char* Disc = "menu.disc";
inline constexpr const char* AvatarFailed = "menu.avatar.failed";
inline constexpr int AvatarCount = 6;  // "menu.avatar.0" ... "menu.avatar.5"
}  // namespace menu_art

// The built-in avatars in the order the picture loader takes them.
std::vector<platform::toolkit::Sprite> MenuAvatarSprites();
void AddMenuTextures(platform::render::TextureStore& textures);

struct MenuSceneRefs {
  BaseLocalStorage* LocalStorage = nullptr;
  DatabaseMaster* Database = nullptr;
  std::string RateBaseURL;
};

struct MenuLayer {
  platform::toolkit::Node* Canvas = nullptr;
  MavoMenuView* Menu = nullptr;
  MavoProfileStripView* ProfileStrip = nullptr;
  MavoPlayerDataView* PlayerDisplay = nullptr;
  MavoAddedScoreAnimationView* GainLabel = nullptr;
  AboutView* About = nullptr;
  MavoCopyrightView* Copyright = nullptr;
  MavoGameRulesView* Rules = nullptr;
  RateUsView* RateUs = nullptr;
  BasePopupView* RateUsPopup = nullptr;
  std::map<BaseMenuView::MenuScreenName, platform::GameObject*> Screens;
  // Settings, shop, daily bonus, high scores, statistics, tournament and the reward popups.
  std::shared_ptr<MoreMenuScreens> More;
};

// Everything inside one Scene::Build, under parent (nullptr: roots). The menu canvas sits at order 0,
// the rate-us popup is a root canvas of its own for the popup manager to order.
MenuLayer BuildMenuLayer(platform::Scene& scene, platform::toolkit::Stage& stage, const MenuSceneRefs& refs = {},
                         platform::GameObject* parent = nullptr);
// The menu's part of the start-up sequence: the strip (shown at once the first time), the menu view,
// the about and rules screens.
void InitMenuLayer(MenuLayer& layer);
