/*
 * Ads run here through start-up, settings, loading and showing, and most of these steps finish
 * asynchronously. Init creates the main providers, then either asks for remote settings or fills
 * the unit pools with defaults, and starts the providers at once or when the answer arrives.
 * Provider start, load failures, the settings answer and finished shows all lead back to LoadAds,
 * which draws units from the pools of each kind. The show routines poll a provider until it stops
 * playing, while its finish event separately sets RewardPending. The private flags connect these
 * paths, so the order in which they are set matters.
 */
#include "services/ads/BaseAdsMaster.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/RandomHelper.h"
#include "platform/base/Log.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/ads/BaseAdMobProvider.h"
#include "services/ads/BaseLocalAdProvider.h"
#include "services/ads/OtherNetworkAdProviders.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IShopView.h"

using platform::Log;
using AdEvent = BaseAnalyticsMaster::AdAnalyticsEventType;

namespace {

// Also the index order of the default unit array in SetDynamicAdSettingsToDefault, so the two must
// change together.
constexpr BaseAdsMaster::AdKind kKinds[] = {BaseAdsMaster::AdKind::Interstitial, BaseAdsMaster::AdKind::Rewarded,
                                            BaseAdsMaster::AdKind::RewardedInterstitial};

// These texts are written into the stored settings and compared exactly with AdType in
// RebuildPoolsFromStored. A changed spelling would leave existing entries without a pool.
const char* AdTypeName(BaseAdsMaster::AdKind kind) {
  switch (kind) {
    case BaseAdsMaster::AdKind::Interstitial: return "Interstitial";
    case BaseAdsMaster::AdKind::Rewarded: return "Rewarded";
    case BaseAdsMaster::AdKind::RewardedInterstitial: return "RewardedInterstitial";
  }
  return "";
}

void SendAdEvent(AdEvent event) {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendAdEvent(BaseAdsMaster::AdProvider::AdMob, event, "", "");
}

void SendSettingsEvent(BaseAnalyticsMaster::DynamicAdsSettingsEventType type) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDynamicAdsSettingsEvent(type);
}

}  // namespace

BaseAdsMaster::~BaseAdsMaster() = default;

// The scene reference wins over the process-wide instance. Both may be null, so the helpers below
// test the result and fall back to false or an empty text.
const BaseGameSettings* BaseAdsMaster::Settings() const {
  return GameSettingsRef ? GameSettingsRef : BaseGameSettings::Instance;
}

bool BaseAdsMaster::HasDynamicAdsByRatio() const { return Settings() && Settings()->HasDynamicAdsByRatio; }

bool BaseAdsMaster::WaitForDynamicAdSettingsBeforeInit() const {
  return Settings() && Settings()->WaitForDynamicAdSettingsBeforeInit;
}

std::string BaseAdsMaster::AppIdentifier() const { return Settings() ? Settings()->BundleID : std::string(); }

IAdProvider* BaseAdsMaster::Provider(AdKind kind, bool priority) const {
  return priority ? State(kind).priority : State(kind).main;
}

const std::vector<DynamicAdData>& BaseAdsMaster::Pool(AdKind kind, bool priority) const {
  return priority ? State(kind).priorityPool : State(kind).mainPool;
}

// Unscaled time keeps running when the game sets its time scale to 0, so the show and grace time
// limits still expire in a paused game.
double BaseAdsMaster::RealFrameTime() const { return GetEngine().GetClock().UnscaledTime(); }

// --- Start-up ------------------------------------------------------------------------------------------

