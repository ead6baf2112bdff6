/*
 * Turns a popup request into the toast's text, then runs a routine that slides and fades the
 * message. Fill has to come before ShowPopup, because the routine moves and fades nodes but never
 * touches the text. The three tween ids outlive each run so that the next one can cancel whatever
 * is still going.
 */
#include "ui/popups/BaseToastNotification.h"

#include "core/TranslateText.h"
#include "ui/UILanguage.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"

void BaseToastNotification::Fill(const PopupData& popupData) {
  if (!NotificationText) return;
  TranslatableText& text = NotificationText->TranslatableTextProp();
  text.ClearText();
  const std::vector<std::string> replacers = popupData.ContentReplacers.value_or(std::vector<std::string>{});
  if (popupData.ContentAfterKey.empty()) {
    text.SetKey(popupData.ContentKey, true);
  } else if (IsHebrewLanguage()) {
    // The keys change places so the content line still shows first; the content keeps its replacers.
    text.After = TranslateUtil::Translate(popupData.ContentKey, TranslateUtil::TextStyleName::Regular, replacers, "\n");
    text.SetKey(popupData.ContentAfterKey, false);
    // Translate above has already used the replacers; leaving here keeps them out of the after
    // line, which is now the key.
    return;
  } else {
    // The after line of a toast never takes replacers.
    text.After = TranslateUtil::Translate(popupData.ContentAfterKey, TranslateUtil::TextStyleName::Regular, {}, "\n");
    text.SetKey(popupData.ContentKey, false);
  }
  // A present but empty list still overwrites text.Replacers; only an absent one skips this.
  if (popupData.ContentReplacers) {
    text.Replacers = replacers;
    text.UpdateTranslation();
  }
}

bool BaseToastNotification::ShowPopup() {
  if (IsActiveAndEnabled())
    StartRoutine(NotificationAnimation());
  else
    platform::Log::Warning("!@! toast view ", Object().Path(), " is inactive; toast not shown");
  return true;
}

platform::Routine BaseToastNotification::NotificationAnimation() {
  platform::TweenEngine& tweens = platform::Tweens();
  // Tweens of a toast still on screen would write the same position and alpha as the new ones, so
  // all three go first.
  tweens.Cancel(_notificationAppearTweenUniqueID);
  tweens.Cancel(_notificationMoveTweenUniqueID);
  tweens.Cancel(_notificationDisappearTweenUniqueID);
  // On a 1080 wide screen the default 0.1 gives 108: the slide runs from 108 right of the rest to
  // 108 left of it.
  const float distance = NotificationAnimationMoveDistance * static_cast<float>(platform::DeviceInfo::ScreenWidth());
  const platform::toolkit::Vec2 rest = _notificationOriginalPosition;
  const platform::Vec3 start{rest.x + distance, rest.y, 0};
  const platform::Vec3 target{rest.x - distance, rest.y, 0};
  platform::toolkit::NodeRef moving = NotificationRectTransform;
  if (auto* node = moving.Get()) node->Rect().SetAnchoredPosition({start.x, start.y});
  co_await platform::NextFrame{};

  // The node is looked up on every step, so the fade does nothing once the reference comes back
  // null.
  auto setAlpha = [group = NotificationCanvasGroup](float alpha) {
    if (auto* node = group.Get())
      if (auto* canvasGroup = node->Get<platform::toolkit::CanvasGroup>()) canvasGroup->SetAlpha(alpha);
  };
  const float length = NotificationAnimationLength;
  const float fade = length * NotificationFadeAnimationMultiplier;
  _notificationMoveTweenUniqueID = tweens
                                       .Move(this, start, target, length,
                                             [moving](const platform::Vec3& p) {
                                               if (auto* node = moving.Get()) node->Rect().SetAnchoredPosition({p.x, p.y});
                                             })
                                       .SetEaseCurve(NotificationAnimationCurve)
                                       .Id();
  _notificationAppearTweenUniqueID = tweens.Value(this, 0, 1, fade, setAlpha).Id();
  // With the default 3 s and 0.2 multipliers the fade in takes 0.6 s; this one waits 2.4 s and
  // ends at 3 s, together with the slide.
  _notificationDisappearTweenUniqueID =
      tweens.Value(this, 1, 0, fade, setAlpha).SetDelay(length - NotificationFadeAnimationDelayMultiplier * length).Id();
}
