#pragma once
// Overrides the sizes a layout group reads from a child. Negative = unset (then the child's own
// content decides: a label's text, an image's sprite, a nested group's children; 0 otherwise).
// IgnoreLayout takes the node out of its parent group entirely.
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class LayoutElement : public ComponentOf<LayoutElement> {
public:
  float MinWidth() const { return _minWidth; }
  float MinHeight() const { return _minHeight; }
  float PreferredWidth() const { return _prefWidth; }
  float PreferredHeight() const { return _prefHeight; }
  float FlexibleWidth() const { return _flexWidth; }
  float FlexibleHeight() const { return _flexHeight; }
  bool IgnoreLayout() const { return _ignore; }

  void SetMinWidth(float v);
  void SetMinHeight(float v);
  void SetPreferredWidth(float v);
  void SetPreferredHeight(float v);
  void SetFlexibleWidth(float v);
  void SetFlexibleHeight(float v);
  void SetIgnoreLayout(bool v);

private:
  float _minWidth = -1, _minHeight = -1, _prefWidth = -1, _prefHeight = -1;
  float _flexWidth = -1, _flexHeight = -1;
  bool _ignore = false;
};

}  // namespace platform::toolkit
