#pragma once
// The toolkit's top: the root canvases covering the screen, the pointer, the frame update,
// layout and the draw list. One per window (or per headless test).
//
// Update(deltaSeconds), once a frame, in this order:
//   1. Update() of every active, enabled component that wants it (animators, particle emitters),
//      tree order, roots by sorting order; components created during the pass wait for the next;
//      an exception from one is logged and the others still run;
//   2. destroyed nodes are freed (Node::FlushDestroyed);
//   3. layout of every canvas whose tree changed;
//   4. the back-key flag rolls over (PointerInput::EndFrame).
// Drawing reads DrawList() after Update (it lays out first if something changed since).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/DrawItem.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/PointerInput.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Graphic;

struct RaycastHit {
  Node* Target = nullptr;          // the node of the graphic hit
  const Graphic* HitGraphic = nullptr;
  int SortingOrder = 0;
};

class Stage {
public:
  explicit Stage(Vec2 screenSize = {1080, 1920});
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  Vec2 ScreenSize() const { return _screen; }
  void SetScreenSize(Vec2 pixels);

  // A root node with a Canvas (this sorting order) and a CanvasScaler (1080x1920 reference).
  Node& CreateCanvas(std::string name, int sortingOrder = 0);
  // Adopts a root built elsewhere; it gets a Canvas if it has none.
  Node& AddRoot(std::unique_ptr<Node> root);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return _roots; }
  // "Canvas/Child/Grandchild" from a root's name. FindOrNull is quiet, Find logs a miss.
  Node* FindOrNull(std::string_view path) const;
  Node* Find(std::string_view path) const;

  void Update(float deltaSeconds);
  void Layout();
  // Everything to draw, back to front (rebuilt when asked; cheap).
  const std::vector<DrawItem>& DrawList();

  // The topmost raycast target under a screen point: active graphics with RaycastTarget on, not
  // under a CanvasGroup that blocks no raycasts, inside their masks. Nothing hit: nullopt.
  std::optional<RaycastHit> Raycast(Vec2 screen);

  PointerInput& Input() { return _input; }
  // The stage a node's tree belongs to (nullptr for a tree outside any stage, e.g. a template).
  static Stage* Of(const Node& node);

private:
  void CollectUpdates(Node& node, std::vector<std::pair<Component*, NodeRef>>& out);

  Vec2 _screen;
  std::vector<std::unique_ptr<Node>> _roots;
  std::vector<DrawItem> _drawList;
  PointerInput _input;
};

}  // namespace platform::toolkit
