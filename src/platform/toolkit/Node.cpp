// The widget tree: nodes, weak references, components' activation, rect setters.
#include "platform/toolkit/Node.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace platform::toolkit {

namespace {
// Nodes destroyed during a frame wait here until FlushDestroyed, so handlers that destroy the
// widget that called them never free memory still in use up the stack.
std::vector<std::unique_ptr<Node>>& Graveyard() {
  static std::vector<std::unique_ptr<Node>> nodes;
  return nodes;
}
// Set while FlushDestroyed runs, so a destructor that calls it again returns at once and the outer
// loop picks up whatever was added.
bool g_flushing = false;

void MarkDestroyed(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (const auto& child : node.Children()) MarkDestroyed(*child, out);
}
}  // namespace

// [SECTION] NodeRef

NodeRef::NodeRef(Node* node) : _node(node) {
  if (node) _life = node->_life;
}

Node* NodeRef::Get() const {
  // The expiry test has to come first: once the node is freed, _node dangles and must not be
  // dereferenced. IsDestroyed covers the time between Destroy and the flush, when the memory still
  // exists.
  if (!_node || _life.expired() || _node->IsDestroyed()) return nullptr;
  return _node;
}

// Used after cloning: a reference to a node inside the template moves to its copy, one to a node
// outside the template is kept as it is, and a dead one becomes empty.
NodeRef Remapped(const NodeRef& ref, const NodeRemap& map) {
  Node* node = ref.Get();
  if (!node) return {};
  auto it = map.find(node);
  return it == map.end() ? ref : NodeRef(it->second);
}

// [SECTION] Component

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before Attach there is no node to be active in, so just the flag is stored; Attach reads it
  // later.
  if (!_node) return;
  bool active = _node->ActiveInHierarchy() && !_node->IsDestroyed();
  if (enabled && active && !_activeNotified) {
    // _activeNotified records which callback ran last, so OnActivated and OnDeactivated alternate.
    // It is set before the call so that a handler re-entering here does not trigger the same
    // callback twice.
    _activeNotified = true;
    OnActivated();
  } else if (!enabled && _activeNotified) {
    _activeNotified = false;
    OnDeactivated();
  }
  _node->MarkLayoutDirty();
}

void Component::MarkLayoutDirty() const {
  if (_node) _node->MarkLayoutDirty();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && _node && !_node->IsDestroyed() && _node->ActiveInHierarchy();
}

// [SECTION] RectTransform

