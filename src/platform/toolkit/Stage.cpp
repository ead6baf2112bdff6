// The stage: roots, frame update, draw list and raycasts.
#include "platform/toolkit/Stage.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/CanvasScaler.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "platform/toolkit/RectMask.h"

namespace platform::toolkit {

namespace {

// Collects, in tree order, the items of each sorting group (a root canvas or a nested canvas
// with override sorting). For raycasts alpha does not matter but BlocksRaycasts does.
struct Collector {
  bool forRaycast = false;
  struct Group {
    int order;
    std::vector<DrawItem> items;
  };
  // One collector walks every root, so groups of all trees end up in one list. Groups are referred
  // to by index because a nested canvas appends while its ancestors are still being walked, and a
  // reference would not survive a reallocation.
  std::vector<Group> groups;

  // Depth first, parent before children, which puts children on top of their parent within a
  // group. Group, alpha and clip are passed by value, so what a node changes reaches its subtree
  // but not its siblings.
  void Walk(const Node& node, std::size_t group, float alpha, bool hasClip, Rect clip) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    if (const Canvas* canvas = node.Get<Canvas>(); canvas && canvas->Enabled() &&
                                                   (canvas->IsRootCanvas() || canvas->OverrideSorting())) {
      groups.push_back({canvas->SortingOrder(), {}});
      group = groups.size() - 1;
    }
    if (groups.empty()) {  // a root whose canvas is disabled still draws, at order 0
      groups.push_back({0, {}});
      group = 0;
    }
    if (const CanvasGroup* g = node.Get<CanvasGroup>(); g && g->Enabled()) {
      // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
      // starts again from its own value.
      alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
      // The whole subtree leaves the raycast here. A group faded to alpha 0 is not drawn, yet
      // still takes hits while it blocks raycasts.
      if (forRaycast && !g->BlocksRaycasts()) return;
      if (!forRaycast && alpha <= 0) return;
    }
    int order = groups[group].order;
    const ParticleEmitter* particles = node.Get<ParticleEmitter>();
    const Image* image = node.Get<Image>();
    if (particles && !particles->Enabled()) particles = nullptr;
    if (image && !image->Enabled()) image = nullptr;
    auto push = [&](DrawItem item) {
      item.Source = &node;
      item.Alpha = alpha;
      item.HasClip = hasClip;
      item.Clip = clip;
      item.SortingOrder = order;
      groups[group].items.push_back(item);
    };
    if (!hasClip || (clip.width > 0 && clip.height > 0)) {
      // An enabled emitter takes over the node's Image, which travels in the same item instead of
      // being drawn by itself. In a raycast such a node offers neither, so only its Label can be
      // hit.
      if (particles) {
        if (!forRaycast && !particles->Particles().empty()) {
          DrawItem item;
          item.What = DrawItem::Kind::Particles;
          item.AsParticles = particles;
          item.AsImage = image;
          push(item);
        }
      } else if (image && (!forRaycast || image->RaycastTarget())) {
        DrawItem item;
        item.What = DrawItem::Kind::Image;
        item.AsImage = image;
        push(item);
      }
      // Pushed after the image, so on a node with both the label is drawn over the image and a
      // raycast meets it first.
      if (const Label* label = node.Get<Label>(); label && label->Enabled() && (!forRaycast || label->RaycastTarget())) {
        DrawItem item;
        item.What = DrawItem::Kind::Label;
        item.AsLabel = label;
        push(item);
      }
    }
    // The clip changes only after the node's own items were pushed, so a mask cuts its descendants
    // and not its own graphic. Nested masks narrow: 0..100 and 50..200 leave 50..100.
    if (const RectMask* mask = node.Get<RectMask>(); mask && mask->Enabled()) {
      Rect bounds = node.ScreenBounds();
      clip = hasClip ? Rect::Intersect(clip, bounds) : bounds;
      hasClip = true;
    }
    for (const auto& child : node.Children()) Walk(*child, group, alpha, hasClip, clip);
  }

  std::vector<DrawItem> Ordered() {
    // The sort must be stable: groups of equal order keep tree order, later ones on top. Orders 0,
    // 10, 0 become 0, 0, 10 with the two zeros in the order they were walked.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
    std::vector<DrawItem> out;
    for (Group& g : groups) out.insert(out.end(), g.items.begin(), g.items.end());
    return out;
  }
};

}  // namespace

Stage::Stage(Vec2 screenSize) : _screen(screenSize), _input(*this) {}

Stage::~Stage() {
  // Clearing here destroys the trees while _input and _drawList still exist; by member order alone
  // _input would go first.
  _roots.clear();
  Node::FlushDestroyed();
}

Stage* Stage::Of(const Node& node) {
  const Node* root = &node;
  while (root->Parent()) root = root->Parent();
  const Canvas* canvas = root->Get<Canvas>();
  return canvas ? canvas->_stage : nullptr;
}

