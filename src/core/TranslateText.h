#pragma once
// A component that binds its object's text label to a TranslatableText. The label adapter comes from
// the UI layer, which installs LabelAdapterFactory at start-up (the regular text adapter).
#include <functional>
#include <memory>

#include "core/FormattableText.h"
#include "platform/engine/Component.h"

class TranslateText : public platform::Component {
public:
  using AdapterFactory = std::function<std::shared_ptr<IFormattableText>(platform::GameObject&)>;
  // Wraps the rich-text label of an object; none when the object has no label.
  static AdapterFactory LabelAdapterFactory;

  std::shared_ptr<TranslatableText> TranslatableTextRef = std::make_shared<TranslatableText>();

  // Binds (once) and translates afresh.
  void Init();
  // Binds first if needed.
  TranslatableText& TranslatableTextProp();
  void SetTranslatableTextProp(std::shared_ptr<TranslatableText> value);

protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void InitTranslatableText();

private:
  void EnsureBound();
  bool _inited = false;
};
