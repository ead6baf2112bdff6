/*
 * Moves a few flags between show calls and network callbacks; the scheduler's queries in the
 * header read those flags.
 */
#include "services/ads/OtherNetworkAdProviders.h"

#include "session/ports/IPopupManager.h"

void AdinPlayInterstitialAdProvider::ADINPlayNoPrerollAdsAvailableCallback() {
  _adFailed = true;
  _adIsPlaying = false;
}

void AdinPlayInterstitialAdProvider::ADINPlayPrerollAdClosedCallback() { _adIsPlaying = false; }

void LifestreetRewardedAdProvider::Init() {
  _inited = true;
  _eInited.Raise();
}

void LifestreetRewardedAdProvider::LoadAd(const std::string&, int, const std::optional<std::vector<std::string>>&) {
  _adIsLoading = true;
  _adFailed = false;
}

void LifestreetRewardedAdProvider::ShowAd() {
  if (PleaseWaitPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*PleaseWaitPopup, false);
  _adIsPlaying = true;
}

void LifestreetRewardedAdProvider::ClosePleaseWait() {
  if (PleaseWaitPopup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*PleaseWaitPopup);
}

void LifestreetRewardedAdProvider::LSRewardedAdLoadedCallback() {
  _adIsLoading = false;
  _adFailed = false;
}

void LifestreetRewardedAdProvider::LSRewardedAdCompletedCallback() {
  ClosePleaseWait();
  // Raised while _adIsPlaying is still true, so a handler that asks AdPlaying gets true.
  _eFinishedAd.Raise();
  _adIsPlaying = false;
}

void LifestreetRewardedAdProvider::LSRewardedAdClosedCallback() {
  ClosePleaseWait();
  _adIsPlaying = false;
}

void LifestreetRewardedAdProvider::LSNoRewardedAdsAvailableCallback() {
  _adIsLoading = false;
  // With _adFailed set, AdShouldLoad and CanShowAd both return false until LoadAd or the loaded
  // callback clears it.
  _adFailed = true;
}