void BaseAdsMaster::Init() {
  _loadAdsFailedRetriesRemaining = LOAD_AD_RETRY_COUNT;
  const bool anyNetwork = InterstitialAdProvider != AdProvider::None || RewardedAdProvider != AdProvider::None ||
                          RewardedInterstitialAdProvider != AdProvider::None;
  const bool remote = anyNetwork && HasDynamicAdsByRatio();
  // The providers exist before the settings are asked for, since the answer may come at once.
  CreateProviders();
  if (remote && DatabaseMasterRef) {
    DatabaseMasterRef->EDynamicAdsSettingsReceived.Subscribe(
        [this](std::shared_ptr<const DynamicAdSettingsData> settings) { DynamicAdSettingsReceived(std::move(settings)); });
    // Raised before the request because the answer may arrive inside GetDynamicAdsData. With the
    // flag still down, that answer would be ignored as a second one.
    _isGettingDynamicAdSettings = true;
    _settingsRequested = true;
    DatabaseMasterRef->GetDynamicAdsData(DYNAMIC_ADS_TIMEOUT);
  } else {
    if (remote) Log::Warning("Ads: remote ad settings are on but no player-data master is set; using the defaults");
    SetDynamicAdSettingsToDefault();
  }
  // Waiting for the settings only makes sense when they were asked for.
  if (!WaitForDynamicAdSettingsBeforeInit() || !_settingsRequested) {
    const std::optional<DynamicAdSettingsData> stored = DynamicAdSettings();
    // Has to be set before InitAdInstances, as the AdMob start-up depends on it. Without stored
    // settings it becomes false.
    GatherConsent = stored && stored->GatherConsent;
    InitAdInstances();
  }
}

// AdMob providers are held by the unique pointers in KindState, while the others are components
// added to this object and only pointed to. A network with no case here leaves main null, and the
// later passes skip that kind.
void BaseAdsMaster::CreateProviders() {
  KindState& inter = State(AdKind::Interstitial);
  switch (InterstitialAdProvider) {
    case AdProvider::AdMob:
      inter.ownedMain = std::make_unique<AdMobInterstitialAdProvider>();
      inter.main = inter.ownedMain.get();
      // Sends the finish event to InterstitialAdClosed, which grants a reward only while the
      // interstitial stands in for a rewarded ad.
      inter.finishedMeansReward = false;
      inter.finishedSubscribed = true;
      break;
    case AdProvider::Local: {
      auto& local = Object().AddComponent<LocalInterstitialAdProvider>();
      local.LocalStorageRef = LocalStorageRef;
      local.LocalAdsViewRef = LocalAdsViewRef;
      local.AdServerHost = HouseAdServerHost;
      local.HttpGet = HouseAdHttpGet;
      inter.main = &local;
      inter.finishedSubscribed = false;  // a house ad never counts as a reward
      break;
    }
    case AdProvider::AdinPlay:
      inter.main = &Object().AddComponent<AdinPlayInterstitialAdProvider>();
      inter.finishedSubscribed = false;
      break;
    default: break;
  }
  KindState& rewarded = State(AdKind::Rewarded);
  switch (RewardedAdProvider) {
    case AdProvider::AdMob:
      rewarded.ownedMain = std::make_unique<AdMobRewardedAdProvider>();
      rewarded.main = rewarded.ownedMain.get();
      rewarded.finishedSubscribed = true;
      break;
    case AdProvider::Lifestreet: {
      auto& lifestreet = Object().AddComponent<LifestreetRewardedAdProvider>();
      lifestreet.PleaseWaitPopup = PleaseWaitPopup;
      rewarded.main = &lifestreet;
      rewarded.finishedSubscribed = true;
      break;
    }
    default: break;
  }
  KindState& rewardedInter = State(AdKind::RewardedInterstitial);
  if (RewardedInterstitialAdProvider == AdProvider::AdMob) {
    rewardedInter.ownedMain = std::make_unique<AdMobRewardedInterstitialAdProvider>();
    rewardedInter.main = rewardedInter.ownedMain.get();
    rewardedInter.finishedSubscribed = true;
  }
}

// A priority provider needs both the ratio setting and AdMob as the network of its kind. For the
// other kinds the owning pointer stays empty, so the loop at the end sets priority to null.
void BaseAdsMaster::CreatePriorityProviders() {
  if (!HasDynamicAdsByRatio()) return;
  if (InterstitialAdProvider == AdProvider::AdMob)
    State(AdKind::Interstitial).ownedPriority = std::make_unique<AdMobInterstitialAdProvider>();
  if (RewardedAdProvider == AdProvider::AdMob)
    State(AdKind::Rewarded).ownedPriority = std::make_unique<AdMobRewardedAdProvider>();
  if (RewardedInterstitialAdProvider == AdProvider::AdMob)
    State(AdKind::RewardedInterstitial).ownedPriority = std::make_unique<AdMobRewardedInterstitialAdProvider>();
  for (AdKind kind : kKinds) State(kind).priority = State(kind).ownedPriority.get();
}

