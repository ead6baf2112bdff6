#pragma once
// TranslateText on the game's rich-text labels: bound through the regular formattable-text wrapper of
// the label on its own object.
#include "core/TranslateText.h"

class MavoTranslateText : public TranslateText {
protected:
  void InitTranslatableText() override;
};
