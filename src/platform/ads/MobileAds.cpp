/*
 * Plays the part of an ad SDK with placeholder ads. Load takes a scripted or default outcome and
 * later delivers an Ad or an error; showing the Ad opens a view whose callbacks lead to Close and
 * EarnReward. Flags on each Ad limit it to one show, one close report and one reward. The stage,
 * scripts, counters and the ad on screen share one process-wide State, and the stage is read when
 * an ad is shown, so it has to be set by then.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/PlaceholderAdView.h"
#include "platform/engine/Engine.h"

namespace platform::ads {
namespace {

struct State {
  toolkit::Stage* stage = nullptr;
  std::map<std::string, std::deque<LoadOutcome>> scripts;
  LoadOutcome defaultOutcome;
  // Weak, so that this record does not keep an ad alive once its owners have let go of it.
  std::weak_ptr<Ad> showing;
  int initializeCalls = 0;
  std::map<std::string, int> loadCalls;
  int totalLoadCalls = 0;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
  }
  return "?";
}

Ad::Ad(AdFormat format, std::string unitId, LoadOutcome outcome)
    : _format(format), _unitId(std::move(unitId)), _sourceName(std::move(outcome.AdSourceInstanceName)),
      _failToShow(outcome.FailToShow) {}

void Ad::Show() { StartShow(nullptr); }

void Ad::Show(std::function<void()> onRewardEarned) { StartShow(std::move(onRewardEarned)); }

void Ad::StartShow(std::function<void()> onRewardEarned) {
  if (_destroyed) return;
  // _shownOnce is set when the show starts, so a second Show is also refused while the first is
  // still on screen.
  if (_failToShow || _shownOnce) {
    const std::string message = _shownOnce ? "The ad has already been shown." : "The ad could not be shown.";
    // The captured self keeps the ad alive until the posted function runs. Destroy may be called
    // in between, which is why the flag is tested again inside.
    MobileAds::Post([self = shared_from_this(), message] {
      if (self->_destroyed) return;
      auto handler = self->OnAdFullScreenContentFailed;
      if (handler) handler(AdError{message});
    });
    return;
  }
  _shownOnce = true;
  _showing = true;
  _onRewardEarned = std::move(onRewardEarned);
  const bool rewarded = _format != AdFormat::Interstitial;
  // The ad owns the view and the view's callbacks refer back to the ad; a shared pointer in them
  // would form a cycle that keeps both alive.
  std::weak_ptr<Ad> weak = weak_from_this();
  _view = std::make_shared<PlaceholderAdView>(
      MobileAds::GetStage(), std::string("Advertisement\n") + ToString(_format) + "\n" + _unitId, rewarded,
      [weak] {
        if (auto self = weak.lock()) self->Close();
      },
      [weak] {
        if (auto self = weak.lock()) self->EarnReward();
      });
  Shared().showing = weak;
}

void Ad::Close() {
  // Stops a repeated close, and also one that follows Destroy, which clears _showing.
  if (!_showing) return;
  _showing = false;
  _view.reset();
  // Another ad may have been shown since, and its record must stay.
  if (Shared().showing.lock().get() == this) Shared().showing.reset();
  // The handler may release the last outside reference to this ad, or call Destroy, which empties
  // the member being run. Holding the ad and calling a copy of the handler keeps both valid until
  // it returns.
  auto keepAlive = shared_from_this();
  auto handler = OnAdFullScreenContentClosed;
  if (handler) handler();
}

void Ad::EarnReward() {
  // Tests _shownOnce and not _showing, so a reward reported after the ad has closed is still
  // delivered. An interstitial pays none, even if Show was given a reward callback.
  if (!_shownOnce || _rewardDelivered || _format == AdFormat::Interstitial) return;
  _rewardDelivered = true;
  auto keepAlive = shared_from_this();
  auto handler = _onRewardEarned;
  if (handler) handler();
}

void Ad::Destroy() {
  _destroyed = true;
  _showing = false;
  _view.reset();
  // From here on the ad reports neither a close nor a failure, and whatever the handlers captured
  // is released.
  OnAdFullScreenContentClosed = nullptr;
  OnAdFullScreenContentFailed = nullptr;
  // The reward of a show that happened may still be reported after the ad was destroyed.
}

// Falls back to a direct call when there is no engine or it does not take the function; callbacks
// then run before Load or Initialize returns.
void MobileAds::Post(std::function<void()> fn) {
  if (Engine* engine = Engine::Current(); engine && engine->Post(fn)) return;
  fn();
}

void MobileAds::Initialize(std::function<void()> onComplete) {
  ++Shared().initializeCalls;
  Post([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void MobileAds::Load(AdFormat format, const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  State& state = Shared();
  ++state.loadCalls[adUnitId];
  ++state.totalLoadCalls;
  LoadOutcome outcome = state.defaultOutcome;
  // Scripted outcomes are used up in order, one per load: after two Script calls for a unit, its
  // first two loads take them and the third gets the default.
  if (auto it = state.scripts.find(adUnitId); it != state.scripts.end() && !it->second.empty()) {
    outcome = std::move(it->second.front());
    it->second.pop_front();
  }
  // An empty unit id names no ad unit: a real SDK refuses it.
  if (adUnitId.empty()) outcome = LoadOutcome{false, "", "Invalid ad unit id.", false};
  // The outcome is fixed at the time of the call, so a later Script or SetDefaultOutcome does not
  // change a load already under way. The lambda is mutable because the outcome is moved on into
  // the Ad.
  Post([format, adUnitId, outcome = std::move(outcome), callback = std::move(callback)]() mutable {
    if (!callback) return;
    if (!outcome.Fill) {
      callback(nullptr, AdError{outcome.ErrorMessage});
      return;
    }
    callback(std::shared_ptr<Ad>(new Ad(format, adUnitId, std::move(outcome))), std::nullopt);
  });
}

void MobileAds::SetStage(toolkit::Stage* stage) { Shared().stage = stage; }
toolkit::Stage* MobileAds::GetStage() { return Shared().stage; }

void MobileAds::Script(const std::string& adUnitId, LoadOutcome outcome) {
  Shared().scripts[adUnitId].push_back(std::move(outcome));
}

void MobileAds::SetDefaultOutcome(LoadOutcome outcome) { Shared().defaultOutcome = std::move(outcome); }

std::shared_ptr<Ad> MobileAds::Showing() { return Shared().showing.lock(); }

int MobileAds::InitializeCalls() { return Shared().initializeCalls; }

int MobileAds::LoadCalls(const std::string& adUnitId) {
  auto it = Shared().loadCalls.find(adUnitId);
  return it == Shared().loadCalls.end() ? 0 : it->second;
}

int MobileAds::TotalLoadCalls() { return Shared().totalLoadCalls; }

// This drops the stage as well, so SetStage has to be called again before the next show.
void MobileAds::ResetForTests() { Shared() = State{}; }

}  // namespace platform::ads