// The handlers are attached before Init, since a provider may report success or failure during
// that call and the event would be lost. One provider becoming ready starts a load pass over all
// kinds.
void BaseAdsMaster::InitProvider(AdKind kind, IAdProvider& provider, bool subscribeFinished) {
  provider.EInited().Subscribe([this] { LoadAds(); });
  provider.EFailedToLoadAd().Subscribe([this] { FailedToLoadAd(); });
  if (subscribeFinished) {
    if (State(kind).finishedMeansReward)
      provider.EFinishedAd().Subscribe([this] { RewardedAdFinished(); });
    else
      provider.EFinishedAd().Subscribe([this] { InterstitialAdClosed(); });
  }
  provider.Init();
}

void BaseAdsMaster::InitAdInstances() {
  if (_adInstanceInited) return;
  _adInstanceInited = true;  // set first: a provider's Init may start a load pass that lands here again
  for (AdKind kind : kKinds) {
    KindState& state = State(kind);
    if (!state.main) continue;
    InitProvider(kind, *state.main, state.finishedSubscribed);
    if (kind == AdKind::Rewarded && ShopViewRef && !_rewardedProductAdded) {
      _rewardedProductAdded = true;
      ShopViewRef->AddRewardedAdProduct();
    }
  }
  // Created only after the main providers have started, so a load pass set off by their Init still
  // finds priority null and skips it.
  CreatePriorityProviders();
  for (AdKind kind : kKinds)
    if (IAdProvider* priority = State(kind).priority) InitProvider(kind, *priority, true);
}

// --- Settings ------------------------------------------------------------------------------------------

std::optional<DynamicAdSettingsData> BaseAdsMaster::DynamicAdSettings() {
  // Without local storage the cached copy is the only source. While nothing is cached, each call
  // reads the stored text again.
  if (_dynamicAdSettings || !LocalStorageRef) return _dynamicAdSettings;
  const std::string text = LocalStorageRef->GetSetting(DYNAMIC_ADS_SETTINGS_KEY, "");
  if (text.empty()) return std::nullopt;
  try {
    // Parsed into a local object first, so a text that fails halfway leaves the cache empty
    // instead of partly filled.
    DynamicAdSettingsData settings;
    platform::OverwriteFromJsonText(text, settings);
    _dynamicAdSettings = std::move(settings);
  } catch (const std::exception& error) {
    Log::Warning("Ads: the stored ad settings are unreadable and count as none: ", error.what());
  }
  return _dynamicAdSettings;
}

void BaseAdsMaster::SetDynamicAdSettings(const DynamicAdSettingsData& settings) {
  _dynamicAdSettings = settings;
  if (LocalStorageRef) LocalStorageRef->SetSetting(DYNAMIC_ADS_SETTINGS_KEY, platform::ToJsonText(settings));
}

// Fills both pools of each kind with the same single entry, then caches and stores the result in
// place of earlier settings. That is why the consent flag is carried over first: a stored true
// stays true.
void BaseAdsMaster::SetDynamicAdSettingsToDefault() {
  DynamicAdSettingsData defaults;
  // Differs from any received version of 0 or more, so the next remote answer with such a version
  // replaces the defaults.
  defaults.Version = -1;
  // The defaults never lower a consent requirement that remote settings stored earlier.
  const std::optional<DynamicAdSettingsData> stored = DynamicAdSettings();
  defaults.GatherConsent = stored && stored->GatherConsent;
  const std::string units[] = {DefaultInterstitialAdUnitID, DefaultRewardedAdUnitID, DefaultRewardedInterstitialAdUnitID};
  for (AdKind kind : kKinds) {
    DynamicAdData entry;
    entry.AppID = AppIdentifier();
    entry.AdType = AdTypeName(kind);
    entry.AdUnitID = units[static_cast<int>(kind)];
    entry.Ratio = 100;
    entry.DeviceType = std::string(DEVICE_TYPE_NAME);
    defaults.DynamicAdDatas.push_back(entry);
    State(kind).mainPool = {entry};
    State(kind).priorityPool = {entry};
  }
  SetDynamicAdSettings(defaults);
}

