#pragma once
// A choice from a list of options. The caption label shows the chosen option. A click opens the
// list: one copy of ItemTemplate (a node with a Toggle and a Label somewhere inside) per option
// under ListRoot; a click on an item chooses it and closes the list, a click on the dropdown
// again closes it unchanged.
#include <string>
#include <vector>

#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Selectable.h"

namespace platform::toolkit {

class Dropdown : public Selectable {
public:
  Dropdown() = default;
  Dropdown(const Dropdown& other);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Dropdown>(*this); }

  const std::vector<std::string>& Options() const { return _options; }
  void SetOptions(std::vector<std::string> options);  // keeps the value if still valid, else 0
  int Value() const { return _value; }
  void SetValue(int index, bool notify = true);  // out-of-range indexes are ignored (logged)
  Listeners<int>& OnValueChanged() { return _onValueChanged; }

  void SetCaption(NodeRef labelNode);
  // ListRoot is shown while open and holds the items; ItemTemplate is an inactive node copied
  // for each option (its first Label gets the option's text, plain).
  void SetList(NodeRef listRoot, NodeRef itemTemplate);
  bool IsExpanded() const { return _expanded; }
  void Show();
  void Hide();
  // The item nodes while expanded, in option order (for tests and drawing).
  std::vector<Node*> Items() const;

  unsigned PointerEvents() const override { return Selectable::PointerEvents() | kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;
  void OnDeactivated() override;
  void RemapReferences(const NodeRemap& map) override;

private:
  void RefreshCaption();

  std::vector<std::string> _options;
  int _value = 0;
  Listeners<int> _onValueChanged;
  NodeRef _caption, _listRoot, _itemTemplate;
  std::vector<NodeRef> _items;
  bool _expanded = false;
};

}  // namespace platform::toolkit
