/*
 * Takes one kind of ad through the mobile ads SDK, from start-up over loading to showing. Init
 * starts the SDK, if needed after the consent step; LoadAd sends a request whose answer reaches
 * LoadCompleted, which keeps the ad through SetAd or calls LoadAd again with a smaller budget;
 * ShowAd plays the held ad, and its callbacks lead back to idle. The start-up flags are shared by
 * all providers, while _request and _alive let each provider ignore late answers. The subclasses
 * supply the format, the analytics events and the retry rule.
 */
#include "services/ads/BaseAdMobProvider.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/ads/GoogleConsentHelper.h"
#include "services/analytics/BaseCrashlyticsHelper.h"

namespace sdk = platform::ads;
using Kind = BaseAnalyticsMaster::AdAnalyticsEventType;

BaseAdMobProvider::BaseAdMobProvider(sdk::AdFormat format, KindEvents events, bool retryKeepsLeastFavourableList)
    : _format(format), _events(events), _retryKeepsLeastFavourableList(retryKeepsLeastFavourableList) {}

// The flag is cleared before Destroy() because _alive still exists at that point: a callback fired
// from Destroy() can still lock it and must read false. Later callbacks find the weak pointer
// expired.
BaseAdMobProvider::~BaseAdMobProvider() {
  *_alive = false;
  if (_ad) _ad->Destroy();
}

void BaseAdMobProvider::ResetForTests() {
  _isInited = false;
  _isIniting = false;
}

// _isFailed is not consulted, so a provider that gave up may be asked to load again. An ad that is
// playing is still held, which makes this false.
bool BaseAdMobProvider::AdShouldLoad() const { return _isInited && !_isLoading && !_ad; }

bool BaseAdMobProvider::CanShowAd() const { return _isInited && !_adPlaying && !_isLoading && !_isFailed && _ad; }

void BaseAdMobProvider::SendAdEvent(AdEvent event, const std::string& adUnitID, const std::string& errorMessage) const {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendAdEvent(BaseAdsMaster::AdProvider::AdMob, event, adUnitID, errorMessage);
}

void BaseAdMobProvider::Init() {
  // Both flags are static, so a second provider calling Init while the first is starting returns
  // here. When consent forbids ads, _isIniting stays set and later calls return here too.
  if (_isIniting || _isInited) return;
  _isIniting = true;
  std::weak_ptr<bool> alive = _alive;
  auto start = [this, alive] {
    sdk::MobileAds::Initialize([this, alive] {
      // The static flags are set even if the provider that began the start is gone, since the
      // others depend on them; only raising the event needs a living object.
      _isInited = true;
      _isIniting = false;
      if (alive.lock() && *alive.lock()) _eInited.Raise();
    });
  };
  if (!BaseAdsMaster::GatherConsent) {
    start();
    return;
  }
  BaseCrashlyticsHelper::SetCrashlyticsKey("GatherConsentState", "Start");
  GoogleConsentHelper::GatherConsent([start](std::optional<std::string> error) {
    BaseCrashlyticsHelper::SetCrashlyticsKey("GatherConsentState", "Finished");
    // An error is only logged. CanRequestAds alone decides whether the SDK starts.
    if (error) platform::Log::Info("Ad consent step ended with: ", *error);
    // Without permission the SDK is not started in this process, and no AdMob ad is ever loaded.
    if (GoogleConsentHelper::CanRequestAds()) start();
  });
}

// retryCount is the number of attempts left. With 3 and every load failing, requests go out at 3,
// 2 and 1, each reporting its failure; the call with 0 then sends LoadTimedOut and raises
// EFailedToLoadAd once.
void BaseAdMobProvider::LoadAd(const std::string& adUnitID, int retryCount,
                               const std::optional<std::vector<std::string>>& leastFavourable) {
  if (retryCount <= 0) {
    SendAdEvent(_events.LoadTimedOut, adUnitID);
    _eFailedToLoadAd.Raise();
    return;
  }
  if (_adPlaying) {
    // Replacing the ad on screen would end the show the player is watching.
    platform::Log::Warning("AdMob ", sdk::ToString(_format), ": a load while an ad plays is refused");
    return;
  }
  _isFailed = false;
  // The state is set before the request goes out; setting it after Load would overwrite the result
  // of a callback that ran during the call.
  _isLoading = true;
  // Assigned after both early returns, so a refused call does not change the unit ID that the held
  // ad is later reported under.
  _lastKnownAdUnitID = adUnitID;
  DestroyAd();
  SendAdEvent(_events.StartLoad, adUnitID);
  const std::uint64_t request = ++_request;
  std::weak_ptr<bool> alive = _alive;
  sdk::MobileAds::Load(_format, adUnitID, sdk::AdRequest{},
                       [this, alive, request, adUnitID, retryCount, leastFavourable](std::shared_ptr<sdk::Ad> ad,
                                                                                     std::optional<sdk::AdError> error) {
                         auto live = alive.lock();
                         // Nobody is left to hold the ad, so it is destroyed here.
                         if (!live || !*live) {
                           if (ad) ad->Destroy();
                           return;
                         }
                         LoadCompleted(request, adUnitID, retryCount, leastFavourable, std::move(ad), std::move(error));
                       });
}

