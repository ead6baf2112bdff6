/*
 * Builds the daily-bonus screen as nodes with scene objects on them, and fills in the pointers
 * through which DailyBonusView and its tiles show and hide their parts. The loading, error and
 * finished containers are siblings; the day tiles and the video tile sit inside the finished one
 * and so vanish with it. Prizes and day states are not set here: they come when the view fills the
 * tiles. The screen is returned hidden.
 */
#include "ui/shop/DailyBonusPrefab.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/shop/DailyBonusItemView.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/shop/MavoProductView.h"
#include "ui/shop/ShopPrefab.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;
constexpr tk::Color kActive = tk::Color::FromBytes(0, 158, 115);
constexpr tk::Color kInactive = tk::Color::FromBytes(70, 92, 140);
constexpr tk::Color kPast = tk::Color::FromBytes(20, 30, 56);
constexpr tk::Color kMissed = tk::Color::FromBytes(213, 94, 0);

platform::GameObject& Part(platform::Scene& scene, platform::GameObject& owner, tk::Node& parent, const char* name,
                           tk::Vec2 size, tk::Vec2 position, tk::Color color) {
  tk::Node& node = AddNode(parent, name, size, position);
  // The plate must not catch the tap meant for the button on the tile's own node.
  AddImage(node, color).SetRaycastTarget(false);
  // Each part gets its own object because the tile switches parts through SetActive on a
  // GameObject.
  return SceneNode::Create(scene, &owner, node);
}

platform::GameObject& Glyph(platform::Scene& scene, platform::GameObject& owner, tk::Node& parent, const char* name,
                            const char* glyph, tk::Vec2 position, tk::Color color) {
  tk::Node& node = AddNode(parent, name, {90, 90}, position);
  AddLabel(node, 70, color).SetText(glyph);
  return SceneNode::Create(scene, &owner, node);
}
}  // namespace

