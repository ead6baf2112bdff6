#pragma once
// Base of everything attached to a node (graphics, widgets, layout, animators). A component is
// owned by one node, created with Node::Add<T>(), and copied (with node references remapped)
// when its node is instantiated from a template.
#include <memory>

#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/PointerEventData.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Node;

// Which pointer events a component wants. The dispatcher sends each kind to the nearest node,
// from the hit upwards, that has a component wanting it (enter/exit go to every such node whose
// hover state changes).
enum PointerEventMask : unsigned {
  kPointerNone = 0,
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kPointerEnter = 1u << 3,
  kPointerExit = 1u << 4,
  kPointerDrag = 1u << 5,  // begin-drag, drag, end-drag
};

class Component {
public:
  virtual ~Component() = default;

  Node& GetNode() const { return *_node; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy (and not destroyed).
  bool IsActiveAndEnabled() const;

  // A copy for template instantiation; listeners are not copied (see Listeners.h).
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Moves node references that point into the prototype onto the copy.
  virtual void RemapReferences(const NodeRemap&) {}

  // Called by Stage::Update once a frame while active and enabled, in tree order.
  virtual void Update(float /*deltaSeconds*/) {}
  virtual bool WantsUpdate() const { return false; }
  // When the component starts or stops being active and enabled.
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}

  // --- Pointer events (sent by PointerInput; see the table in PointerInput.h) ---
  virtual unsigned PointerEvents() const { return kPointerNone; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  // Asked when a press first moves past the drag threshold: take this drag? (A scroll view says
  // yes only when the drag's dominant axis is one it scrolls, so nested scroll views share drags.)
  virtual bool WantsDrag(Vec2 /*screenDelta*/) const { return false; }
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}

protected:
  // Marks the node's tree for layout (no-op before the component is attached).
  void MarkLayoutDirty() const;
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

private:
  friend class Node;
  Node* _node = nullptr;
  bool _enabled = true;
  bool _activeNotified = false;  // whether OnActivated ran without a matching OnDeactivated
};

// CRTP helper: Clone() through the copy constructor.
template <typename Derived>
class ComponentOf : public Component {
public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace platform::toolkit