void Stage::SetScreenSize(Vec2 pixels) {
  // Written as a negated test so that NaN is refused along with zero and negative sizes.
  if (!(pixels.x > 0 && pixels.y > 0)) {
    Log::Warning("toolkit: ignoring screen size ", pixels.x, "x", pixels.y);
    return;
  }
  _screen = pixels;
  for (const auto& root : _roots)
    if (Canvas* canvas = root->Get<Canvas>()) {
      canvas->_screenSize = pixels;
      root->MarkLayoutDirty();
    }
}

Node& Stage::CreateCanvas(std::string name, int sortingOrder) {
  std::unique_ptr<Node> root = Node::Create(std::move(name));
  root->Add<Canvas>().SetSortingOrder(sortingOrder);
  root->Add<CanvasScaler>();
  return AddRoot(std::move(root));
}

Node& Stage::AddRoot(std::unique_ptr<Node> root) {
  Canvas* canvas = root->Get<Canvas>();
  if (!canvas) canvas = &root->Add<Canvas>();
  canvas->_screenSize = _screen;
  // This back pointer is what Stage::Of reads from the root's canvas. The returned reference stays
  // valid when more roots are added, since the vector holds pointers to the nodes.
  canvas->_stage = this;
  root->MarkLayoutDirty();
  _roots.push_back(std::move(root));
  return *_roots.back();
}

Node* Stage::FindOrNull(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& root : _roots) {
    // Root names need not be unique: when the rest of the path is missing under one match, the
    // next root of that name is tried. "Menu/Play" looks for "Play" under each root called "Menu".
    if (root->IsDestroyed() || root->Name() != head) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Node* found = root->FindOrNull(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Node* Stage::Find(std::string_view path) const {
  Node* found = FindOrNull(path);
  if (!found) Log::Warning("toolkit: node not found: \"", path, "\"");
  return found;
}

void Stage::CollectUpdates(Node& node, std::vector<std::pair<Component*, NodeRef>>& out) {
  if (!node.ActiveSelf() || node.IsDestroyed()) return;
  NodeRef ref;
  for (const auto& c : node.Components())
    if (c->Enabled() && c->WantsUpdate()) {
      if (!ref) ref = node.Ref();
      out.emplace_back(c.get(), ref);
    }
  for (const auto& child : node.Children()) CollectUpdates(*child, out);
}


void Stage::Update(float deltaSeconds) {
  // 1. Component updates over a snapshot: handlers may add, move or destroy nodes.
  std::vector<std::pair<Component*, NodeRef>> updates;
  std::vector<Node*> roots;
  for (const auto& root : _roots) roots.push_back(root.get());
  // Sorts a copy, because the order of _roots itself decides which root a path finds first and
  // which of two equal sorting orders is drawn on top.
  std::stable_sort(roots.begin(), roots.end(), [](const Node* a, const Node* b) {
    const Canvas* ca = a->Get<Canvas>();
    const Canvas* cb = b->Get<Canvas>();
    return (ca ? ca->SortingOrder() : 0) < (cb ? cb->SortingOrder() : 0);
  });
  for (Node* root : roots) CollectUpdates(*root, updates);
  for (auto& [component, ref] : updates) {
    Node* node = ref.Get();
    // The reference is checked before the raw component pointer is touched. Being active is tested
    // again because an earlier handler of this pass may have switched the component off.
    if (!node || !component->IsActiveAndEnabled()) continue;
    // One failing handler (an animation event, say) must not stop the frame.
    try {
      component->Update(deltaSeconds);
    } catch (const std::exception& e) {
      Log::Error("toolkit: update of ", node->Path(), " failed: ", e.what());
    } catch (...) {
      Log::Error("toolkit: update of ", node->Path(), " failed");
    }
  }
  // 2. Destroyed nodes go now, after every handler of the frame has returned.
  std::erase_if(_roots, [](const auto& root) { return root->IsDestroyed(); });
  Node::FlushDestroyed();
  // 3. Layout, 4. the back key's frame is over.
  Layout();
  _input.EndFrame();
}

void Stage::Layout() {
  for (const auto& root : _roots) root->EnsureLayout();
}

// The items point into the live nodes and components, and the next call overwrites the list, so
// use it before the tree changes.
const std::vector<DrawItem>& Stage::DrawList() {
  Layout();
  Collector collector;
  for (const auto& root : _roots) collector.Walk(*root, 0, 1, false, {});
  _drawList = collector.Ordered();
  return _drawList;
}

std::optional<RaycastHit> Stage::Raycast(Vec2 screen) {
  // Layout comes first because the walk reads screen bounds for the masks and the hit test below
  // needs current rectangles.
  Layout();
  Collector collector;
  collector.forRaycast = true;
  for (const auto& root : _roots) collector.Walk(*root, 0, 1, false, {});
  std::vector<DrawItem> items = collector.Ordered();
  // The list runs back to front, so the first match from its end is the topmost graphic.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->HasClip && !it->Clip.Contains(screen)) continue;
    if (!it->Source->ContainsScreenPoint(screen)) continue;
    const Graphic* graphic = it->AsImage ? static_cast<const Graphic*>(it->AsImage) : it->AsLabel;
    return RaycastHit{const_cast<Node*>(it->Source), graphic, it->SortingOrder};
  }
  return std::nullopt;
}

}  // namespace platform::toolkit
