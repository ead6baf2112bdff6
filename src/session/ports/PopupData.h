#pragma once
// One popup request: a title, a content text with an optional second text, up to two buttons. Every
// text is a translation key; a request without a title is shown as a sliding toast. Every subsystem
// builds these records, so the record lives here, below the popup views that show it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::toolkit {
class SpriteSet;
}

class PopupData {
public:
  enum class ContentTypes { ShortText = 0, LongText = 1, Toast = 2 };
  enum class BtnsTypes { NoBtns = 0, OneBtn = 1, TwoBtns = 2 };

  std::string AnalyticsName;
  std::string TitleKey;  // empty: a toast
  std::string ContentKey;
  std::optional<std::vector<std::string>> ContentReplacers;
  std::string ContentAfterKey;
  std::optional<std::vector<std::string>> ContentAfterReplacers;
  std::string ContentBeforeKey;  // carried, never displayed
  std::optional<std::vector<std::string>> ContentBeforeReplacers;
  // Pictures the short content may inline; none: the popup's own set.
  std::shared_ptr<const platform::toolkit::SpriteSet> SpriteAsset;
  bool HasExitBtn = false;
  bool IsLongText = false;
  std::string ConfirmBtnTextKey;
  std::optional<std::vector<std::string>> ConfirmBtnTextReplacers;
  std::function<void()> ConfirmAction;  // none: the button closes the popup
  std::string DenyBtnTextKey;
  std::optional<std::vector<std::string>> DenyBtnTextReplacers;
  std::function<void()> DenyAction;  // none: the button closes the popup

  ContentTypes ContentType() const {
    if (TitleKey.empty()) return ContentTypes::Toast;
    return IsLongText ? ContentTypes::LongText : ContentTypes::ShortText;
  }
  // A deny key without a confirm key shows no button at all.
  BtnsTypes BtnsType() const {
    if (ConfirmBtnTextKey.empty()) return BtnsTypes::NoBtns;
    return DenyBtnTextKey.empty() ? BtnsTypes::OneBtn : BtnsTypes::TwoBtns;
  }

  // The form written to logs.
  std::string ToString() const {
    std::string replacers;
    if (ContentReplacers)
      for (std::size_t i = 0; i < ContentReplacers->size(); ++i) replacers += (i ? "," : "") + (*ContentReplacers)[i];
    auto truth = [](bool value) { return std::string(value ? "True" : "False"); };
    return "Title: " + TitleKey + ", Content: " + ContentKey + ", ContentAfter: " + ContentAfterKey +
           ", ContentReplacers: " + replacers + " ConfirmBtnText: " + ConfirmBtnTextKey +
           ", has ConfirmAction: " + truth(static_cast<bool>(ConfirmAction)) + ", DenyBtnText: " + DenyBtnTextKey +
           ", has DenyAction: " + truth(static_cast<bool>(DenyAction));
  }
};