void BaseAdMobProvider::LoadCompleted(std::uint64_t request, const std::string& adUnitID, int retryCount,
                                      const std::optional<std::vector<std::string>>& leastFavourable,
                                      std::shared_ptr<sdk::Ad> ad, std::optional<sdk::AdError> error) {
  // This test comes before _isLoading is cleared, because the newer request is still running and
  // owns that flag.
  if (request != _request) {
    if (ad) ad->Destroy();  // a later request superseded this one
    return;
  }
  _isLoading = false;
  if (error || !ad) {
    SendAdEvent(_events.FailedToLoad, adUnitID, error ? error->Message : std::string("no ad"));
    _isFailed = true;
    // Interstitials keep the list of unwanted sources after a failed load; the rewarded kinds drop
    // it, so their next attempt takes an ad from any source.
    LoadAd(adUnitID, retryCount - 1, _retryKeepsLeastFavourableList ? leastFavourable : std::nullopt);
    return;
  }
  if (!leastFavourable || leastFavourable->empty()) {
    SetAd(std::move(ad), adUnitID);
    return;
  }
  const std::string& source = ad->LoadedAdSourceInstanceName();
  const bool refused = std::find(leastFavourable->begin(), leastFavourable->end(), source) != leastFavourable->end();
  if (!refused) {
    SetAd(std::move(ad), adUnitID);
    return;
  }
  // Unlike a failed load, a refusal keeps the list for every kind. With a budget of 2, the first
  // refusal loads again with 1 and the second stops, leaving _isLoading and _isFailed false so
  // that AdShouldLoad is true.
  ad->Destroy();
  // On the last attempt the provider goes back to idle without an ad and without an event: the main
  // provider covers the kind, and the scheduler's next load pass asks this one again.
  if (retryCount > 1) LoadAd(adUnitID, retryCount - 1, leastFavourable);
}

void BaseAdMobProvider::SetAd(std::shared_ptr<sdk::Ad> ad, const std::string& adUnitID) {
  SendAdEvent(_events.SuccessfullyLoaded, adUnitID);
  _ad = std::move(ad);
  std::weak_ptr<bool> alive = _alive;
  // The callbacks compare against a raw pointer to ignore an ad that has been replaced. Capturing
  // the shared_ptr would let the ad keep itself alive through its own callbacks.
  sdk::Ad* held = _ad.get();
  _ad->OnAdFullScreenContentFailed = [this, alive, held](const sdk::AdError& error) {
    if (auto live = alive.lock(); live && *live && _ad.get() == held) AdFailedToShow(error.Message);
  };
  _ad->OnAdFullScreenContentClosed = [this, alive, held] {
    if (auto live = alive.lock(); live && *live && _ad.get() == held) AdClosed();
  };
}

void BaseAdMobProvider::ShowAd() {
  if (!_ad) {
    // Nothing to show: callers ask CanShowAd first; the wait for the show ends at once.
    platform::Log::Warning("AdMob ", sdk::ToString(_format), ": ShowAd without an ad");
    return;
  }
  SendAdEvent(_events.Show, _lastKnownAdUnitID);
  // Set before Show so that a callback clearing it during the call is not overwritten.
  _adPlaying = true;
  // Kinds without a Completed event get no reward callback, which is why RewardEarned can
  // dereference the optional.
  if (!_events.Completed) {
    _ad->Show();
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  _ad->Show([this, alive] {
    if (auto live = alive.lock(); live && *live) RewardEarned();
  });
}

// The ad stays held and playing after the reward; the close callback ends the show.
void BaseAdMobProvider::RewardEarned() {
  SendAdEvent(*_events.Completed, _lastKnownAdUnitID);
  _eFinishedAd.Raise();
}

void BaseAdMobProvider::AdClosed() {
  _adPlaying = false;
  DestroyAd();
}

// Raises no event and leaves _isFailed alone, so the provider is idle and ready for a new load.
void BaseAdMobProvider::AdFailedToShow(const std::string& error) {
  platform::Log::Info("AdMob ", sdk::ToString(_format), " failed to show: ", error);
  _adPlaying = false;
  DestroyAd();
}

void BaseAdMobProvider::DestroyAd() {
  if (!_ad) return;
  // _ad is emptied before Destroy(), so a close or failure callback fired from it no longer
  // matches the held ad and is ignored.
  std::shared_ptr<sdk::Ad> ad = std::move(_ad);
  ad->Destroy();
}

AdMobInterstitialAdProvider::AdMobInterstitialAdProvider()
    : BaseAdMobProvider(sdk::AdFormat::Interstitial,
                        {Kind::InterstitialStartLoad, Kind::InterstitialSuccessfullyLoaded, Kind::InterstitialFailedToLoad,
                         Kind::InterstitialLoadTimedOut, Kind::InterstitialShow, std::nullopt},
                        true) {}

void AdMobInterstitialAdProvider::AdClosed() {
  // The base goes first so that handlers of EFinishedAd find the provider idle; a LoadAd from such
  // a handler would be refused while _adPlaying is set.
  BaseAdMobProvider::AdClosed();
  EFinishedAd().Raise();
}

AdMobRewardedAdProvider::AdMobRewardedAdProvider()
    : BaseAdMobProvider(sdk::AdFormat::Rewarded,
                        {Kind::RewardedStartLoad, Kind::RewardedSuccessfullyLoaded, Kind::RewardedFailedToLoad,
                         Kind::RewardedLoadTimedOut, Kind::RewardedShow, Kind::RewardedCompleted},
                        false) {}

AdMobRewardedInterstitialAdProvider::AdMobRewardedInterstitialAdProvider()
    : BaseAdMobProvider(sdk::AdFormat::RewardedInterstitial,
                        {Kind::RewardedInterstitialStartLoad, Kind::RewardedInterstitialSuccessfullyLoaded,
                         Kind::RewardedInterstitialFailedToLoad, Kind::RewardedInterstitialLoadTimedOut,
                         Kind::RewardedInterstitialShow, Kind::RewardedInterstitialCompleted},
                        false) {}
