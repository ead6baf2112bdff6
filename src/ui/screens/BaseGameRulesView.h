#pragma once
// A scrolling rules text with pictures placed beside the lines that name them ("{name}" in the text),
// at the right margin in Hebrew and at the left otherwise. Laid out the first time it is shown and
// again after each language change; otherwise showing it only scrolls it back to the top.
#include <vector>

#include "core/Event.h"
#include "platform/engine/Routine.h"
#include "ui/widgets/ScrollableContent.h"

namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Canvas;
class Image;
class Label;
}  // namespace platform::toolkit

class BaseGameRulesView : public ScrollableContent {
public:
  // Scene data (and the scroll view's ScrollRectRef).
  platform::toolkit::Canvas* ParentCanvas = nullptr;
  platform::toolkit::Label* GameRulesText = nullptr;
  std::vector<platform::toolkit::Image*> Images;  // each picture's node name is its placeholder
  platform::GameObject* LTRTopButton = nullptr;
  platform::GameObject* RTLTopButton = nullptr;

  virtual void Init();
  virtual void LanguageChanged();
  void SetImagePosition(platform::toolkit::Image& image, bool isHebrew);
  bool FinishedPositioning() const { return _finishedPositioning; }

protected:
  void OnEnable() override;
  virtual platform::Routine PositionElements();
  void ScrollToTop();

  bool _finishedPositioning = false;

private:
  EventSubscription _languageChanged;
};
