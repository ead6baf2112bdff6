/*
 * Shows the panels of one tutorial step at a time over the table. ShowTutorialStep cancels what an
 * older step left pending, hides the listed panels, sets the end-of-game canvas, then reveals the
 * new panels at once or through a timed call, as kDelayedReveals decides. Init hides the panels
 * and leaves the end-of-game canvas as it is.
 */
#include "table/tutorial/MavoTutorialMainView.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/toolkit/Node.h"

namespace {
using StepTypes = MavoTutorialMain::StepTypes;

// The name is the key under which a reveal is both scheduled and cancelled.
struct DelayedReveal {
  StepTypes step;
  double delaySeconds;
  const char* name;
};
// Steps whose panels wait for the table's animation; each reveal is a named call so a newer step can
// cancel it.
constexpr std::array<DelayedReveal, 5> kDelayedReveals{{
    {StepTypes::PlayGreen9, 0.5, "ShowPlayGreen9TutorialStep"},
    {StepTypes::PlayRedCard1, 0.75, "ShowPlayRedCardTutorialStep"},
    {StepTypes::Plus2Explanation1, 0.75, "ShowPlus2Explanation1TutorialStep"},
    {StepTypes::ExplainSwitchColor, 0.75, "ShowExplainSwitchColorTutorialStep"},
    {StepTypes::PlayYellowCard1, 1.0, "ShowPlayYellowCardTutorialStep"},
}};
}  // namespace

void MavoTutorialMainView::Init() { HideAll(); }

void MavoTutorialMainView::HideAll() {
  for (const TutorialContainerByEnum& entry : TutorialContainers)
    if (entry.Container) entry.Container->SetActive(false);
}

// Which reveal is pending is not tracked, so every name in the table is cancelled.
void MavoTutorialMainView::CancelDelayedReveals() {
  for (const DelayedReveal& reveal : kDelayedReveals) CancelInvoke(reveal.name);
}

void MavoTutorialMainView::ShowTutorialStep(StepTypes step) {
  CancelDelayedReveals();
  HideAll();
  const auto number = static_cast<std::int32_t>(step);
  // The canvas shows for -1 and for steps numbered after WinnerExplanation; any other step hides
  // it.
  if (EndOfGameCanvas)
    EndOfGameCanvas->SetActive(number == -1 || number > static_cast<std::int32_t>(StepTypes::WinnerExplanation));
  for (const DelayedReveal& reveal : kDelayedReveals) {
    if (reveal.step != step) continue;
    // The step is captured by value because the call runs after this method has returned. Until
    // then, 0.5 s for PlayGreen9, no panel shows.
    Invoke(reveal.name, reveal.delaySeconds, [this, step] { ShowTutorialContainersByTutorialStep(step); });
    return;
  }
  ShowTutorialContainersByTutorialStep(step);
}

// The loop runs to the end because a step may have several entries.
void MavoTutorialMainView::ShowTutorialContainersByTutorialStep(StepTypes stepType) {
  for (const TutorialContainerByEnum& entry : TutorialContainers)
    if (entry.Container && entry.StepType == stepType) entry.Container->SetActive(true);
}

// Both positions are absolute, so repeated calls with the same value do not make the box drift.
void MavoTutorialMainView::SetInGameMenuOpen(bool open) {
  if (InGameTutorialPopup) InGameTutorialPopup->Rect().SetAnchoredPosition(open ? platform::toolkit::Vec2{400, 0}
                                                                                : platform::toolkit::Vec2{0, 0});
}

bool MavoTutorialMainView::ShouldShowContainerInDelay(StepTypes stepType) {
  return stepType == StepTypes::PlayGreen9 || stepType == StepTypes::PlayYellowCard1;
}
