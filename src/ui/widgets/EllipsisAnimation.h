#pragma once
// Three animated dots after a waiting text (before it in Hebrew), with three invisible dots on the
// other side so the visible text stays centred. The dots step through none, one, two and three every
// fifth of loadingPointsAnimationTime (real time) and start again. The undecorated text is kept while
// the component is enabled and put back when it is disabled.
#include <string>

#include "core/TranslateUtil.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"

class EllipsisAnimation : public platform::Component {
public:
  bool InitOnEnable = false;             // scene data
  float loadingPointsAnimationTime = 3;  // seconds
  bool Hebrew = false;

  // The text of the label animated.
  virtual std::string VisibleText() const;
  virtual void SetVisibleText(const std::string& text);
  // Binds the label of its object and forgets the captured text.
  virtual void Init();
  void UpdateText();

  const std::string& OriginalText() const { return _originalText; }

protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  platform::toolkit::NodeRef _label;

private:
  std::string GetAnimatedLoadingPoints();

  std::string _originalText;
  std::string _lastWritten;  // what this component put on the label last
  TranslateUtil::LanguageName _lastKnownLanguage = TranslateUtil::LanguageName::English;
  double loadingPointsAnimationStartTime = 0;
};