void RectTransform::Changed() { _owner->MarkLayoutDirty(); }
void RectTransform::SetAnchorMin(Vec2 v) { _anchorMin = v; Changed(); }
void RectTransform::SetAnchorMax(Vec2 v) { _anchorMax = v; Changed(); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) { _anchorMin = min; _anchorMax = max; Changed(); }
void RectTransform::SetPivot(Vec2 v) { _pivot = v; Changed(); }
void RectTransform::SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; Changed(); }
void RectTransform::SetSizeDelta(Vec2 v) { _sizeDelta = v; Changed(); }
void RectTransform::SetLocalScale(Vec2 v) { _localScale = v; Changed(); }
void RectTransform::SetLocalRotation(float degrees) { _rotation = degrees; Changed(); }

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
Vec2 RectTransform::OffsetMin() const { return _anchoredPosition - Scale(_sizeDelta, _pivot); }
Vec2 RectTransform::OffsetMax() const { return _anchoredPosition + Scale(_sizeDelta, Vec2{1, 1} - _pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - OffsetMin();
  _sizeDelta -= offset;
  _anchoredPosition += Scale(offset, Vec2{1, 1} - _pivot);
  Changed();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - OffsetMax();
  _sizeDelta += offset;
  _anchoredPosition += Scale(offset, _pivot);
  Changed();
}

// Arguments are insets from the parent's edges, hence the negated right and top. Zeroing size and
// position first makes both offsets start at 0. In a parent 200 wide, left 10 and right 20 give a
// sizeDelta of -30, a width of 170.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _sizeDelta = {0, 0};
  _anchoredPosition = {0, 0};
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

// sizeDelta is what the size adds to the span between the anchors. In a parent 200 wide with
// anchors at 0.25 and 0.75 the span is 100, so a width of 120 stores 20. The parent's size is read
// once, here; with anchors apart, the width follows later changes of the parent. A root has a span
// of 0.
void RectTransform::SetSize(Vec2 size) {
  Vec2 parentSize{};
  if (Node* parent = _owner->Parent()) parentSize = parent->Rect().GetRect().Size();
  Vec2 span = Scale(_anchorMax - _anchorMin, parentSize);
  _sizeDelta = size - span;
  Changed();
}

const Rect& RectTransform::GetRect() const {
  _owner->EnsureLayout();
  return _rect;
}

Vec2 RectTransform::LocalPosition() const {
  _owner->EnsureLayout();
  return _localPosition;
}

// [SECTION] Node: creation, tree edits

Node::Node(std::string name) : _name(std::move(name)), _rect(*this), _life(std::make_shared<char>(0)) {}

Node::~Node() {
  _life.reset();  // references expire before anything else goes
  // Components go before the children, so a component's destructor can still reach the child
  // nodes.
  _components.clear();
  _children.clear();
}

std::unique_ptr<Node> Node::Create(std::string name) { return std::unique_ptr<Node>(new Node(std::move(name))); }

std::string Node::Path() const {
  std::string path = _name;
  for (const Node* n = _parent; n; n = n->_parent) path = n->_name + "/" + path;
  return path;
}

Node& Node::Root() {
  Node* n = this;
  while (n->_parent) n = n->_parent;
  return *n;
}

Node& Node::CreateChild(std::string name) { return AddChild(Create(std::move(name))); }

// The child must not be null. A new or cloned child counts as active on its own before it is
// added, so comparing the two states is not enough: an active result notifies as well, and
// _activeNotified keeps components that were already told from hearing it twice.
Node& Node::AddChild(std::unique_ptr<Node> child) {
  Node& ref = *child;
  bool wasActive = ref.ActiveInHierarchy();
  ref._parent = this;
  _children.push_back(std::move(child));
  bool nowActive = ref.ActiveInHierarchy();
  if (wasActive != nowActive || nowActive) ref.NotifyActivation(nowActive);
  ref.MarkLayoutDirty();
  return ref;
}

// Hands ownership to the caller, so dropping the result frees the node. Returns null if the node
// is not a direct child. The layout is marked from this node because the child no longer has a
// parent to walk up to.
std::unique_ptr<Node> Node::DetachChild(Node& child) {
  auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  _children.erase(it);
  owned->_parent = nullptr;
  MarkLayoutDirty();
  return owned;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
  for (const Node* n = _parent; n; n = n->_parent)
    if (n == &ancestor) return true;
  return false;
}

bool Node::SetParent(Node& newParent, bool worldPositionStays) {
  if (&newParent == this || newParent.IsDescendantOf(*this) || _destroyed || newParent._destroyed) {
    Log::Warning("toolkit: cannot move ", Path(), " under ", newParent.Path());
    return false;
  }
  if (!_parent) {
    Log::Warning("toolkit: ", Path(), " is a root; add it with AddChild instead");
    return false;
  }
  if (_parent == &newParent) {
    SetAsLastSibling();
    return true;
  }
  Vec2 worldPivot{};
  // Must be read before the node is detached, while its matrix still comes from the old parent.
  // The local origin is the pivot, so this is the pivot's place on screen.
  if (worldPositionStays) worldPivot = WorldMatrix().Apply({0, 0});
  bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Node> owned = _parent->DetachChild(*this);
  _parent = &newParent;
  newParent._children.push_back(std::move(owned));
  MarkLayoutDirty();
  if (worldPositionStays) {
    Vec2 local = newParent.ScreenToLocal(worldPivot);
    const toolkit::Rect& pr = newParent.Rect().GetRect();
    Vec2 amin = pr.Min() + Scale(_rect._anchorMin, pr.Size());
    Vec2 amax = pr.Min() + Scale(_rect._anchorMax, pr.Size());
    // Anchored position is measured from the point between the anchors that the pivot picks. If
    // the parent's rect starts at -100 and is 200 wide, anchors at 1 lie at 100, so a pivot at
    // local 70 gets -30. This holds the pivot's place; size, scale and rotation are not
    // compensated.
    _rect.SetAnchoredPosition(local - Lerp(amin, amax, _rect._pivot));
  }
  bool nowActive = ActiveInHierarchy();
  // Comes last so that handlers see the node in its new place, with its final position.
  if (wasActive != nowActive) NotifyActivation(nowActive);
  return true;
}

int Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

// The index is the final position, counted after the node has been taken out: moving A to 2 in A B
// C D leaves B C D, then gives B C A D.
void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  int from = SiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  std::unique_ptr<Node> owned = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(owned));
  MarkLayoutDirty();
}

