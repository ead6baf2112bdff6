#pragma once
// Stand-in for the consent-management SDK: update the consent information, load and show the consent
// form when one is required, and whether ads may be requested. The answers are configuration: an update
// error or none, and whether this device needs the form. The form is a two-button dialog drawn in the
// window ("Consent" / "Do not consent"); the player's choice is kept in the data folder
// ("ad_consent.txt"), so the form is asked once per device. Completions arrive asynchronously (the next
// frame, through the engine's main-thread queue); a button press answers at once. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace platform::toolkit {
class Stage;
}

namespace platform::ads {

struct FormError {
  std::string Message;
};

struct ConsentSettings {
  bool FormRequired = false;               // the region asks for consent (a choice already made answers it)
  std::optional<std::string> UpdateError;  // the information update fails with this message
  std::optional<std::string> FormError;    // the form fails to load with this message
};

class ConsentInformation {
public:
  using Completion = std::function<void(std::optional<FormError> error)>;

  static void Update(Completion onComplete);
  // Ads may be requested: the update ran, and either no form is needed or consent was given.
  static bool CanRequestAds();

  // --- Stand-in controls ---
  static void Configure(ConsentSettings settings);
  static void SetStage(toolkit::Stage* stage);
  static bool DialogShowing();
  // The dialog's buttons.
  static void Answer(bool consent);
  static int UpdateCalls();
  static void ResetForTests();  // forgets the settings, the calls and the stored choice
};

class ConsentForm {
public:
  // Shows the dialog when the update found that a form is required and no choice is stored; the
  // completion runs when the player answers (or at once, asynchronously, when nothing is needed).
  static void LoadAndShowConsentFormIfRequired(ConsentInformation::Completion onDismissed);
};

}  // namespace platform::ads
