/*
 * Binds a label on first use: waking, Init and the text accessor each lead to one guarded step, so
 * whichever runs first does the work.
 */
#include "core/TranslateText.h"

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"

TranslateText::AdapterFactory TranslateText::LabelAdapterFactory;

void TranslateText::Awake() { EnsureBound(); }

void TranslateText::EnsureBound() {
  if (_inited) return;
  // Set before the virtual call, so an override that asks for the text does not start binding
  // again.
  _inited = true;
  InitTranslatableText();
}

void TranslateText::InitTranslatableText() {
  if (!TranslatableTextRef) TranslatableTextRef = std::make_shared<TranslatableText>();
  std::shared_ptr<IFormattableText> label = LabelAdapterFactory ? LabelAdapterFactory(Object()) : nullptr;
  if (!label) platform::Log::Warning("TranslateText: no text label on ", Object().Path());
  TranslatableTextRef->Init(std::move(label));
}

void TranslateText::Init() {
  EnsureBound();
  TranslatableTextRef->UpdateTranslation();
}

TranslatableText& TranslateText::TranslatableTextProp() {
  EnsureBound();
  return *TranslatableTextRef;
}

void TranslateText::SetTranslatableTextProp(std::shared_ptr<TranslatableText> value) {
  // The outgoing text leaves the language event first; clearing the flag below makes the next use
  // bind the new one.
  if (TranslatableTextRef) TranslatableTextRef->UnsubscribeFromLanguageChangedEvent();
  TranslatableTextRef = value ? std::move(value) : std::make_shared<TranslatableText>();
  _inited = false;
}

void TranslateText::OnDestroy() {
  if (_inited && TranslatableTextRef) TranslatableTextRef->UnsubscribeFromLanguageChangedEvent();
}
