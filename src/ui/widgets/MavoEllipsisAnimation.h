#pragma once
// The game's ellipsis on a rich-text label: the label on its own object, looked up by Init.
#include "ui/widgets/EllipsisAnimation.h"

class MavoEllipsisAnimation : public EllipsisAnimation {
public:
  void Init() override;
};
