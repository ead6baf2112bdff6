#pragma once
// Providers of two other ad networks. They keep their state and take the networks' callbacks by name from
// a host outside the program's own code; nothing in this build delivers those callbacks, so the ad
// scheduler's fail-safe limit is what ends a show of theirs.
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "services/ads/IAdProvider.h"

class IPopupView;

// Never loads by itself; never raises EFailedToLoadAd or EFinishedAd.
class AdinPlayInterstitialAdProvider : public platform::Component, public IAdProvider {
public:
  bool AdShouldLoad() const override { return false; }
  bool CanShowAd() const override { return !_adFailed; }
  bool AdPlaying() const override { return _adIsPlaying; }
  Event<>& EInited() override { return _eInited; }
  Event<>& EFailedToLoadAd() override { return _eFailedToLoadAd; }
  Event<>& EFinishedAd() override { return _eFinishedAd; }
  void Init() override { _eInited.Raise(); }
  void LoadAd(const std::string&, int, const std::optional<std::vector<std::string>>&) override {}
  void ShowAd() override { _adIsPlaying = true; }

  void ADINPlayNoPrerollAdsAvailableCallback();
  void ADINPlayPrerollAdClosedCallback();

private:
  bool _adFailed = false;
  bool _adIsPlaying = false;
  Event<> _eInited;
  Event<> _eFailedToLoadAd;
  Event<> _eFinishedAd;
};

// Shows the scheduler's please-wait popup while its ad plays; never raises EFailedToLoadAd.
class LifestreetRewardedAdProvider : public platform::Component, public IAdProvider {
public:
  IPopupView* PleaseWaitPopup = nullptr;

  bool AdShouldLoad() const override { return !_adIsLoading && !_adFailed && _inited; }
  bool CanShowAd() const override { return !_adIsLoading && !_adFailed; }
  bool AdPlaying() const override { return _adIsPlaying; }
  Event<>& EInited() override { return _eInited; }
  Event<>& EFailedToLoadAd() override { return _eFailedToLoadAd; }
  Event<>& EFinishedAd() override { return _eFinishedAd; }
  void Init() override;
  void LoadAd(const std::string&, int, const std::optional<std::vector<std::string>>&) override;
  void ShowAd() override;

  void LSRewardedAdLoadedCallback();
  void LSRewardedAdCompletedCallback();
  void LSRewardedAdClosedCallback();
  void LSNoRewardedAdsAvailableCallback();

private:
  void ClosePleaseWait();

  bool _adIsLoading = false;
  bool _adFailed = false;
  bool _adIsPlaying = false;
  bool _inited = false;
  Event<> _eInited;
  Event<> _eFailedToLoadAd;
  Event<> _eFinishedAd;
};
