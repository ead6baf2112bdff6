#pragma once
// The scene data of the shop screen and of the house-ad view, built in code: the shop's tiles stack in
// a column (the rewarded-video tile first), the house ad is a root canvas over everything.
#include <functional>
#include <string>

class MavoLocalAdsView;
class MavoProductView;
class MavoShopView;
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

namespace shop_art {
inline constexpr const char* CoinPack = "shop.coins.";  // "shop.coins.0" (the largest pack) ... "shop.coins.2"
inline constexpr int CoinPackCount = 3;
inline constexpr const char* Video = "shop.video";
}  // namespace shop_art

void AddShopTextures(platform::render::TextureStore& textures);

// One shop tile, the last child of container, its object under parent.
MavoProductView& BuildProductTile(platform::Scene& scene, platform::GameObject& parent, platform::toolkit::Node& container);

struct ShopScreen {
  platform::GameObject* Object = nullptr;
  MavoShopView* View = nullptr;
  platform::toolkit::Node* Products = nullptr;  // the tiles' column
};

// Inside Scene::Build. Hidden.
ShopScreen BuildShopScreen(platform::Scene& scene, platform::toolkit::Node& screens, platform::GameObject* parent,
                           std::function<void()> back = {});

struct HouseAdLayer {
  MavoLocalAdsView* View = nullptr;
  platform::toolkit::Node* Canvas = nullptr;
};
// Inside Scene::Build: a root canvas above the popups.
HouseAdLayer BuildHouseAdLayer(platform::Scene& scene, platform::toolkit::Stage& stage, platform::GameObject* parent = nullptr);
