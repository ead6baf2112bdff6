#pragma once
// The basic popup: shows every titled request (a title, a short or a scrolling long text, an optional
// exit button, up to two buttons). Each fill starts from a reset popup and each hide resets it again,
// so nothing of one request survives into the next.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/popups/BasePopupView.h"

class TranslateText;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Label;
class ScrollView;
class SpriteSet;
}  // namespace platform::toolkit

class BaseSimplePopup : public BasePopupView {
public:
  // Scene data. Buttons are objects whose node carries a toolkit Button.
  TranslateText* TitleText = nullptr;
  platform::GameObject* ExitBtn = nullptr;
  std::shared_ptr<const platform::toolkit::SpriteSet> DefaultSpriteAsset;
  platform::GameObject* LongTextScrollView = nullptr;
  platform::toolkit::ScrollView* LongTextScrollRect = nullptr;
  TranslateText* LongContentText = nullptr;
  platform::GameObject* LongTextLeftButton = nullptr;
  TranslateText* LongTextLeftButtonText = nullptr;
  platform::GameObject* LongTextRightButton = nullptr;
  TranslateText* LongTextRightButtonText = nullptr;
  TranslateText* ShortContentText = nullptr;
  platform::toolkit::Label* ShortContentTextLabel = nullptr;
  platform::GameObject* LeftBtn = nullptr;
  TranslateText* LeftBtnText = nullptr;
  platform::GameObject* RightBtn = nullptr;
  TranslateText* RightBtnText = nullptr;

  void Fill(const PopupData& popupData) override;
  void HidePopup() override;

  virtual void FillContentBtns(const PopupData& popupData, platform::GameObject* leftButton, TranslateText* leftText,
                               platform::GameObject* rightButton, TranslateText* rightText);
  // Hides the content label, the exit button, the long layout and the four buttons; clears the texts.
  virtual void ResetSimplePopup();
  // Empties the six content and button labels (not the title).
  virtual void ResetAllText();

protected:
  void FillContentText(const PopupData& popupData, TranslateText& label);
  void FillButton(platform::GameObject* button, TranslateText* label, std::function<void()> action,
                  const std::string& textKey, const std::optional<std::vector<std::string>>& replacers);
};
