#pragma once
// The account-choice popup: two competing player records side by side. The optional layout also
// lets the player cancel and keep things as they are; the mandatory one does not. Choosing a record
// is confirmed once more, since it cannot be undone. It opens only while the flow allows it: a
// choice that arrives during a game waits, pending, until the menu.
#include <functional>

#include "platform/toolkit/NodeRef.h"
#include "session/ports/ISyncAccountView.h"
#include "ui/popups/BasePopupView.h"

class BasePlayerDataView;
class ButtonUtil;
class PopupData;
namespace platform::toolkit {
class Toggle;
class ToggleGroup;
}  // namespace platform::toolkit

class SyncAccountView : public BasePopupView, public ISyncAccountView {
public:
  // One of the two layouts (scene data).
  struct SyncLayout {
    platform::toolkit::NodeRef Container;
    platform::toolkit::ToggleGroup* ToggleGroup = nullptr;
    platform::toolkit::Toggle* TopToggle = nullptr;
    platform::toolkit::Toggle* BottomToggle = nullptr;
    platform::toolkit::Toggle* CancelToggle = nullptr;  // the optional layout only
    BasePlayerDataView* TopScorePlayerDataView = nullptr;
    BasePlayerDataView* TopXPPlayerDataView = nullptr;
    BasePlayerDataView* BottomScorePlayerDataView = nullptr;
    BasePlayerDataView* BottomXPPlayerDataView = nullptr;
  };

  ButtonUtil* MiddleButton = nullptr;  // continue
  SyncLayout SyncOptional;
  SyncLayout SyncMandatory;

  void FillSyncAccount(std::function<void()> chooseTopOption, std::function<void()> chooseBottomOption,
                       std::function<void()> cancelCallback, const PlayerData& topPlayerData,
                       const PlayerData& bottomPlayerData) override;
  void SetSyncAccountPopupState(bool pendingSyncAccountPopup, bool isSyncAccountPopupMandatory) override;
  void SetIsSyncAccountPopupDisplayAllowed(bool allowed) override;
  bool ShowPopup() override;
  void ContinueButtonPressed();

  bool IsMandatory() const { return _isSyncAccountPopupMandatory; }
  bool IsDisplayAllowed() const { return _isSyncAccountPopupDisplayAllowed; }

private:
  void FillLayout(SyncLayout& layout, bool optional, const PlayerData& top, const PlayerData& bottom);
  void OnToggle(bool isOn, bool shouldPrompt, std::function<void()> action);
  void Finish(const std::function<void()>& action);
  static std::shared_ptr<PopupData> PromptRequest();

  bool _isSyncAccountPopupMandatory = false;
  bool _isSyncAccountPopupDisplayAllowed = false;
  bool _shouldPrompt = false;
  std::function<void()> _continueAction;
  std::function<void()> _chooseTop, _chooseBottom, _cancel;
};