// Keeps only entries for this app and device type, then sorts them by kind. An entry with no
// least-favourable names goes to the main pool, and one naming at least one source goes to the
// priority pool. A kind without matching entries ends with empty pools, as do all kinds when
// nothing is stored.
void BaseAdsMaster::RebuildPoolsFromStored() {
  for (AdKind kind : kKinds) {
    State(kind).mainPool.clear();
    State(kind).priorityPool.clear();
  }
  const std::optional<DynamicAdSettingsData> stored = DynamicAdSettings();
  if (!stored) return;
  const std::string app = AppIdentifier();
  for (const DynamicAdData& entry : stored->DynamicAdDatas) {
    if (entry.AppID != app || entry.DeviceType != DEVICE_TYPE_NAME) continue;
    for (AdKind kind : kKinds) {
      if (entry.AdType != AdTypeName(kind)) continue;
      (entry.LeastFavourableAdSourceInstanceNames.empty() ? State(kind).mainPool : State(kind).priorityPool).push_back(entry);
    }
  }
}

// Accepts one answer per request. A null answer means the settings could not be had and selects
// the defaults; otherwise the pools are rebuilt from whatever is stored after the version check.
void BaseAdsMaster::DynamicAdSettingsReceived(std::shared_ptr<const DynamicAdSettingsData> received) {
  if (!_isGettingDynamicAdSettings) {
    Log::Info("Ads: a second answer to the ad-settings request is ignored");
    return;
  }
  // Lowered before anything below can reach LoadAds, which returns at once while the flag is up.
  _isGettingDynamicAdSettings = false;
  if (received) {
    const std::optional<DynamicAdSettingsData> stored = DynamicAdSettings();
    // Only a different version is written: with 7 stored, a received 7 keeps the stored copy,
    // while 8 or 6 replaces it.
    if (!stored || stored->Version != received->Version) SetDynamicAdSettings(*received);
    RebuildPoolsFromStored();
    SendSettingsEvent(BaseAnalyticsMaster::DynamicAdsSettingsEventType::DynamicAdsSettingsReceived);
  } else {
    SetDynamicAdSettingsToDefault();
    SendSettingsEvent(BaseAnalyticsMaster::DynamicAdsSettingsEventType::DynamicAdsSettingsFailSafe);
  }
  if (WaitForDynamicAdSettingsBeforeInit()) {
    const std::optional<DynamicAdSettingsData> stored = DynamicAdSettings();
    GatherConsent = stored && stored->GatherConsent;
    // Comes after the pools are filled, so a provider that reports ready immediately gets a unit
    // from the new settings.
    InitAdInstances();
  }
  // Providers started before the answer had their load passes dropped, and this pass makes up for
  // them.
  LoadAds();
}

// Ratios of 70, -5 and 30 are passed on as weights 70, 0 and 30. A negative index is read as 0,
// and an index past the end makes at() throw, which ends in the first entry like any other failure
// of the draw.
std::string BaseAdsMaster::GetAdUnitID(const std::vector<DynamicAdData>& pool) {
  if (pool.empty()) return "";
  try {
    std::vector<std::int32_t> weights;
    weights.reserve(pool.size());
    for (const DynamicAdData& entry : pool) weights.push_back(std::max(entry.Ratio, 0));  // a negative weight counts as 0
    const std::int32_t index = RandomHelper::GetRandomChoiceByPercentage(weights);
    return pool.at(static_cast<std::size_t>(std::max(index, 0))).AdUnitID;
  } catch (const std::exception& error) {
    Log::Warning("!@! GetAdUnitID failed: ", error.what());
    return pool.front().AdUnitID;
  }
}