DailyBonusScreen BuildDailyBonusScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent,
                                       std::function<void()> back) {
  DailyBonusScreen screen;
  tk::Node& root = AddFill(screens, "DailyBonus");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  auto& view = object.AddComponent<DailyBonusView>();
  screen.View = &view;
  // An empty callback, which is the default, means a screen without a back button.
  if (back) {
    ButtonParts parts = AddButton(scene, &object, root, "BackButton", {120, 110}, {-450, 600}, kPlate, Click::Negative);
    LabelOf(*parts.Text).SetText("\xE2\x86\x90");
    parts.Control->OnClick().Add(back);
  }
  tk::Node& loading = AddNode(root, "Loading", {600, 120});
  AddTranslatedLabel(scene, &object, loading, "Text", {600, 120}, {}, 56, kSoft).TranslatableTextRef->TranslationKey = "loading";
  view.LoadingContainer = &SceneNode::Create(scene, &object, loading);
  tk::Node& error = AddNode(root, "Error", {900, 200});
  AddTranslatedLabel(scene, &object, error, "Text", {900, 200}, {}, 50, kSoft).TranslatableTextRef->TranslationKey =
      "dailybonuscollectionhasfailed";
  view.ErrorContainer = &SceneNode::Create(scene, &object, error);

  tk::Node& finished = AddFill(root, "Finished");
  platform::GameObject& finishedObject = SceneNode::Create(scene, &object, finished);
  view.FinishedLoadingContainer = &finishedObject;
  for (int day = 0; day < DailyBonusView::DaysInCycle; ++day) {
    const bool big = day == DailyBonusView::DaysInCycle - 1;
    // Days 0 to 5 fill two rows of three: day 4 is in column 1 of row 1, at x -310 + 310 = 0 and y
    // 400 - 330 = 70. The last day is wide and centred below them.
    const tk::Vec2 position = big ? tk::Vec2{0, -330} : tk::Vec2{-310.0f + 310.0f * static_cast<float>(day % 3), 400.0f - 330.0f * static_cast<float>(day / 3)};
    tk::Node& node = AddNode(finished, "Day" + std::to_string(day + 1), big ? tk::Vec2{900, 280} : tk::Vec2{280, 300}, position);
    AddImage(node, tk::Color::Clear());  // the touch area
    platform::GameObject& dayObject = SceneNode::Create(scene, &finishedObject, node);
    auto& tile = dayObject.AddComponent<DailyBonusItemView>();
    // This number counts from 0 and is the index DailyBonusView uses for prizes, sprites and taken
    // days, so it must match the tile's place in the cycle.
    tile.BonusDay = day;
    tile.GrowsOnActive = big;
    const tk::Vec2 size = node.Rect().SizeDelta();
    tile.InactiveItemContainer = &Part(scene, dayObject, node, "Inactive", size, {}, kInactive);
    tile.ActiveItemContainer = &Part(scene, dayObject, node, "Active", size, {}, kActive);
    // A past day shows both Inactive and Past, so Past is added after Inactive in order to cover
    // it.
    tile.PastContainer = &Part(scene, dayObject, node, "Past", size, {}, kPast);
    tk::Node& picture = AddNode(node, "Picture", {120, 120}, {0, 10});
    tile.BonusImage = &AddImage(picture, tk::Color::White());
    // This picture stays until Fill is given a sprite; a day without an entry in SpritesByDay
    // keeps it.
    tile.BonusImage->SetSprite(tk::Sprite::WholeTexture(shop_art::CoinPack + std::to_string(big ? 0 : 2), 128, 128));
    tile.BonusImage->SetRaycastTarget(false);
    tile.BonusTitleText = &AddTranslatedLabel(scene, &dayObject, node, "Title", {size.x, 60}, {0, size.y / 2 - 40}, 40, kSoft);
    tile.BonusPrizeText = &AddTranslatedLabel(scene, &dayObject, node, "Prize", {size.x, 60}, {0, -size.y / 2 + 40}, 40,
                                              tk::Color::White());
    // Both marks share one spot over the picture; Fill hides the two and then shows at most one.
    tile.OpenedIcon = &Glyph(scene, dayObject, node, "Opened", "\xE2\x9C\x93", {0, 10}, kActive);
    tile.MissedIcon = &Glyph(scene, dayObject, node, "Missed", "\xE2\x9C\x97", {0, 10}, kMissed);
    // The mark sits 40 in from the top right corner: at (100, 110) on a tile of 280 by 300.
    tile.LockIcon = &Glyph(scene, dayObject, node, "Lock", "\xE2\x80\xA2", {size.x / 2 - 40, size.y / 2 - 40}, kGold);
    tk::Node& timeLeft = AddNode(node, "TimeLeft", {size.x - 20, 60}, {0, -30});
    AddImage(timeLeft, tk::Color{0, 0, 0, 0.5f}).SetRaycastTarget(false);
    tile.TimeLeftText = &AddLabel(timeLeft, 40, tk::Color::White());
    tile.TimeLeftObject = &SceneNode::Create(scene, &dayObject, timeLeft);
    // The whole tile collects while it is collectable.
    node.Add<tk::Button>().OnClick().Add([&tile] {
      if (tile.IsInteractable()) tile.CollectDailyBonus();
    });
    // The array has 7 places, so DaysInCycle must not be larger.
    screen.Days[static_cast<std::size_t>(day)] = &tile;
    view.DailyBonusItems.push_back(&tile);
  }

  tk::Node& video = AddNode(finished, "RewardedVideo", {900, 230}, {0, -640});
  // The video tile and the node for the case without a video have the same size and place; the
  // view's Init shows one of them.
  platform::GameObject& videoObject = SceneNode::Create(scene, &finishedObject, video);
  view.RewardedVideoAdActiveContainer = &videoObject;
  screen.RewardedVideo = &BuildProductTile(scene, videoObject, video);
  view.RewardedVideoProductView = screen.RewardedVideo;
  tk::Node& noVideo = AddNode(finished, "NoRewardedVideo", {900, 230}, {0, -640});
  view.RewardedVideoAdInactiveContainer = &SceneNode::Create(scene, &finishedObject, noVideo);
  object.SetActive(false);  // shown by the menu
  return screen;
}
