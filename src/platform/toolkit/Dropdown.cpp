/*
 * Keeps a chosen index into a list of option strings and builds the visible list on demand. Show
 * copies the item template once per option and hooks each copy's toggle, a click on an item runs
 * SetValue and then Hide, and Hide destroys the copies. The _expanded flag ties these together: it
 * guards against opening or closing twice and makes leftover item callbacks do nothing. SetList
 * must have supplied a live list root and template before Show has any effect.
 */
#include "platform/toolkit/Dropdown.h"

#include "platform/base/Log.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"

namespace platform::toolkit {

namespace {
// Depth-first search that tests the node itself before its children, so the first match in tree
// order wins; nullptr when there is none.
template <typename T>
T* FindInSubtree(Node& node) {
  if (T* found = node.Get<T>()) return found;
  for (const auto& child : node.Children())
    if (T* found = FindInSubtree<T>(*child)) return found;
  return nullptr;
}
}  // namespace

// _expanded and _items are left at their defaults, so a copy starts closed and never claims the
// original's item nodes. Listeners are not carried over either.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      _options(other._options),
      _value(other._value),
      _caption(other._caption),
      _listRoot(other._listRoot),
      _itemTemplate(other._itemTemplate) {}

void Dropdown::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  // With value 3, shrinking to two options resets it to 0. Listeners are not told of this change.
  if (_value < 0 || _value >= static_cast<int>(_options.size())) _value = 0;
  RefreshCaption();
  // Open items hold copies of the old texts and indexes, so the list is rebuilt.
  if (_expanded) {
    Hide();
    Show();
  }
}

void Dropdown::SetValue(int index, bool notify) {
  if (index < 0 || index >= static_cast<int>(_options.size())) {
    Log::Warning("toolkit: dropdown ", GetNode().Path(), " has no option ", index);
    return;
  }
  if (index == _value) return;
  _value = index;
  RefreshCaption();
  if (notify) _onValueChanged.Invoke(index);
}

void Dropdown::SetCaption(NodeRef labelNode) {
  _caption = labelNode;
  RefreshCaption();
}

void Dropdown::SetList(NodeRef listRoot, NodeRef itemTemplate) {
  _listRoot = listRoot;
  _itemTemplate = itemTemplate;
  if (Node* list = _listRoot.Get(); list && !_expanded) list->SetActive(false);
}

void Dropdown::RefreshCaption() {
  Node* node = _caption.Get();
  Label* label = node ? node->Get<Label>() : nullptr;
  if (!label) return;
  label->SetPlainText(_value >= 0 && _value < static_cast<int>(_options.size()) ? _options[_value] : std::string());
}

void Dropdown::Show() {
  Node* list = _listRoot.Get();
  Node* prototype = _itemTemplate.Get();
  if (_expanded || !list || !prototype) return;
  _expanded = true;
  list->SetActive(true);
  NodeRef self = GetNode().Ref();
  for (std::size_t i = 0; i < _options.size(); ++i) {
    Node& item = Node::Instantiate(*prototype, *list);
    item.SetName("Item " + std::to_string(i));
    item.SetActive(true);
    if (Label* label = FindInSubtree<Label>(item)) label->SetPlainText(_options[i]);
    if (Toggle* toggle = FindInSubtree<Toggle>(item)) {
      // Set silently and before the listener is added, so marking the current option is not taken
      // for a choice.
      toggle->SetIsOn(static_cast<int>(i) == _value, false);
      int index = static_cast<int>(i);
      // The dropdown is looked up through its node: the list may outlive it.
      toggle->OnValueChanged().Add([self, index](bool) {
        // The toggle's new state is ignored on purpose: clicking the option already chosen may
        // switch its toggle off, and that should still close the list. SetValue then sees an equal
        // index and notifies nobody.
        Node* node = self.Get();
        Dropdown* dropdown = node ? node->Get<Dropdown>() : nullptr;
        if (!dropdown || !dropdown->_expanded) return;
        dropdown->SetValue(index, true);
        dropdown->Hide();
      });
    }
    _items.push_back(item.Ref());
  }
}

void Dropdown::Hide() {
  if (!_expanded) return;
  // Cleared before the items are destroyed, so a nested Hide or an item callback during the
  // teardown returns at once.
  _expanded = false;
  for (NodeRef& ref : _items)
    if (Node* item = ref.Get()) item->Destroy();
  _items.clear();
  if (Node* list = _listRoot.Get()) list->SetActive(false);
}

std::vector<Node*> Dropdown::Items() const {
  std::vector<Node*> out;
  for (const NodeRef& ref : _items)
    if (Node* n = ref.Get()) out.push_back(n);
  return out;
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (_expanded) Hide();
  else Show();
}

// Closes the list too, so the item copies do not stay behind when the dropdown is hidden or
// disabled.
void Dropdown::OnDeactivated() {
  Selectable::OnDeactivated();
  Hide();
}

void Dropdown::RemapReferences(const NodeRemap& map) {
  Selectable::RemapReferences(map);
  _caption = Remapped(_caption, map);
  _listRoot = Remapped(_listRoot, map);
  _itemTemplate = Remapped(_itemTemplate, map);
}

}  // namespace platform::toolkit