std::vector<std::string> BaseAdsMaster::GetLeastFavourableAdSourceInstanceNames(const std::vector<DynamicAdData>& pool,
                                                                                const std::string& adUnitID) {
  // Searched from the back, so when a unit is listed twice the later entry supplies the names.
  for (auto it = pool.rbegin(); it != pool.rend(); ++it)
    if (it->AdUnitID == adUnitID) return it->LeastFavourableAdSourceInstanceNames;
  return {};
}

// --- Loading -------------------------------------------------------------------------------------------

void BaseAdsMaster::LoadAds() {
  if (_isGettingDynamicAdSettings) return;
  for (AdKind kind : kKinds) {
    KindState& state = State(kind);
    bool mainAsked = false;
    if (state.main && state.main->AdShouldLoad()) {
      // An empty main pool passes an empty unit to the provider, whereas the priority provider
      // below is not asked without a unit.
      state.main->LoadAd(GetAdUnitID(state.mainPool), LOAD_AD_RETRY_COUNT, std::nullopt);
      mainAsked = true;
    }
    // A main load also asks the priority provider, even if that one would not ask for a load
    // itself. Otherwise it loads on its own demand.
    if (state.priority && (mainAsked || state.priority->AdShouldLoad())) {
      const std::string unit = GetAdUnitID(state.priorityPool);
      if (!unit.empty())
        state.priority->LoadAd(unit, LOAD_AD_RETRY_COUNT, GetLeastFavourableAdSourceInstanceNames(state.priorityPool, unit));
    }
  }
}

// The counter starts at 3, so the first three failures leave 2, 1 and 0 and wait 30 s; the fourth
// leaves -1 and waits 60 s. Successful loads do not restore it, and all providers share it.
void BaseAdsMaster::FailedToLoadAd() {
  --_loadAdsFailedRetriesRemaining;
  const double delay = _loadAdsFailedRetriesRemaining < 0 ? 2 * LOAD_AD_FAILED_TIMEOUT : LOAD_AD_FAILED_TIMEOUT;
  StartRoutine(DelayedLoadAds(delay));
}

// While one reload waits, further calls end without effect, so several providers failing together
// cause one pass. The delay already running stands, even if a later failure asked for a longer
// one.
platform::Routine BaseAdsMaster::DelayedLoadAds(double delaySeconds) {
  if (_reloadWaiting) co_return;
  _reloadWaiting = true;
  co_await platform::WaitForSeconds{delaySeconds};
  // Lowered before LoadAds, because a load that fails immediately must be able to schedule the
  // next reload.
  _reloadWaiting = false;
  LoadAds();
}

// --- Showing -------------------------------------------------------------------------------------------

bool BaseAdsMaster::KindPlaying(AdKind kind) const {
  const KindState& state = State(kind);
  return (state.main && state.main->AdPlaying()) || (state.priority && state.priority->AdPlaying());
}

// Ends when neither provider of the kind plays, or after 60 s. The time limit only stops the
// waiting: the ad itself is not closed, and the caller carries on as after a normal close.
platform::Routine BaseAdsMaster::WaitWhileShowing(AdKind kind) {
  const double start = RealFrameTime();
  co_await platform::WaitWhile{[this, kind, start] {
    return KindPlaying(kind) && RealFrameTime() - start < AD_SHOW_FAIL_SAFE_SECONDS;
  }};
  if (KindPlaying(kind)) Log::Warning("Ads: an ad still shows after ", AD_SHOW_FAIL_SAFE_SECONDS, " s; the game goes on");
}

bool BaseAdsMaster::InterstitialCooldownPassed() const {
  if (!_interstitialLastShownTime) return true;
  // The fraction is dropped and negative values count as 0. For example, 90.7 gives 90 s, or
  // 900,000,000 ticks of 100 ns.
  const std::int64_t wholeSeconds = static_cast<std::int64_t>(std::max(0.0f, TimeBetweenInterstitialAds));
  return GetEngine().GetClock().LocalNowTicks() - *_interstitialLastShownTime >= wholeSeconds * platform::kTicksPerSecond;
}

