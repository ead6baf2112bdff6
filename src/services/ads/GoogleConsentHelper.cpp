/*
 * Chains the consent update and the consent form, passing one completion callback through both
 * steps; an error in the update ends the chain before the form.
 */
#include "services/ads/GoogleConsentHelper.h"

#include <memory>

#include "platform/ads/Consent.h"

void GoogleConsentHelper::GatherConsent(std::function<void(std::optional<std::string> error)> onComplete) {
  // The nested callbacks share this one function object, which keeps it alive after GatherConsent
  // has returned.
  auto done = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(onComplete));
  platform::ads::ConsentInformation::Update([done](std::optional<platform::ads::FormError> updateError) {
    if (updateError) {
      if (*done) (*done)(updateError->Message);
      return;
    }
    platform::ads::ConsentForm::LoadAndShowConsentFormIfRequired([done](std::optional<platform::ads::FormError> formError) {
      if (*done) (*done)(formError ? std::optional<std::string>(formError->Message) : std::nullopt);
    });
  });
}

bool GoogleConsentHelper::CanRequestAds() { return platform::ads::ConsentInformation::CanRequestAds(); }
