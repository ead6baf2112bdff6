#pragma once
// One popup request: a title, a content text with an optional second text, up to two buttons. Every text
// is a translation key; a request without a title is shown as a sliding toast.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PopupData {
public:
  std::string AnalyticsName;
  std::string TitleKey;  // empty: a toast
  std::string ContentKey;
  std::optional<std::vector<std::string>> ContentReplacers;
  std::string ContentAfterKey;
  std::optional<std::vector<std::string>> ContentAfterReplacers;
  std::string ContentBeforeKey;  // carried, never displayed
  std::optional<std::vector<std::string>> ContentBeforeReplacers;
  bool HasExitBtn = false;
  bool IsLongText = false;
  std::string ConfirmBtnTextKey;
  std::optional<std::vector<std::string>> ConfirmBtnTextReplacers;
  std::function<void()> ConfirmAction;  // none: the button closes the popup
  std::string DenyBtnTextKey;
  std::optional<std::vector<std::string>> DenyBtnTextReplacers;
  std::function<void()> DenyAction;  // none: the button closes the popup
};
