#pragma once
// The ad scheduler: owns the ad providers and decides which of them loads which ad unit and which shows
// when the app asks for an ad. Each kind (interstitial, rewarded, rewarded interstitial) names its ad
// network; an AdMob kind may get a second, priority provider that loads the remote entries naming
// least-favourable ad sources. The ad units come from the remote ad settings (weights per unit, read
// within 5 s and kept in local storage under "DynamicAdsSettings"), or from a default per kind.
//
// Loads that give up are retried after 30 s (60 s from the fourth failure of the run on), one reload
// waiting at a time. Interstitials are spaced by TimeBetweenInterstitialAds (whole seconds, device clock).
// After a rewarded show the flow controller reads RewardPending and NoAdsAvailable, credits, and clears
// them.
//
// Safety rules kept here: every wait for an ad on screen ends after AD_SHOW_FAIL_SAFE_SECONDS of real
// frame time, so the game never hangs on an ad; a reward the SDK reports up to REWARD_GRACE_SECONDS after
// the close still counts, and a reward reported outside a rewarded show is never credited; a failed
// settings read (or the defaults) never lowers a stored consent requirement, and with
// WaitForDynamicAdSettingsBeforeInit off the stored requirement is applied before the providers start.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumNames.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "services/ServiceAddress.h"
#include "services/ads/IAdProvider.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DynamicAdSettings.h"

class BaseGameSettings;
class BaseLocalStorage;
class ILocalAdsView;
class IPopupView;
class DatabaseMaster;
class IShopView;

class BaseAdsMaster : public platform::Component {
public:
  enum class AdProvider : std::int32_t { None = 0, MoPub = 1, Local = 2, Lifestreet = 3, GameDistribution = 4, AdinPlay = 5, AdMob = 6 };
  using DynamicAdData = ::DynamicAdData;
  using DynamicAdSettingsData = ::DynamicAdSettingsData;
  // The three kinds, in the order every pass walks them.
  enum class AdKind { Interstitial = 0, Rewarded = 1, RewardedInterstitial = 2 };

  static constexpr int LOAD_AD_RETRY_COUNT = 3;
  static constexpr double LOAD_AD_FAILED_TIMEOUT = 30;
  static constexpr int DYNAMIC_ADS_TIMEOUT = 5;
  static constexpr std::string_view DEVICE_TYPE_NAME = "Android";
  static constexpr std::string_view DYNAMIC_ADS_SETTINGS_KEY = "DynamicAdsSettings";
  static constexpr double AD_SHOW_FAIL_SAFE_SECONDS = 60;
  static constexpr double REWARD_GRACE_SECONDS = 1;

  // Scene values.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  IShopView* ShopViewRef = nullptr;  // may be absent
  IPopupView* PleaseWaitPopup = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;  // none: BaseGameSettings::Instance
  AdProvider InterstitialAdProvider = AdProvider::None;
  AdProvider RewardedAdProvider = AdProvider::None;
  AdProvider RewardedInterstitialAdProvider = AdProvider::None;
  float TimeBetweenInterstitialAds = 0;
  std::string DefaultInterstitialAdUnitID;
  std::string DefaultRewardedAdUnitID;
  std::string DefaultRewardedInterstitialAdUnitID;
  // Handed to the house-ad provider when the interstitial network is Local.
  ILocalAdsView* LocalAdsViewRef = nullptr;
  std::string HouseAdServerHost;
  HttpGetter HouseAdHttpGet = DefaultHttpGetter();

  // Read and cleared by the flow controller.
  bool RewardPending = false;   // a rewarded show earned its reward and it is not credited yet
  bool NoAdsAvailable = false;  // the last ShowAnyAd found nothing to show
  // Whether the AdMob start-up runs the consent step (process-wide).
  static inline bool GatherConsent = false;

  ~BaseAdsMaster() override;

  // Once, by the start-up sequence, after analytics and the login have started.
  virtual void Init();

  // Routines. ShowInterstitialAd shows one when the cool-down allows (or when forced) and ends once it
  // closed; ShowAnyAd plays a rewarded ad, else a rewarded interstitial, else an interstitial counted as
  // rewarded, else sets NoAdsAvailable; only the main providers decide which.
  platform::Routine ShowInterstitialAd(bool forceShow);
  platform::Routine ShowRewardedAd();
  platform::Routine ShowRewardedInterstitial();
  platform::Routine ShowAnyAd();

