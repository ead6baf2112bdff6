#pragma once
// The placeholder drawn for a shown ad and the consent dialog: a full-screen canvas at a sorting order
// above everything else, blocking the input below it. The ad shows its format and unit, a "Close" button
// and, for the rewarded formats, a "Reward" button; the dialog asks for consent with two buttons.
//
// Node names (for the headless driver): "PlaceholderAd/Panel/Close", "PlaceholderAd/Panel/Reward",
// "ConsentDialog/Panel/Consent", "ConsentDialog/Panel/DoNotConsent".
#include <functional>
#include <string>

#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Stage;
}

namespace platform::ads {

class PlaceholderAdView {
public:
  // Builds the canvas on stage; a null stage builds nothing (the buttons' actions are still reachable
  // through the owner's controls).
  PlaceholderAdView(toolkit::Stage* stage, const std::string& title, bool withReward, std::function<void()> onClose,
                    std::function<void()> onReward);
  ~PlaceholderAdView();  // removes the canvas
  PlaceholderAdView(const PlaceholderAdView&) = delete;
  PlaceholderAdView& operator=(const PlaceholderAdView&) = delete;

  // Builds a two-button dialog the same way (for the consent form).
  static toolkit::NodeRef BuildDialog(toolkit::Stage* stage, const std::string& canvasName, const std::string& text,
                                      const std::string& firstName, const std::string& firstLabel,
                                      std::function<void()> onFirst, const std::string& secondName,
                                      const std::string& secondLabel, std::function<void()> onSecond);

private:
  toolkit::NodeRef _canvas;
};

}  // namespace platform::ads
