/*
 * Runs the consent flow on one process-wide State. Configure sets the outcomes, Update marks the
 * information as known, the form opens a dialog if an answer is still needed, and Answer stores
 * the choice in a file and reports back to whoever asked for the form. CanRequestAds combines the
 * update flag, the settings and that file.
 */
#include "platform/ads/Consent.h"

#include "platform/ads/PlaceholderAdView.h"
#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Node.h"

namespace platform::ads {
namespace {

struct State {
  ConsentSettings settings;
  toolkit::Stage* stage = nullptr;
  bool updated = false;
  int updateCalls = 0;
  // Doubles as the sign that a dialog is open: set when one is shown, emptied by its answer.
  ConsentInformation::Completion pendingDismissal;
  toolkit::NodeRef dialog;
};

State& Shared() {
  static State state;
  return state;
}

std::filesystem::path ChoiceFile() { return AppPaths::DataDir() / "ad_consent.txt"; }

// "granted", "denied", or none when the player has not answered yet.
std::optional<bool> StoredChoice() {
  std::optional<std::string> text = ReadWholeFile(ChoiceFile(), 64);
  if (!text) return std::nullopt;
  // Only the start of the text is compared, so the line break written by Answer does not matter.
  if (text->rfind("granted", 0) == 0) return true;
  if (text->rfind("denied", 0) == 0) return false;
  return std::nullopt;
}

// Without an engine, or when its queue refuses the function, fn runs right here, before the caller
// continues. The engine is given fn as an lvalue, so it is still intact for that direct call.
void Post(std::function<void()> fn) {
  if (Engine* engine = Engine::Current(); engine && engine->Post(fn)) return;
  fn();
}

}  // namespace

void ConsentInformation::Update(Completion onComplete) {
  State& state = Shared();
  ++state.updateCalls;
  std::optional<FormError> error;
  // A failing update leaves the flag as it was, so an earlier success in the same run still
  // counts.
  if (state.settings.UpdateError) error = FormError{*state.settings.UpdateError};
  else state.updated = true;
  Post([onComplete = std::move(onComplete), error] {
    if (onComplete) onComplete(error);
  });
}

bool ConsentInformation::CanRequestAds() {
  const State& state = Shared();
  // Until an update has succeeded, the choice stored by an earlier run decides, and no stored
  // choice counts as a refusal.
  if (!state.updated) return StoredChoice().value_or(false);
  if (!state.settings.FormRequired) return true;
  return StoredChoice().value_or(false);
}

void ConsentInformation::Configure(ConsentSettings settings) { Shared().settings = std::move(settings); }

void ConsentInformation::SetStage(toolkit::Stage* stage) { Shared().stage = stage; }

bool ConsentInformation::DialogShowing() { return static_cast<bool>(Shared().pendingDismissal); }

void ConsentInformation::Answer(bool consent) {
  State& state = Shared();
  // Ignores a press without an open dialog, so one form writes one answer and completes once.
  if (!state.pendingDismissal) return;
  WriteFileAtomic(ChoiceFile(), consent ? "granted\n" : "denied\n");
  if (toolkit::Node* dialog = state.dialog.Get()) dialog->Destroy();
  state.dialog = {};
  // Moved out and cleared before the call, so that the completion sees no dialog showing and may
  // ask for the form again. The explicit nullptr is needed because a moved-from std::function is
  // not guaranteed to be empty.
  Completion done = std::move(state.pendingDismissal);
  state.pendingDismissal = nullptr;
  done(std::nullopt);
}

int ConsentInformation::UpdateCalls() { return Shared().updateCalls; }

void ConsentInformation::ResetForTests() {
  State& state = Shared();
  if (toolkit::Node* dialog = state.dialog.Get()) dialog->Destroy();
  state = State{};
  std::error_code ignored;
  std::filesystem::remove(ChoiceFile(), ignored);
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentInformation::Completion onDismissed) {
  State& state = Shared();
  if (state.pendingDismissal) {
    Post([onDismissed = std::move(onDismissed)] {
      if (onDismissed) onDismissed(FormError{"A consent form is already showing."});
    });
    return;
  }
  const bool needed = state.updated && state.settings.FormRequired && !StoredChoice();
  if (!needed || state.settings.FormError) {
    std::optional<FormError> error;
    // With needed true, this branch is entered only when FormError is set, so it can be
    // dereferenced. A form that is not needed completes without an error even if one is
    // configured.
    if (needed) error = FormError{*state.settings.FormError};
    Post([onDismissed = std::move(onDismissed), error] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  // An empty function would read as no dialog showing, and Answer would then ignore the buttons; a
  // missing callback is therefore replaced by one that does nothing.
  state.pendingDismissal = onDismissed ? std::move(onDismissed) : [](std::optional<FormError>) {};
  state.dialog = PlaceholderAdView::BuildDialog(
      state.stage, "ConsentDialog", "May ads be shown with your consent?", "Consent", "Consent",
      [] { ConsentInformation::Answer(true); }, "DoNotConsent", "Do not consent", [] { ConsentInformation::Answer(false); });
}

}  // namespace platform::ads
