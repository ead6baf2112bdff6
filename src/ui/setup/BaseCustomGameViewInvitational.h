#pragma once
// The invitational screen: create a game that others join with a room code, or type a room code to
// join one. A room code is exactly L decimal digits, L the decimal logarithm of the largest code
// number; the code field admits digits only and no more than L of them.
#include "ui/setup/BaseCustomGameView.h"

class BasePopupView;
class ButtonUtil;
namespace platform::toolkit {
class InputField;
}

class BaseCustomGameViewInvitational : public BaseCustomGameView {
public:
  // Scene data.
  BasePopupView* InvitationalGameCodeInputPopup = nullptr;
  platform::toolkit::InputField* InvitationalRoomNameInputField = nullptr;
  std::vector<platform::toolkit::Label*> CodeTextSegments;  // one box per code character
  ButtonUtil* CreateGameButtonUtil = nullptr;
  ButtonUtil* JoinGameButtonUtil = nullptr;

  Event<const std::string& /*code*/> EJoinInvitationalGameClicked;

  void Init() override;
  void UpdateLoggedInStatus(bool isLoggedIn);
  void SetGameValueIndex() override {}
  void SetTurnTimeIndex(std::int32_t) override {}
  virtual std::shared_ptr<BasePreGameData> CreateInvitationalPreGameData();
  void PlayInvitationalGameClicked();
  void OpenInvitationalGameCodeInputPopup();
  void OnUpdateInviteCodeInput(const std::string& inputText);
  void JoinInvitationalGameClicked();
  void JoinInvitationalGameClicked(const std::string& code);

  int RoomCodeLength() const;
};
