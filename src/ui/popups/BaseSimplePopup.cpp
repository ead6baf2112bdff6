/*
 * Fills one reusable popup from a request. Fill resets everything, then turns on only the parts
 * its content type needs, handing either the long or the short layout's labels and buttons to the
 * shared helpers. FillContentText composes the message and FillButton wires a button's caption and
 * action. Because the same objects serve successive requests, old texts and listeners must be
 * cleared before new ones go in.
 */
#include "ui/popups/BaseSimplePopup.h"

#include "core/TranslateText.h"
#include "ui/UILanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/ScrollView.h"
#include "ui/SceneNode.h"
#include "ui/popups/BasePopupManager.h"

namespace {

void SetActive(platform::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void BaseSimplePopup::Fill(const PopupData& popupData) {
  popupName = popupData.AnalyticsName;
  // Has to come before any filling: the code below switches on what this request uses and relies
  // on the rest being hidden already.
  ResetSimplePopup();
  if (TitleText) {
    TitleText->TranslatableTextProp().SetKey(popupData.TitleKey, true);
    // The title is not part of the reset, so its visibility is decided here for each request; an
    // empty key hides it.
    TitleText->Object().SetActive(!popupData.TitleKey.empty());
  }
  SetActive(ExitBtn, popupData.HasExitBtn);
  // The default is assigned again when a request brings no sprite set, otherwise the previous
  // request's set would stay on the label.
  if (ShortContentTextLabel) ShortContentTextLabel->SetSpriteSet(popupData.SpriteAsset ? popupData.SpriteAsset : DefaultSpriteAsset);

  switch (popupData.ContentType()) {
    case PopupData::ContentTypes::LongText:
      SetActive(LongTextScrollView, true);
      if (LongContentText) FillContentText(popupData, *LongContentText);
      // Scrolled once the new text is in: the scroller measures the content it holds.
      if (LongTextScrollRect) LongTextScrollRect->SetVerticalNormalizedPosition(1);
      FillContentBtns(popupData, LongTextLeftButton, LongTextLeftButtonText, LongTextRightButton, LongTextRightButtonText);
      break;
    case PopupData::ContentTypes::ShortText:
      if (ShortContentText) {
        ShortContentText->Object().SetActive(true);
        FillContentText(popupData, *ShortContentText);
      }
      FillContentBtns(popupData, LeftBtn, LeftBtnText, RightBtn, RightBtnText);
      break;
    case PopupData::ContentTypes::Toast:
      break;  // the manager sends toasts to the toast view
  }
}

// Both languages show the ContentKey line first and the ContentAfterKey line under it. The
// translation puts an after-part before the text in Hebrew, so there the keys change places; each
// key keeps its own replacers wherever it ends up.
void BaseSimplePopup::FillContentText(const PopupData& popupData, TranslateText& label) {
  TranslatableText& text = label.TranslatableTextProp();
  // Missing replacers become an empty list, so the two-part branches below can assign them without
  // a check.
  const std::vector<std::string> contentReplacers = popupData.ContentReplacers.value_or(std::vector<std::string>{});
  const std::vector<std::string> afterReplacers = popupData.ContentAfterReplacers.value_or(std::vector<std::string>{});
  using Style = TranslateUtil::TextStyleName;
  if (popupData.ContentAfterKey.empty()) {
    text.SetKey(popupData.ContentKey, true);
    // Without replacers the text from SetKey stands; with them the translation has to be run again
    // to work them in.
    if (popupData.ContentReplacers) {
      text.Replacers = contentReplacers;
      text.UpdateTranslation();
    }
    return;
  }
  if (IsHebrewLanguage()) {
    // The first line is translated here with its own replacers and handed over as the after-part,
    // while ContentAfterKey becomes the label's main key.
    text.After = TranslateUtil::Translate(popupData.ContentKey, Style::Regular, contentReplacers, "\n");
    text.Replacers = afterReplacers;
    text.SetKey(popupData.ContentAfterKey, false);
  } else {
    // The line break belongs to the after-part, so the label reads as content, new line, then the
    // after text.
    text.After = "\n" + TranslateUtil::Translate(popupData.ContentAfterKey, Style::Regular, afterReplacers);
    text.Replacers = contentReplacers;
    text.SetKey(popupData.ContentKey, false);
  }
}

// Works on whichever pair of buttons Fill passes in, so both layouts follow the same rules:
// confirm goes left, deny goes right. A lone button takes the left place, and the unused ones stay
// hidden from the reset.
void BaseSimplePopup::FillContentBtns(const PopupData& popupData, platform::GameObject* leftButton,
                                      TranslateText* leftText, platform::GameObject* rightButton,
                                      TranslateText* rightText) {
  switch (popupData.BtnsType()) {
    case PopupData::BtnsTypes::TwoBtns:
      FillButton(leftButton, leftText, popupData.ConfirmAction, popupData.ConfirmBtnTextKey, popupData.ConfirmBtnTextReplacers);
      FillButton(rightButton, rightText, popupData.DenyAction, popupData.DenyBtnTextKey, popupData.DenyBtnTextReplacers);
      break;
    case PopupData::BtnsTypes::OneBtn:
      FillButton(leftButton, leftText, popupData.ConfirmAction, popupData.ConfirmBtnTextKey, popupData.ConfirmBtnTextReplacers);
      break;
    case PopupData::BtnsTypes::NoBtns:
      break;
  }
}

void BaseSimplePopup::FillButton(platform::GameObject* button, TranslateText* label, std::function<void()> action,
                                 const std::string& textKey, const std::optional<std::vector<std::string>>& replacers) {
  if (!button) return;
  button->SetActive(true);
  // A button with an action of its own only runs it; closing is then the caller's business.
  if (!action)
    action = [this] {
      if (BasePopupManager::Instance) BasePopupManager::Instance->ClosePopup(*this);
    };
  if (platform::toolkit::Node* node = SceneNode::Of(*button))
    if (auto* control = node->Get<platform::toolkit::Button>()) {
      // The button is reused between requests; without removing the old listeners, a press would
      // also run the action of an earlier request.
      control->OnClick().RemoveAll();
      control->OnClick().Add(std::move(action));
    }
  if (!label) return;
  TranslatableText& text = label->TranslatableTextProp();
  text.SetKey(textKey, true);
  // Replacers are optional for captions too; when given, they are set after the key and the
  // translation is refreshed.
  if (replacers) {
    text.Replacers = *replacers;
    text.UpdateTranslation();
  }
}

void BaseSimplePopup::ResetSimplePopup() {
  if (ShortContentText) ShortContentText->Object().SetActive(false);
  // Any of these may be unset in the scene; the helper skips null objects.
  for (platform::GameObject* object : {ExitBtn, LongTextScrollView, LongTextLeftButton, LongTextRightButton, LeftBtn, RightBtn})
    SetActive(object, false);
  ResetAllText();
}

// The title is left out because Fill writes its key anew for every request.
void BaseSimplePopup::ResetAllText() {
  for (TranslateText* label :
       {ShortContentText, LeftBtnText, RightBtnText, LongContentText, LongTextLeftButtonText, LongTextRightButtonText})
    if (label) label->TranslatableTextProp().ClearText();
}

void BaseSimplePopup::HidePopup() {
  // The object is deactivated first, so the texts and buttons are cleared out of sight and the
  // player does not see the popup empty itself.
  BasePopupView::HidePopup();
  ResetSimplePopup();
}