void Node::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

// Empty parts are skipped, so "Panel//Ok" equals "Panel/Ok", and an empty path returns this node.
// Among siblings with the same name the first one is taken, with no return to the others if the
// rest of the path fails there. Inactive nodes are found too.
Node* Node::FindOrNull(std::string_view path) const {
  const Node* node = this;
  while (!path.empty() && node) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : node->_children)
      if (child->_name == part && !child->_destroyed) {
        next = child.get();
        break;
      }
    node = next;
  }
  return const_cast<Node*>(node);
}

Node* Node::Find(std::string_view path) const {
  Node* found = FindOrNull(path);
  if (!found) Log::Warning("toolkit: node not found: \"", path, "\" (relative to \"", Path(), "\")");
  return found;
}

// [SECTION] Activation

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_active) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (_active == active) return;
  bool was = ActiveInHierarchy();
  _active = active;
  bool now = ActiveInHierarchy();
  MarkLayoutDirty();
  // Under an inactive ancestor both states are false, so the flag changes without callbacks.
  if (was != now && !_destroyed) NotifyActivation(now);
}

void Node::NotifyActivation(bool nowActive) {
  // Callbacks may edit the tree, so walk snapshots and re-check each node.
  std::vector<Component*> components;
  for (const auto& c : _components) components.push_back(c.get());
  NodeRef self = Ref();
  for (Component* c : components) {
    // A handler may have destroyed this node, and then the remaining components must not be
    // activated. Deactivation carries on, so that those already activated still get their matching
    // call.
    if (!self.Get() && nowActive) return;
    if (nowActive && c->_enabled && !c->_activeNotified) {
      c->_activeNotified = true;
      c->OnActivated();
    } else if (!nowActive && c->_activeNotified) {
      c->_activeNotified = false;
      c->OnDeactivated();
    }
  }
  std::vector<NodeRef> children;
  for (const auto& child : _children) children.push_back(child->Ref());
  for (const NodeRef& ref : children) {
    Node* child = ref.Get();
    if (!child && nowActive) continue;
    if (!child) continue;
    // A child that is switched off itself was inactive before and stays so, and its subtree is
    // left alone.
    if (child->_active && child->ActiveInHierarchy() == nowActive) child->NotifyActivation(nowActive);
  }
}

// [SECTION] Lifetime

void Node::Destroy() {
  if (_destroyed) return;
  // Runs before the destroyed flag is set, so a NodeRef to this node still resolves inside the
  // handlers.
  if (ActiveInHierarchy()) NotifyActivation(false);
  if (_destroyed) return;  // a deactivation handler destroyed it already
  std::vector<Node*> subtree;
  MarkDestroyed(*this, subtree);
  // Descendants stay attached to this node, so each needs its own flag for references to it to
  // turn null right away.
  for (Node* n : subtree) n->_destroyed = true;
  // A root has no parent to take it from: it is just flagged, and its memory stays with whoever
  // holds the owning pointer.
  if (_parent) {
    Node* parent = _parent;
    Graveyard().push_back(parent->DetachChild(*this));
  }
}

