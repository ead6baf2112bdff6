/*
 * Drives the bar, the flare and the percentage from one progress value between 0 and 1. Init sets
 * the empty state, SetProgress updates all three together, and LoadSceneRoutine calls SetProgress
 * once per frame until its time is up. Missing nodes are skipped, so the view works with part of
 * its scene data.
 */
#include "ui/screen/LoadingSceneView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace tk = platform::toolkit;

namespace {

// p x 100 rounded, at least two digits, then "%".
std::string Percent(float progress) {
  // The sign is split off so that padding applies to the digits alone: 0.07 gives "07%" and -0.05
  // gives "-05%".
  const long long value = std::llround(static_cast<double>(progress) * 100);
  std::string digits = std::to_string(std::llabs(value));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (value < 0 ? "-" : "") + digits + "%";
}

}  // namespace

void LoadingSceneView::SetText(float progress) {
  tk::Node* node = LoadingText.Get();
  if (auto* label = node ? node->Get<tk::Label>() : nullptr) label->SetText(Percent(progress));
}

void LoadingSceneView::Init() {
  if (tk::Node* flare = LoadingBarFlare.Get())
    if (auto* image = flare->Get<tk::Image>()) image->SetColor(tk::Color::White().WithAlpha(0));
  if (tk::Node* bar = LoadingBar.Get()) {
    bar->Rect().SetAnchorMax({0, 1});
    bar->Rect().SetAnchoredPosition({0, 0});
  }
  SetText(0);
}

void LoadingSceneView::SetProgress(float progressValue) {
  // The cap keeps the animation from announcing completion: a value of 1 shows as "99%".
  const float p = std::min(progressValue, 0.99f);
  if (tk::Node* bar = LoadingBar.Get()) {
    bar->Rect().SetAnchorMin({0, 0});
    // The minimum applies to the bar only: at 0.03 it fills 8 % of the track while the text reads
    // "03%".
    bar->Rect().SetAnchorMax({std::max(p, 0.08f), 1});
    bar->Rect().SetAnchoredPosition({0, 0});
  }
  // The flare reaches full opacity at StopPercentage: with 0.65, a progress of 0.325 gives an
  // alpha of 0.5. A StopPercentage of zero or less makes it opaque at once and avoids the
  // division.
  if (tk::Node* flare = LoadingBarFlare.Get())
    if (auto* image = flare->Get<tk::Image>())
      image->SetColor(tk::Color::White().WithAlpha(StopPercentage > 0 ? std::clamp(p / StopPercentage, 0.0f, 1.0f) : 1.0f));
  SetText(p);
}

platform::Routine LoadingSceneView::LoadSceneRoutine(float fromPercentage, float toPercentage, float loadingTime,
                                                     float ratioOfTotalTime) {
  SetText(fromPercentage);
  const platform::Clock& clock = GetEngine().GetClock();
  const double start = clock.Time();
  while (clock.Time() - start <= loadingTime) {
    const float elapsed = loadingTime > 0 ? static_cast<float>((clock.Time() - start) / loadingTime) : 1.0f;
    // toPercentage is a distance scaled by the ratio, not the end point: from 0.5 with a ratio of
    // 0.5 and toPercentage 1, half the time gives 0.75.
    SetProgress(fromPercentage + ratioOfTotalTime * toPercentage * elapsed);
    co_await platform::NextFrame{};
  }
  // Writes the text directly, past the 99 % cap, so 1 reads "100%"; the bar stays where the last
  // frame left it.
  SetText(toPercentage);
}
