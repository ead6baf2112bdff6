/*
 * Builds the node trees and scene objects of the shop and the house ad, and wires the widgets into
 * the views' fields and click handlers. BuildShopScreen makes no tiles itself: it gives the view a
 * template that calls BuildProductTile later, when the view fills its column. AddShopTextures
 * stores pictures under the names that the tiles and the view's coin sprites refer to, so both
 * sides must use the same shop_art constants.
 */
#include "ui/shop/ShopPrefab.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Shape.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/AspectRatioFitter.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/VerticalLayoutGroup.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/shop/MavoLocalAdsView.h"
#include "ui/shop/MavoProductView.h"
#include "ui/shop/ShopView.h"

namespace tk = platform::toolkit;
namespace rd = platform::render;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {
using namespace ui_factory::screen_colors;
constexpr tk::Color kTile = tk::Color::FromBytes(46, 160, 90);
constexpr tk::Color kBuy = tk::Color::FromBytes(240, 228, 66);
constexpr int kHouseAdSortingOrder = 20000;

// Coins alternate between 0.3 and 0.7 of the width and move by 0.12 of the height each, a later
// coin painting over the earlier ones. With a side of 128, coin 0 is centred at (38.4, 96) and
// coin 1 at (89.6, 80.64).
rd::Pixmap CoinPile(int side, int coins) {
  rd::Pixmap pile(side, side);
  const float s = static_cast<float>(side);
  for (int i = 0; i < coins; ++i) {
    const float x = s * (0.3f + 0.4f * static_cast<float>(i % 2));
    const float y = s * (0.75f - 0.12f * static_cast<float>(i));
    rd::Fill(pile, rd::Shape::Ellipse({x, y}, {s * 0.22f, s * 0.1f}), {184, 122, 16, 255});
    // The lighter ellipse is smaller and slightly shifted, so the darker one stays visible around
    // it as the coin's rim.
    rd::Fill(pile, rd::Shape::Ellipse({x, y - s * 0.02f}, {s * 0.2f, s * 0.08f}), {246, 190, 40, 255});
  }
  return pile;
}

}  // namespace

// One tile: a coloured front with the picture, the coins, the price and the buy button.
MavoProductView& BuildProductTile(platform::Scene& scene, platform::GameObject& parent, tk::Node& container) {
  tk::Node& node = container.CreateChild("Product");
  node.Rect().SetSizeDelta({900, 230});
  auto& element = node.Add<tk::LayoutElement>();
  // The column built in BuildShopScreen controls its children's height without stretching them, so
  // a tile gets its height from this preferred value.
  element.SetPreferredHeight(230);
  platform::GameObject& object = SceneNode::Create(scene, &parent, node);
  auto& tile = object.AddComponent<MavoProductView>();
  tk::Node& front = AddFill(node, "Front");
  tile.FrontSideContainer = &SceneNode::Create(scene, &object, front);
  tile.FrontSideColorContainer = &AddImage(front, kTile);
  tk::Node& icon = AddNode(front, "Icon", {180, 180}, {-330, 0});
  tile.ProductIcon = &AddImage(icon, tk::Color::White());
  // The video picture is the default. Coin packs replace it when they are filled with a sprite;
  // the rewarded video is filled without one and keeps it.
  tile.ProductIcon->SetSprite(tk::Sprite::WholeTexture(shop_art::Video, 128, 128));
  // Keeps the picture from catching touches.
  tile.ProductIcon->SetRaycastTarget(false);
  tk::Node& coins = AddNode(front, "Coins", {380, 90}, {-20, 40});
  tile.CoinsText = &AddLabel(coins, 58, tk::Color::White(), tk::TextAnchor::MiddleLeft);
  tk::Node& price = AddNode(front, "Price", {380, 70}, {-20, -50});
  tile.PriceText = &AddLabel(price, 40, kSoft, tk::TextAnchor::MiddleLeft);
  ButtonParts buy = AddButton(scene, tile.FrontSideContainer, front, "BuyButton", {220, 130}, {310, 0}, kBuy, Click::Positive);
  LabelOf(*buy.Text).SetText("+");
  LabelOf(*buy.Text).SetFontSize(72);
  // The capture refers to the component and not to the local name, so it stays valid after this
  // function returns, for as long as the tile lives.
  buy.Control->OnClick().Add([&tile] { tile.BuyClicked(false); });
  ButtonParts info = AddButton(scene, tile.FrontSideContainer, front, "InfoButton", {70, 70}, {410, 80}, kPlate);
  LabelOf(*info.Text).SetText("i");
  // MavoProductView hides this button for the rewarded video.
  tile.InfoButton = info.Object;
  return tile;
}
void AddShopTextures(rd::TextureStore& textures) {
  // The three packs get 4, 3 and 2 coins, so index 0 has the largest pile. This order has to match
  // the view's sorting, which puts the most expensive pack first.
  for (int i = 0; i < shop_art::CoinPackCount; ++i)
    textures.Add(shop_art::CoinPack + std::to_string(i), CoinPile(128, shop_art::CoinPackCount - i + 1));
  rd::Pixmap video(128, 128);
  rd::Fill(video, rd::Shape::RoundedBox({64, 64}, {56, 40}, 12), {255, 255, 255, 255});
  // The same blue as MavoProductView::RewardedTint (0.6666667 * 255 = 170, 0.9137255 * 255 = 233),
  // so the triangle looks cut out of the white box on the tinted tile.
  rd::Fill(video, rd::Shape::Polygon({{50, 40}, {50, 88}, {90, 64}}), {0, 170, 233, 255});
  textures.Add(shop_art::Video, video);
}