void Node::FlushDestroyed() {
  if (g_flushing) return;
  g_flushing = true;
  while (!Graveyard().empty()) {
    // The batch is moved out first because destructors may destroy further nodes, which would
    // otherwise be added to the vector being cleared. They land in the emptied list and the loop
    // takes another round.
    auto nodes = std::move(Graveyard());
    Graveyard().clear();
    nodes.clear();
  }
  g_flushing = false;
}

// [SECTION] Components

void Node::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref._node = this;
  ref._activeNotified = false;
  _components.push_back(std::move(component));
  MarkLayoutDirty();
  // The component is already in the list here, so OnActivated can find it through Get. On an
  // inactive node the callback waits for NotifyActivation.
  if (ref._enabled && !_destroyed && ActiveInHierarchy()) {
    ref._activeNotified = true;
    ref.OnActivated();
  }
}

// [SECTION] Templates

std::unique_ptr<Node> Node::CloneInto(NodeRemap& map) const {
  std::unique_ptr<Node> copy(new Node(_name));
  copy->_rect = _rect;
  // The rect's setters and getters reach the layout through its owner, so it has to be the copy
  // and not the template.
  copy->_rect._owner = copy.get();
  copy->_active = _active;
  map[this] = copy.get();
  for (const auto& c : _components) {
    std::unique_ptr<Component> cc = c->Clone();
    cc->_node = copy.get();
    cc->_activeNotified = false;
    copy->_components.push_back(std::move(cc));
  }
  for (const auto& child : _children) {
    if (child->_destroyed) continue;
    std::unique_ptr<Node> cchild = child->CloneInto(map);
    cchild->_parent = copy.get();
    copy->_children.push_back(std::move(cchild));
  }
  return copy;
}

// A second pass, because a component may refer to a node that is cloned after it, such as a later
// sibling. The map is complete only when the whole subtree has been copied.
static void RemapAll(Node& node, const NodeRemap& map) {
  for (const auto& c : node.Components()) c->RemapReferences(map);
  for (const auto& child : node.Children()) RemapAll(*child, map);
}

std::unique_ptr<Node> Node::Clone() const {
  NodeRemap map;
  std::unique_ptr<Node> copy = CloneInto(map);
  RemapAll(*copy, map);
  return copy;
}

// Clone fires no activation callbacks; AddChild does, by which time the references already point
// into the copy.
Node& Node::Instantiate(const Node& prototype, Node& parent) { return parent.AddChild(prototype.Clone()); }

// [SECTION] Geometry

void Node::MarkLayoutDirty() {
  // Goes up to the root because a child's change can alter the sizes of the groups above it.
  for (Node* n = this; n; n = n->_parent) n->_layoutDirty = true;
}

const Affine2& Node::WorldMatrix() const {
  EnsureLayout();
  return _world;
}

std::array<Vec2, 4> Node::WorldCorners() const {
  const Affine2& m = WorldMatrix();
  const toolkit::Rect& r = _rect._rect;
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
          m.Apply({r.x + r.width, r.y})};
}

toolkit::Rect Node::ScreenBounds() const {
  auto corners = WorldCorners();
  Vec2 lo = corners[0], hi = corners[0];
  // Rotation and the flipped y axis can make any corner the extreme one, so all four are compared.
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return toolkit::Rect::FromMinMax(lo, hi);
}

Vec2 Node::ScreenToLocal(Vec2 screen) const {
  auto inverse = WorldMatrix().Inverse();
  // A matrix without an inverse, as with a scale of 0, gives a point far outside ordinary rects,
  // so hit tests fail instead of dividing by zero.
  return inverse ? inverse->Apply(screen) : Vec2{1e30f, 1e30f};
}

Vec2 Node::LocalToScreen(Vec2 local) const { return WorldMatrix().Apply(local); }

bool Node::ContainsScreenPoint(Vec2 screen) const {
  // Has to precede the read of _rect._rect, since this call brings the layout up to date. Edges
  // count as inside, so a point on a shared border is in both neighbours.
  Vec2 p = ScreenToLocal(screen);
  const toolkit::Rect& r = _rect._rect;
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace platform::toolkit
