#pragma once
// One call of ImageURLLoader::LoadImage that missed the cache: the target image and the spinner shown
// over it until the picture arrives. Both are weak: the screen holding them may close meanwhile.
#include <string>

#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Image;
}

struct ImageRequest {
  std::string URL;
  platform::toolkit::NodeRef ImageNode;       // the node of ImageComponent
  platform::toolkit::Image* ImageComponent = nullptr;  // valid while ImageNode is
  platform::toolkit::NodeRef LoadingIcon;     // none until the spinner is made
  bool Rounded = true;
};