ShopScreen BuildShopScreen(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, std::function<void()> back) {
  ShopScreen screen;
  tk::Node& root = AddFill(screens, "Shop");
  AddImage(root, kBackground);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  screen.Object = &object;
  auto& view = object.AddComponent<MavoShopView>();
  screen.View = &view;
  // Without a handler the screen gets no back button at all.
  if (back) {
    ButtonParts parts = AddButton(scene, &object, root, "BackButton", {120, 110}, {-450, 600}, kPlate, Click::Negative);
    LabelOf(*parts.Text).SetText("\xE2\x86\x90");
    parts.Control->OnClick().Add(back);
  }

  // The loading icon, the error text and the loaded container share the screen. Nothing here picks
  // one of them; ShopView's state methods do that by switching their objects on and off.
  tk::Node& spinner = AddNode(root, "LoadingIcon", {160, 160}, {0, 0});
  AddLabel(spinner, 60, kSoft).SetText("...");
  view.LoadingIcon = &SceneNode::Create(scene, &object, spinner);
  TranslateText& error = AddTranslatedLabel(scene, &object, root, "ErrorText", {900, 200}, {0, 0}, 50, kSoft);
  error.TranslatableTextRef->TranslationKey = "connectionfailure";
  view.ErrorText = &error;

  tk::Node& loaded = AddFill(root, "Loaded");
  platform::GameObject& loadedObject = SceneNode::Create(scene, &object, loaded);
  view.ShopFinishedLoadingContainer = &loadedObject;
  tk::Node& column = AddNode(loaded, "Products", {900, 1100}, {0, -40});
  auto& layout = column.Add<tk::VerticalLayoutGroup>();
  layout.SetSpacing(30);
  layout.SetChildControl(true, true);
  // Tiles are stretched to the column's width but not in height, so a few tiles do not grow to
  // fill it.
  layout.SetChildForceExpand(true, false);
  layout.SetChildAlignment(tk::TextAnchor::UpperCenter);
  view.ProductContainer = &column;
  screen.Products = &column;
  platform::GameObject* tiles = &loadedObject;
  // The template runs after this function has returned, so the local pointer tiles is captured by
  // value; a reference to it would dangle. The scene is captured by reference and must outlive the
  // view.
  const ShopView::ProductTemplate tileTemplate = [&scene, tiles](tk::Node& container) -> BaseProductView& {
    return BuildProductTile(scene, *tiles, container);
  };
  // Both kinds of product use the same template; the differences are applied when the tile is
  // filled.
  view.ProductTemplatesBySpecification = {{tileTemplate, ProductDesc::ProductSpecification::ConsumableCoin},
                                          {tileTemplate, ProductDesc::ProductSpecification::RewardedAd}};
  // ShopView::Init picks sprites by a product's place in the sorted catalogue, so the order of
  // this list matters.
  for (int i = 0; i < shop_art::CoinPackCount; ++i)
    view.CoinSprites.push_back(tk::Sprite::WholeTexture(shop_art::CoinPack + std::to_string(i), 128, 128));
  object.SetActive(false);  // shown by the menu
  return screen;
}

HouseAdLayer BuildHouseAdLayer(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  HouseAdLayer layer;
  tk::Node& canvas = stage.CreateCanvas("HouseAd", kHouseAdSortingOrder);
  layer.Canvas = &canvas;
  platform::GameObject& object = SceneNode::Create(scene, parent, canvas);
  auto& view = object.AddComponent<MavoLocalAdsView>();
  layer.View = &view;
  // The ad itself is a child, so the view keeps running (and timing the ad) while nothing is shown.
  tk::Node& ad = AddFill(canvas, "Ad");
  AddImage(ad, tk::Color{0, 0, 0, 0.85f});
  platform::GameObject& adObject = SceneNode::Create(scene, &object, ad);
  // Hidden until OpenAd switches it on. CloseAd hides this same object and leaves the view's own
  // object active.
  adObject.SetActive(false);
  view.AdCanvas = &adObject;
  tk::Node& frame = AddNode(ad, "Frame", {1000, 1500}, {0, 40});
  tk::Node& picture = AddFill(frame, "Picture");
  // The aspect mode and ratio are set in OpenAd, because each picture brings its own size.
  view.AdAspectRatioFitter = &picture.Add<tk::AspectRatioFitter>();
  view.AdImageComponent = &AddImage(picture, tk::Color::White());
  ButtonParts close = AddButton(scene, &adObject, ad, "CloseButton", {110, 110}, {470, 880}, kPlate, Click::Negative);
  LabelOf(*close.Text).SetText("X");
  close.Control->OnClick().Add([&view] { view.CloseAd(); });
  ButtonParts shop = AddButton(scene, &adObject, ad, "AdButton", {600, 150}, {0, -820}, kTile, Click::Positive);
  shop.Text->TranslatableTextRef->TranslationKey = "ok";
  shop.Control->OnClick().Add([&view] { view.AdButtonPressed(); });
  // OpenAd shows this button only for ads that have HasButton set.
  view.AdButton = shop.Object;
  return layer;
}