// Forcing skips the cool-down and the readiness check of the main provider, but not the need for a
// provider. A ready priority provider is preferred for the show, although it cannot permit one by
// itself.
platform::Routine BaseAdsMaster::ShowInterstitialAd(bool forceShow) {
  KindState& state = State(AdKind::Interstitial);
  const bool allowed = state.main && state.main->CanShowAd() && InterstitialCooldownPassed();
  if (!allowed && !forceShow) co_return;
  IAdProvider* shower = state.priority && state.priority->CanShowAd() ? state.priority : state.main;
  if (!shower) co_return;
  // Stamped before the show and for forced shows too, so each of them restarts the cool-down.
  _interstitialLastShownTime = GetEngine().GetClock().LocalNowTicks();
  shower->ShowAd();
  co_await WaitWhileShowing(AdKind::Interstitial);
  LoadAds();
}

// Expects RewardPending to be false on entry, as ShowAnyAd arranges. A value left true would skip
// the grace wait and the stopped event.
platform::Routine BaseAdsMaster::ShowRewardedKind(AdKind kind, AdEvent stoppedEvent) {
  KindState& state = State(kind);
  if (!state.main || !state.main->CanShowAd()) co_return;
  IAdProvider* shower = state.priority && state.priority->CanShowAd() ? state.priority : state.main;
  // Opened before ShowAd, since a reward reported during that call would otherwise be refused by
  // RewardedAdFinished.
  _rewardWindowOpen = true;
  shower->ShowAd();
  co_await WaitWhileShowing(kind);
  if (!RewardPending) {
    // A reward the SDK reports just after the close still counts.
    const double closedAt = RealFrameTime();
    co_await platform::WaitWhile{[this, closedAt] { return !RewardPending && RealFrameTime() - closedAt < REWARD_GRACE_SECONDS; }};
  }
  _rewardWindowOpen = false;
  // Decided only after the grace time, so a late reward is not also reported as a show that was
  // broken off.
  if (!RewardPending) SendAdEvent(stoppedEvent);
  LoadAds();
}

platform::Routine BaseAdsMaster::ShowRewardedAd() {
  co_await ShowRewardedKind(AdKind::Rewarded, AdEvent::RewardedStoppedMidShow);
}

platform::Routine BaseAdsMaster::ShowRewardedInterstitial() {
  co_await ShowRewardedKind(AdKind::RewardedInterstitial, AdEvent::RewardedInterstitialStoppedMidshow);
}

platform::Routine BaseAdsMaster::ShowAnyAd() {
  // Whatever the flags say now is left from an earlier request: this request starts clean, so a stale
  // reward is never credited and an old "no ads" never hides a watched one.
  NoAdsAvailable = false;
  RewardPending = false;
  IAdProvider* rewarded = State(AdKind::Rewarded).main;
  IAdProvider* rewardedInter = State(AdKind::RewardedInterstitial).main;
  IAdProvider* inter = State(AdKind::Interstitial).main;
  if (rewarded && rewarded->CanShowAd()) {
    co_await ShowRewardedAd();
  } else if (rewardedInter && rewardedInter->CanShowAd()) {
    co_await ShowRewardedInterstitial();
  } else if (inter && inter->CanShowAd()) {
    // Set before the show so that the close event finds it. The show is forced because an app
    // asking for any ad should not be held back by the interstitial cool-down.
    _isInterstitialActingAsRewarded = true;
    co_await ShowInterstitialAd(true);
    // Also when it failed to show: the flag must not turn the next ordinary interstitial into a reward.
    _isInterstitialActingAsRewarded = false;
  } else {
    NoAdsAvailable = true;
  }
}

// Serves the main and priority providers of both rewarded kinds. The window flag is the sole test,
// so the reward is not tied to a particular provider.
void BaseAdsMaster::RewardedAdFinished() {
  if (!_rewardWindowOpen) {
    Log::Info("Ads: a reward reported outside a rewarded show is not credited");
    return;
  }
  RewardPending = true;
}

void BaseAdsMaster::InterstitialAdClosed() {
  if (!_isInterstitialActingAsRewarded) return;
  RewardPending = true;
  // One close consumes the flag, so a repeated close event cannot set a second reward.
  _isInterstitialActingAsRewarded = false;
}
