// Canvases, their scaler and groups, and sprite sets.
#include <algorithm>
#include <cmath>

#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/CanvasScaler.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/SpriteSet.h"

namespace platform::toolkit {

bool Canvas::IsRootCanvas() const { return GetNode().Parent() == nullptr; }

// A scaler on a nested canvas has no effect here, and a disabled one on the root counts as absent.
float Canvas::ScaleFactor() const {
  if (!IsRootCanvas()) return 1;
  const CanvasScaler* scaler = GetNode().Get<CanvasScaler>();
  return scaler && scaler->Enabled() ? scaler->ScaleFor(_screenSize) : 1.0f;
}

void CanvasScaler::SetScaleMode(Mode mode) { _mode = mode; MarkLayoutDirty(); }
void CanvasScaler::SetReferenceResolution(Vec2 reference) { _reference = reference; MarkLayoutDirty(); }
// A match that is not finite becomes 0, which scales by width alone.
void CanvasScaler::SetMatchWidthOrHeight(float match) {
  _match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
  MarkLayoutDirty();
}
void CanvasScaler::SetConstantScale(float scale) { _constantScale = scale; MarkLayoutDirty(); }

// Blends the width and height ratios in log space, so doubling one and halving the other cancel
// out. A 2000x500 screen against a 1000x1000 reference gives ratios 2 and 0.5: match 0 yields 2,
// match 1 yields 0.5, and match 0.5 yields 1, where a plain average would give 1.25.
float CanvasScaler::ScaleFor(Vec2 screen) const {
  float scale = 1;
  if (_mode == Mode::ConstantPixelSize) {
    scale = _constantScale;
  } else if (screen.x > 0 && screen.y > 0 && _reference.x > 0 && _reference.y > 0) {
    float logW = std::log(screen.x / _reference.x), logH = std::log(screen.y / _reference.y);
    scale = std::exp(logW + (logH - logW) * _match);
  }
  // Zero, negative, tiny or non-finite scales fall back to 1, so the result can be divided by.
  return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f; }

// Multiplies alphas from the node up to the root: 0.5 inside 0.5 gives 0.25. A group that ignores
// its parents still counts itself before the walk stops; a disabled group is skipped along with
// its ignore flag.
float CanvasGroup::EffectiveAlpha(const Node& node) {
  float alpha = 1;
  for (const Node* n = &node; n; n = n->Parent()) {
    const CanvasGroup* g = n->Get<CanvasGroup>();
    if (!g || !g->Enabled()) continue;
    alpha *= g->_alpha;
    if (g->_ignoreParentGroups) break;
  }
  return alpha;
}

// One non-interactable group on the walk is enough to refuse, unless a nearer enabled group
// ignores its parents and ends the walk first.
bool CanvasGroup::AllowsInteraction(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent()) {
    const CanvasGroup* g = n->Get<CanvasGroup>();
    if (!g || !g->Enabled()) continue;
    if (!g->_interactable) return false;
    if (g->_ignoreParentGroups) break;
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent()) {
    const CanvasGroup* g = n->Get<CanvasGroup>();
    if (!g || !g->Enabled()) continue;
    if (!g->_blocksRaycasts) return false;
    if (g->_ignoreParentGroups) break;
  }
  return true;
}

// The negative test must come before the cast, which would turn -1 into a huge index.
const Sprite* SpriteSet::ByIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _sprites.size()) return nullptr;
  return &_sprites[index];
}

const Sprite* SpriteSet::ByName(std::string_view name) const {
  for (const Sprite& s : _sprites)
    if (s.Name == name) return &s;
  return nullptr;
}

namespace {
// Built on first use, so other static initialisers can call it; returned by reference so that
// SetDefault can replace the pointer.
std::shared_ptr<const SpriteSet>& DefaultSet() {
  static std::shared_ptr<const SpriteSet> set = std::make_shared<SpriteSet>("default");
  return set;
}
}  // namespace

std::shared_ptr<const SpriteSet> SpriteSet::Default() { return DefaultSet(); }
// Null puts back an empty set, so Default never returns null. Callers holding the previous set
// keep it alive through their own pointer.
void SpriteSet::SetDefault(std::shared_ptr<const SpriteSet> set) {
  DefaultSet() = set ? std::move(set) : std::make_shared<SpriteSet>("default");
}

}  // namespace platform::toolkit
