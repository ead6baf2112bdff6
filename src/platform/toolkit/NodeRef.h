#pragma once
// A weak reference to a node: Get() is nullptr once the node was destroyed (Destroy() called, or
// its owner freed it). Widgets hold their references to other nodes this way, and so does the
// pointer dispatcher, so a node destroyed mid-press or mid-animation is simply skipped.
#include <memory>
#include <unordered_map>

namespace platform::toolkit {

class Node;

class NodeRef {
public:
  NodeRef() = default;
  NodeRef(Node* node);  // NOLINT: implicit from a node pointer is the point of the type
  Node* Get() const;
  Node* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const NodeRef& o) const { return Get() == o.Get(); }

private:
  Node* _node = nullptr;
  std::weak_ptr<void> _life;
};

// Template instantiation maps every node of the prototype to its copy; references that point
// inside the prototype are moved to the copy, others are kept.
using NodeRemap = std::unordered_map<const Node*, Node*>;
NodeRef Remapped(const NodeRef& ref, const NodeRemap& map);

}  // namespace platform::toolkit
