/*
 * Rewrites a label on every fixed step as the captured text with animated dots on one side and
 * hidden ones on the other. Init binds the label; without one the step does nothing. UpdateText
 * captures the plain text when it has none or the language has changed, and _lastWritten lets it
 * tell that text from its own output. OnDisable puts the plain text back, so the next enable
 * starts from it.
 */
#include "ui/widgets/EllipsisAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/UILanguage.h"

namespace {

constexpr const char* kHiddenDots = "<color=#0000>...</color>";

TranslateUtil::LanguageName CurrentLanguage() {
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->Language() : TranslateUtil::LanguageName::English;
}

}  // namespace

std::string EllipsisAnimation::VisibleText() const {
  platform::toolkit::Node* node = _label.Get();
  auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr;
  return label ? label->Text() : std::string();
}

void EllipsisAnimation::SetVisibleText(const std::string& text) {
  platform::toolkit::Node* node = _label.Get();
  if (auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr) label->SetText(text);
}

void EllipsisAnimation::Init() {
  platform::toolkit::Node* node = SceneNode::Of(Object());
  auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr;
  _label = label ? node->Ref() : platform::toolkit::NodeRef();
  if (label) label->SetRichText(true);  // the invisible dots are colour tags
  _originalText.clear();
  _lastWritten.clear();
}

void EllipsisAnimation::OnEnable() {
  if (InitOnEnable) Init();
  Hebrew = IsHebrewLanguage();
}

void EllipsisAnimation::OnDisable() {
  if (!_originalText.empty()) SetVisibleText(_originalText);
  _originalText.clear();
  _lastWritten.clear();
}

void EllipsisAnimation::FixedUpdate() {
  if (_label) UpdateText();
}

void EllipsisAnimation::UpdateText() {
  const TranslateUtil::LanguageName language = CurrentLanguage();
  if (_originalText.empty() || language != _lastKnownLanguage) {
    _lastKnownLanguage = language;
    // Only a text someone else wrote is taken: recapturing our own dots would pile them up.
    const std::string current = VisibleText();
    // On an empty label the first pass writes bare dots; later passes recognise them and leave
    // _originalText empty until a real text appears.
    if (_lastWritten.empty() || current != _lastWritten) _originalText = current;
  }
  const std::string dots = GetAnimatedLoadingPoints();
  _lastWritten = Hebrew ? dots + _originalText + kHiddenDots : kHiddenDots + _originalText + dots;
  SetVisibleText(_lastWritten);
}

// With the default 3 seconds a step lasts 0.6: no dot until 0.6, one until 1.2, two until 1.8,
// three until 2.4, then the start time moves to now and the round begins again.
std::string EllipsisAnimation::GetAnimatedLoadingPoints() {
  const double now = GetEngine().GetClock().RealtimeSinceStartup();
  const double cycle = loadingPointsAnimationTime;
  double elapsed = now - loadingPointsAnimationStartTime;
  if (elapsed > 2 * cycle) {
    loadingPointsAnimationStartTime = now;
    elapsed = 0;
  }
  const double step = cycle / 5;
  if (elapsed < step) return kHiddenDots;
  // The visible dot sits next to the text on either side and hidden ones make up three, which
  // keeps the width steady.
  if (elapsed < 2 * step) return Hebrew ? "<color=#0000>..</color>." : ".<color=#0000>..</color>";
  if (elapsed < 3 * step) return Hebrew ? "<color=#0000>.</color>.." : "..<color=#0000>.</color>";
  if (elapsed < 4 * step) return "...";
  loadingPointsAnimationStartTime = now;
  return kHiddenDots;
}
