#pragma once
// The about screen's rights notice, with the current year of the UTC clock in its one placeholder.
#include <string>

#include "platform/engine/Component.h"

namespace platform::toolkit {
class Label;
}

class MavoCopyrightView : public platform::Component {
public:
  platform::toolkit::Label* CopyrightText = nullptr;
  // Configuration; "{0}" is the year.
  std::string CopyrightNotice = "Mavo \xC2\xA9 {0}. All rights reserved.";

protected:
  void Awake() override;
};
