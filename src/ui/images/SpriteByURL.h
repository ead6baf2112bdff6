#pragma once
// One entry of the picture cache: the address it was downloaded from (compared exactly) and the picture.
#include <string>

#include "platform/toolkit/Sprite.h"

struct SpriteByURL {
  std::string URL;
  platform::toolkit::Sprite SpriteInst;
};
