/*
 * Builds the loading canvas from back to front: background, fanned cards, the track with the bar
 * and flare inside it, and the percentage. It then adds the view component and gives it references
 * to the three nodes it animates. The colours and sizes are fixed here, while the view changes
 * only the text, the bar's anchors and the flare's opacity.
 */
#include "ui/screen/LoadingScenePrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/screen/LoadingSceneView.h"

namespace tk = platform::toolkit;
using namespace ui_factory;

namespace {

// The loading screen's look.
constexpr tk::Color kBackground = tk::Color::FromBytes(24, 92, 60);
constexpr tk::Color kTrack = tk::Color::FromBytes(12, 48, 32);
constexpr tk::Color kBar = tk::Color::FromBytes(250, 196, 64);
constexpr tk::Color kText = tk::Color::White();
constexpr tk::Color kCard[] = {tk::Color::FromBytes(0, 114, 178), tk::Color::FromBytes(0, 158, 115),
                               tk::Color::FromBytes(213, 94, 0), tk::Color::FromBytes(240, 228, 66)};
constexpr tk::Vec2 kTrackSize{760, 56};
constexpr float kTrackY = -420;

}  // namespace

LoadingSceneView& BuildLoadingSceneView(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  LoadingSceneView* view = nullptr;
  // The view is created inside the callback and dereferenced after it, so this relies on Build
  // running the callback before it returns.
  scene.Build([&] {
    tk::Node& root = stage.CreateCanvas("LoadingScene", 0);
    AddImage(AddFill(root, "Background"), kBackground);
    // Four fanned cards in the game's colours.
    for (int i = 0; i < 4; ++i) {
      // The cards step 100 to the right and turn by 16 degrees less each time: card 0 is at x =
      // -150 turned by 24, card 3 at x = 150 turned by -24, so the fan is symmetric.
      tk::Node& card = AddNode(root, "Card" + std::to_string(i), {220, 320}, {-150.0f + 100 * i, 180});
      card.Rect().SetLocalRotation(24 - 16.0f * i);
      AddImage(card, kCard[i]).SetRaycastTarget(false);
      AddImage(AddNode(card, "Face", {170, 270}), tk::Color::White().WithAlpha(0.25f)).SetRaycastTarget(false);
    }
    tk::Node& track = AddNode(root, "Track", kTrackSize, {0, kTrackY});
    AddImage(track, kTrack);
    tk::Node& bar = track.CreateChild("Bar");
    // With both anchors at x = 0 and no size of its own, the bar starts with zero width and the
    // full height of the track. Its width then comes from the right anchor alone: at 0.5 it covers
    // 380 of the track's 760.
    bar.Rect().SetAnchors({0, 0}, {0, 1});
    bar.Rect().SetPivot({0, 0.5f});
    bar.Rect().SetSizeDelta({0, 0});
    AddImage(bar, kBar);
    tk::Node& flare = AddNode(bar, "Flare", {60, 90}, {0, 0}, {1, 0.5f});
    // The flare is opaque as built; the view's Init makes it transparent, so Init should run
    // before the screen is seen.
    AddImage(flare, tk::Color::White());
    tk::Node& text = AddNode(root, "Percentage", {400, 90}, {0, kTrackY - 100});
    AddLabel(text, 56, kText).SetFontStyle(tk::Label::FontStyle::Bold);

    platform::GameObject& object = SceneNode::Create(scene, parent, root);
    view = &object.AddComponent<LoadingSceneView>();
    view->LoadingText = text.Ref();
    view->LoadingBar = bar.Ref();
    view->LoadingBarFlare = flare.Ref();
  });
  return *view;
}
