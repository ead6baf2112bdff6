/*
 * Moves a label's letters up and down by setting an offset per character in a routine started on
 * enabling. The label is looked up again through its node reference wherever it is needed, so a
 * label that has gone ends the wave. A text-change event only raises a flag, which the routine
 * handles on its next pass.
 */
#include "ui/widgets/WaveyText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"

namespace tk = platform::toolkit;

void WaveyText::Awake() {
  if (tk::Node* node = SceneNode::Of(Object()); node && node->Get<tk::Label>()) _textComponentRef = node->Ref();
}

tk::Label* WaveyText::Label() const {
  tk::Node* node = _textComponentRef.Get();
  return node ? node->Get<tk::Label>() : nullptr;
}

void WaveyText::ON_TEXT_CHANGED(tk::Label& label) {
  if (&label == Label()) _hasTextChanged = true;
}

void WaveyText::OnEnable() {
  _subscription = tk::Label::ETextChanged().Add([this](tk::Label& label) { ON_TEXT_CHANGED(label); });
  StartRoutine(AnimateVertexPositions());
}

// The listener captures this component, so it is removed here; clearing the offsets puts letters
// caught mid-wave back in place.
void WaveyText::OnDisable() {
  tk::Label::ETextChanged().Remove(_subscription);
  _subscription = 0;
  if (tk::Label* label = Label()) label->ClearCharacterOffsets();
}

platform::Routine WaveyText::AnimateVertexPositions() {
  co_await platform::WaitForSeconds{AnimationDelay};
  const platform::Clock& clock = GetEngine().GetClock();
  const double start = clock.Time();
  // The rest positions are the laid-out glyphs: every offset at zero.
  if (tk::Label* label = Label()) label->ClearCharacterOffsets();
  while (clock.Time() - start <= TotalAnimationLength) {
    tk::Label* label = Label();
    if (!label) co_return;
    if (_hasTextChanged) {
      label->ClearCharacterOffsets();
      _hasTextChanged = false;
    }
    const int count = label->CharacterCount();
    if (count == 0) {
      co_await platform::WaitForSeconds{0.25};
      continue;
    }
    const double window = TotalAnimationLength / count;
    const double elapsed = clock.Time() - start;
    for (int q = 0; q < count; ++q) {
      // With 10 letters in 5 s the window is 0.5 s and the starts lie 0.125 s apart, so the last
      // letter moves from 1.125 s to 1.625 s.
      const double delay = window * q * LetterOverlapTimeMultiplier;
      const double t = std::clamp((elapsed - delay) / window, 0.0, 1.0);
      // Half a sine takes u from 0 to 1 and back; the smoothing below eases both ends.
      const double u = std::clamp(std::sin(std::numbers::pi * t), 0.0, 1.0);
      label->SetCharacterOffset(q, {0, static_cast<float>(MaxYMove * u * u * (3 - 2 * u))});
    }
    co_await platform::NextFrame{};
  }
  if (tk::Label* label = Label()) label->ClearCharacterOffsets();
}
