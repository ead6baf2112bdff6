#pragma once
// The providers of the mobile advertising SDK, one per kind of ad, on one base. The SDK is started once
// per process (after the consent step when the remote ad settings ask for it); that start makes every
// provider of this SDK ready at once. A failed load is retried at once, counting down the budget the
// scheduler gives; a priority provider refuses ads served by the listed least-favourable sources. Every
// step is reported as an "Advertisement" analytics event with provider AdMob.
//
// States: not ready (the SDK has not started) -> idle -> loading -> loaded (an ad held) -> playing ->
// idle again on close or on a failure to show (the ad destroyed); a load that gives up leaves it failed,
// and the next load clears that. A load asked while one runs supersedes it: the earlier completion is
// dropped (its ad destroyed), so only the latest request decides. A load asked while an ad plays is refused.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/ads/MobileAds.h"
#include "services/ads/IAdProvider.h"
#include "session/ports/BaseAnalyticsMaster.h"

class BaseAdMobProvider : public IAdProvider {
public:
  using AdEvent = BaseAnalyticsMaster::AdAnalyticsEventType;

  ~BaseAdMobProvider() override;

  bool AdShouldLoad() const override;
  bool CanShowAd() const override;
  bool AdPlaying() const override { return _adPlaying; }
  Event<>& EInited() override { return _eInited; }
  Event<>& EFailedToLoadAd() override { return _eFailedToLoadAd; }
  Event<>& EFinishedAd() override { return _eFinishedAd; }

  // Starts the SDK once per process (see the class comment); a provider whose start did not run raises
  // no EInited.
  void Init() final;
  void LoadAd(const std::string& adUnitID, int retryCount,
              const std::optional<std::vector<std::string>>& leastFavourableAdSourceInstanceNames) override;
  void ShowAd() override;

  virtual void AdClosed();
  virtual void AdFailedToShow(const std::string& error);
  virtual void DestroyAd();

  bool HoldsAd() const { return static_cast<bool>(_ad); }
  const std::string& LastKnownAdUnitID() const { return _lastKnownAdUnitID; }

  // The process-wide start-up flags (tests start a fresh process this way).
  static bool IsInited() { return _isInited; }
  static bool IsIniting() { return _isIniting; }
  static void ResetForTests();

protected:
  // The analytics steps of a kind (the "reward earned" step only for the rewarded kinds).
  struct KindEvents {
    AdEvent StartLoad;
    AdEvent SuccessfullyLoaded;
    AdEvent FailedToLoad;
    AdEvent LoadTimedOut;
    AdEvent Show;
    std::optional<AdEvent> Completed;
  };
  BaseAdMobProvider(platform::ads::AdFormat format, KindEvents events, bool retryKeepsLeastFavourableList);

  void SendAdEvent(AdEvent event, const std::string& adUnitID, const std::string& errorMessage = "") const;
  void RewardEarned();

private:
  void LoadCompleted(std::uint64_t request, const std::string& adUnitID, int retryCount,
                     const std::optional<std::vector<std::string>>& leastFavourable,
                     std::shared_ptr<platform::ads::Ad> ad, std::optional<platform::ads::AdError> error);
  void SetAd(std::shared_ptr<platform::ads::Ad> ad, const std::string& adUnitID);

  static inline bool _isInited = false;
  static inline bool _isIniting = false;

  platform::ads::AdFormat _format;
  KindEvents _events;
  bool _retryKeepsLeastFavourableList;
  bool _isFailed = false;
  bool _isLoading = false;
  bool _adPlaying = false;
  std::string _lastKnownAdUnitID;
  std::shared_ptr<platform::ads::Ad> _ad;
  std::uint64_t _request = 0;  // the latest load request; earlier completions are dropped
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Event<> _eInited;
  Event<> _eFailedToLoadAd;
  Event<> _eFinishedAd;
};

// Raises EFinishedAd when the ad is closed.
class AdMobInterstitialAdProvider : public BaseAdMobProvider {
public:
  AdMobInterstitialAdProvider();
  void AdClosed() override;
};

// Raises EFinishedAd when the reward is earned; a close raises nothing.
class AdMobRewardedAdProvider : public BaseAdMobProvider {
public:
  AdMobRewardedAdProvider();
};

class AdMobRewardedInterstitialAdProvider : public BaseAdMobProvider {
public:
  AdMobRewardedInterstitialAdProvider();
};
