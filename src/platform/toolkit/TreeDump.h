#pragma once
// A readable dump of a subtree for tests: one line per node, indented by depth:
//   Name [inactive] rect=(x,y w×h) text="..." on/off value=...
// rect is the screen bounds rounded to whole pixels.
#include <string>

namespace platform::toolkit {

class Node;

std::string DumpTree(const Node& root, bool includeInactive = true);

}  // namespace platform::toolkit
