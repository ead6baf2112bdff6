/*
 * Builds full-screen placeholder canvases from toolkit nodes: one for a shown ad, one for a
 * two-button dialog. Both go through the same helpers, which lay out a backdrop, a panel, a text
 * and buttons that run the callbacks passed in. A press only runs its callback; no button removes
 * its canvas here. The ad's canvas lives as long as its view object, while a dialog's canvas is
 * handed to the caller as a reference. A null stage makes both builders return early, with no
 * nodes and no callbacks kept.
 */
#include "platform/ads/PlaceholderAdView.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/ads/MobileAds.h"

namespace platform::ads {
namespace {

namespace tk = platform::toolkit;

tk::Node& Box(tk::Node& parent, const std::string& name, tk::Vec2 position, tk::Vec2 size) {
  tk::Node& node = parent.CreateChild(name);
  node.Rect().SetAnchoredPosition(position);
  node.Rect().SetSizeDelta(size);
  return node;
}

void Text(tk::Node& node, const std::string& text, float size) {
  tk::Label& label = node.Add<tk::Label>();
  label.SetPlainText(text);
  label.SetFontSize(size);
  label.SetColor(tk::Color::White());
  // The label ignores raycasts, so a caption does not take the press meant for the button under
  // it.
  label.SetRaycastTarget(false);
}

void AddButton(tk::Node& panel, const std::string& name, const std::string& caption, tk::Vec2 position,
               std::function<void()> action) {
  tk::Node& node = Box(panel, name, position, {360, 140});
  node.Add<tk::Image>().SetColor(tk::Color::FromBytes(0, 114, 178));
  // The handler owns the action, because the caller's function object is gone by the time of a
  // press. An empty action makes the press do nothing.
  node.Add<tk::Button>().OnClick().Add([action = std::move(action)] {
    if (action) action();
  });
  Text(Box(node, "Caption", {0, 0}, {360, 140}), caption, 48);
}

tk::Node& Canvas(tk::Stage& stage, const std::string& name) {
  // Both kinds of canvas share one sorting order, so the ad and the dialog rank equally above the
  // game.
  tk::Node& canvas = stage.CreateCanvas(name, MobileAds::PlaceholderSortingOrder);
  // A full-screen backdrop that takes every touch, so nothing below reacts while it shows.
  tk::Node& backdrop = canvas.CreateChild("Backdrop");
  backdrop.Rect().Stretch();
  backdrop.Add<tk::Image>().SetColor(tk::Color::FromBytes(20, 20, 28, 235));
  return canvas;
}

}  // namespace

PlaceholderAdView::PlaceholderAdView(tk::Stage* stage, const std::string& title, bool withReward,
                                     std::function<void()> onClose, std::function<void()> onReward) {
  if (!stage) return;
  tk::Node& canvas = Canvas(*stage, "PlaceholderAd");
  tk::Node& panel = Box(canvas, "Panel", {0, 0}, {900, 1200});
  panel.Add<tk::Image>().SetColor(tk::Color::FromBytes(60, 60, 72));
  Text(Box(panel, "Title", {0, 420}, {860, 200}), title, 56);
  // With two buttons the centres sit at -220 and 220, 440 apart; each is 360 wide, which leaves a
  // gap of 80. A lone Close button goes to 0.
  AddButton(panel, "Close", "Close", {withReward ? -220.0f : 0.0f, -420}, std::move(onClose));
  // Without a reward, onReward is dropped here and nothing on the canvas can call it.
  if (withReward) AddButton(panel, "Reward", "Reward", {220, -420}, std::move(onReward));
  _canvas = &canvas;
}

PlaceholderAdView::~PlaceholderAdView() {
  // The reference yields null when no canvas was built, as with a null stage, so it is checked
  // before use.
  if (tk::Node* canvas = _canvas.Get()) canvas->Destroy();
}

tk::NodeRef PlaceholderAdView::BuildDialog(tk::Stage* stage, const std::string& canvasName, const std::string& text,
                                           const std::string& firstName, const std::string& firstLabel,
                                           std::function<void()> onFirst, const std::string& secondName,
                                           const std::string& secondLabel, std::function<void()> onSecond) {
  if (!stage) return {};
  tk::Node& canvas = Canvas(*stage, canvasName);
  tk::Node& panel = Box(canvas, "Panel", {0, 0}, {900, 900});
  panel.Add<tk::Image>().SetColor(tk::Color::FromBytes(60, 60, 72));
  Text(Box(panel, "Text", {0, 200}, {860, 360}), text, 44);
  AddButton(panel, firstName, firstLabel, {-220, -280}, std::move(onFirst));
  AddButton(panel, secondName, secondLabel, {220, -280}, std::move(onSecond));
  // No view object owns this canvas, so it stays up until the holder of the returned reference
  // destroys it.
  return &canvas;
}

}  // namespace platform::ads
