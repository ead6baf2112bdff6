#pragma once
// Binds the rich-text label of its object to a formattable text when it wakes; callers then set the
// text's properties through FormattableText.
#include <memory>

#include "core/FormattableText.h"
#include "platform/engine/Component.h"

class FormatLanguageText : public platform::Component {
public:
  std::shared_ptr<::FormattableText> FormattableText;  // made on wake

protected:
  void Awake() override;
  void OnDestroy() override;
};
