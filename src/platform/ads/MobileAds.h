#pragma once
// Stand-in for the mobile advertising SDK: start, load an ad of a format by ad-unit id, show it, destroy
// it, and the ad's closed and failed-to-show events. There is no ad network here: a load fills or fails
// as scripted per unit (by default every unit fills from the source "PlaceholderNetwork"), and a shown
// ad is a placeholder drawn in the window (see PlaceholderAdView.h) with a close button and, for the
// rewarded formats, a reward button.
//
// Completions (start, load, failed to show) arrive asynchronously, as a real SDK's do: posted to the
// engine's main-thread queue and run in the next frame (at once when no engine exists). Button presses
// and the test controls call back at once. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::toolkit {
class Stage;
class Node;
}  // namespace platform::toolkit

namespace platform::ads {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial };
const char* ToString(AdFormat format);

struct AdError {
  std::string Message;
};

// The default request; the stand-in reads nothing from it.
struct AdRequest {};

// What the next load of a unit gives.
struct LoadOutcome {
  bool Fill = true;
  std::string AdSourceInstanceName = "PlaceholderNetwork";  // the adapter that served the ad
  std::string ErrorMessage = "No fill.";                    // when not filled
  bool FailToShow = false;                                   // Show reports a failure instead
};

class Ad : public std::enable_shared_from_this<Ad> {
public:
  AdFormat Format() const { return _format; }
  const std::string& AdUnitId() const { return _unitId; }
  // The response information's loaded adapter's ad-source instance name.
  const std::string& LoadedAdSourceInstanceName() const { return _sourceName; }

  // Full-screen content events; each handler is replaced by the next assignment.
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;

  // Interstitials. The rewarded formats take the reward-earned callback.
  void Show();
  void Show(std::function<void()> onRewardEarned);
  void Destroy();

  bool Destroyed() const { return _destroyed; }
  bool Showing() const { return _showing; }
  bool RewardDelivered() const { return _rewardDelivered; }

  // What the placeholder's buttons do, for the player and for tests. Close ends the show (the closed
  // event); EarnReward hands over the reward once per show, also after the close or the ad's destruction
  // (as an SDK may report it late).
  void Close();
  void EarnReward();

private:
  friend class MobileAds;
  Ad(AdFormat format, std::string unitId, LoadOutcome outcome);
  void StartShow(std::function<void()> onRewardEarned);

  AdFormat _format;
  std::string _unitId;
  std::string _sourceName;
  bool _failToShow = false;
  bool _destroyed = false;
  bool _showing = false;
  bool _shownOnce = false;
  bool _rewardDelivered = false;
  std::function<void()> _onRewardEarned;
  std::shared_ptr<class PlaceholderAdView> _view;
};

class MobileAds {
public:
  using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

  static void Initialize(std::function<void()> onComplete);
  static void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

  // --- Stand-in controls ---------------------------------------------------------------------------
  // Where placeholders are drawn (null: nowhere; the ad still shows and closes through its controls).
  static void SetStage(toolkit::Stage* stage);
  static toolkit::Stage* GetStage();
  // Outcomes of the next loads of a unit, in order; then the default.
  static void Script(const std::string& adUnitId, LoadOutcome outcome);
  static void SetDefaultOutcome(LoadOutcome outcome);
  // The ad on screen (the last one shown and not yet closed), or null.
  static std::shared_ptr<Ad> Showing();
  static int InitializeCalls();
  static int LoadCalls(const std::string& adUnitId);
  static int TotalLoadCalls();
  static void ResetForTests();

  static constexpr int PlaceholderSortingOrder = 30000;  // over every popup

private:
  friend class Ad;
  static void Post(std::function<void()> fn);
};

}  // namespace platform::ads
