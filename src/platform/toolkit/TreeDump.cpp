/*
 * Writes a node tree as indented text by walking it depth first, parents before children and
 * siblings in their stored order. DumpTree owns the stream and Dump appends to it, adding a suffix
 * for each kind of component found on the node. The order of the suffixes is fixed, so text
 * comparisons depend on it.
 */
#include "platform/toolkit/TreeDump.h"

#include <cmath>
#include <sstream>

#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"

namespace platform::toolkit {

namespace {
void Dump(const Node& node, int depth, bool includeInactive, std::ostringstream& out) {
  // Returning here skips the whole subtree, so with includeInactive false an inactive root gives
  // an empty string.
  if (!includeInactive && !node.ActiveSelf()) return;
  Rect r = node.ScreenBounds();
  out << std::string(depth * 2, ' ') << node.Name();
  if (!node.ActiveSelf()) out << " [inactive]";
  out << " rect=(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x"
      << std::lround(r.height) << ")";
  if (const Image* image = node.Get<Image>(); image && image->ActiveSprite()) out << " sprite=" << image->ActiveSprite()->Name;
  if (const Label* label = node.Get<Label>()) out << " text=\"" << label->DisplayedText() << "\"";
  if (const InputField* field = node.Get<InputField>()) out << " value=\"" << field->Text() << "\"";
  if (const Toggle* toggle = node.Get<Toggle>()) out << (toggle->IsOn() ? " on" : " off");
  if (const Selectable* s = node.Get<Selectable>(); s && !s->IsInteractable()) out << " disabled";
  out << "\n";
  for (const auto& child : node.Children()) Dump(*child, depth + 1, includeInactive, out);
}
}  // namespace

std::string DumpTree(const Node& root, bool includeInactive) {
  std::ostringstream out;
  Dump(root, 0, includeInactive, out);
  return out.str();
}

}  // namespace platform::toolkit