  // Handlers (subscribed by the scheduler itself).
  void DynamicAdSettingsReceived(std::shared_ptr<const DynamicAdSettingsData> received);
  void LoadAds();
  void FailedToLoadAd();
  void InterstitialAdClosed();
  void RewardedAdFinished();

  // The stored settings: the cached copy, else the text under "DynamicAdsSettings" (none when missing
  // or unreadable). Writing stores its JSON text.
  std::optional<DynamicAdSettingsData> DynamicAdSettings();
  void SetDynamicAdSettings(const DynamicAdSettingsData& settings);

  // A weighted choice of a unit ("" for an empty pool), and the least-favourable list of the last entry
  // with that unit.
  static std::string GetAdUnitID(const std::vector<DynamicAdData>& pool);
  static std::vector<std::string> GetLeastFavourableAdSourceInstanceNames(const std::vector<DynamicAdData>& pool,
                                                                          const std::string& adUnitID);

  // What the scheduler holds (none when the kind has no such provider).
  IAdProvider* Provider(AdKind kind, bool priority = false) const;
  const std::vector<DynamicAdData>& Pool(AdKind kind, bool priority = false) const;
  int LoadFailuresRemaining() const { return _loadAdsFailedRetriesRemaining; }
  bool ReloadWaiting() const { return _reloadWaiting; }

private:
  struct KindState {
    IAdProvider* main = nullptr;
    IAdProvider* priority = nullptr;
    std::unique_ptr<IAdProvider> ownedMain;
    std::unique_ptr<IAdProvider> ownedPriority;
    std::vector<DynamicAdData> mainPool;
    std::vector<DynamicAdData> priorityPool;
    bool finishedMeansReward = true;  // which handler EFinishedAd goes to (none for house ads and AdinPlay)
    bool finishedSubscribed = false;
  };

  const BaseGameSettings* Settings() const;
  bool HasDynamicAdsByRatio() const;
  bool WaitForDynamicAdSettingsBeforeInit() const;
  std::string AppIdentifier() const;
  KindState& State(AdKind kind) { return _kinds[static_cast<int>(kind)]; }
  const KindState& State(AdKind kind) const { return _kinds[static_cast<int>(kind)]; }

  void CreateProviders();
  void CreatePriorityProviders();
  void InitAdInstances();
  void InitProvider(AdKind kind, IAdProvider& provider, bool subscribeFinished);
  void SetDynamicAdSettingsToDefault();
  void RebuildPoolsFromStored();
  bool InterstitialCooldownPassed() const;
  bool KindPlaying(AdKind kind) const;
  platform::Routine WaitWhileShowing(AdKind kind);
  platform::Routine ShowRewardedKind(AdKind kind, BaseAnalyticsMaster::AdAnalyticsEventType stoppedEvent);
  platform::Routine DelayedLoadAds(double delaySeconds);
  double RealFrameTime() const;

  KindState _kinds[3];
  std::optional<DynamicAdSettingsData> _dynamicAdSettings;
  bool _isGettingDynamicAdSettings = false;
  bool _settingsRequested = false;
  bool _adInstanceInited = false;
  int _loadAdsFailedRetriesRemaining = LOAD_AD_RETRY_COUNT;
  bool _reloadWaiting = false;
  std::optional<std::int64_t> _interstitialLastShownTime;  // device local clock, 100-ns ticks; none: never
  bool _isInterstitialActingAsRewarded = false;
  bool _rewardWindowOpen = false;  // a rewarded show, or its grace time after the close, is running
  bool _rewardedProductAdded = false;
};

// The game's scheduler; it adds nothing.
class MavoAdsMaster : public BaseAdsMaster {};

template <> struct EnumNames<BaseAdsMaster::AdProvider> {
  using E = BaseAdsMaster::AdProvider;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                              {E::MoPub, "MoPub"},
                                              {E::Local, "Local"},
                                              {E::Lifestreet, "Lifestreet"},
                                              {E::GameDistribution, "GameDistribution"},
                                              {E::AdinPlay, "AdinPlay"},
                                              {E::AdMob, "AdMob"}};
};
