#pragma once
// One tile of the avatar grid: the avatar's address, its picture, and where the highlight frame goes.
#include <string>

#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Image;
}

class BaseAvatarImageContainer {
public:
  virtual ~BaseAvatarImageContainer() = default;

  std::string ImageURL;
  platform::toolkit::Image* AvatarImage = nullptr;
  platform::toolkit::NodeRef SelectedAvatarParent;

  virtual void SetSelected(bool /*selected*/) {}
};
