#pragma once
// The avatar screen: the player picks a picture from the grid and types a name; Apply hands both to
// the flow controller. The name field holds the name as typed (logical order); it is reordered for
// right-to-left display only when drawn. Characters outside the basic plane (emoji) are dropped.
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"
#include "ui/account/BaseAvatarImageContainer.h"
#include "ui/account/LoginerBase.h"
#include "ui/screens/IPlayerInfoView.h"

class BaseProfileStripView;
class LoginMaster;
class NonHumanPlayerInfoGenerator;
namespace platform::toolkit {
class InputField;
}

class AvatarView : public LoginerBase, public IPlayerInfoView {
public:
  // Scene data.
  NonHumanPlayerInfoGenerator* NonHumanPlayerInfoGeneratorRef = nullptr;
  LoginMaster* LoginMasterRef = nullptr;
  BaseProfileStripView* ProfileStripViewRef = nullptr;
  platform::toolkit::NodeRef ChosenAvatar;  // the highlight frame
  std::vector<std::shared_ptr<BaseAvatarImageContainer>> AvatarImages;
  std::shared_ptr<BaseAvatarImageContainer> FacebookAvatarImageContainer;
  platform::toolkit::InputField* UsernameInput = nullptr;
  bool ImmediatelyUpdateProfileStrip = true;
  float ChosenHighlightAnchorDistance = 0.06f;

  Event<const std::string& /*fullName*/, const std::string& /*imageURL*/> EPlayerInfoChanged;

  virtual const std::vector<std::shared_ptr<BaseAvatarImageContainer>>& AvatarImagesProp() const { return AvatarImages; }
  virtual BaseAvatarImageContainer* FacebookAvatarImageContainerProp() const { return FacebookAvatarImageContainer.get(); }
  virtual void SetUsernameInputProp(const std::string& name);
  virtual void Init();
  virtual void ChooseAvatar(const std::string& url);
  virtual void SetSelectedPosition(const std::string& url);
  void UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) override;
  virtual void OnFinishEditingName(const std::string& newNameRaw);
  void ChooseFacebookAvatar();
  void ApplyButton();
  void LogoutButton();

  bool PlayerDataChanged() const { return _playerDataChanged; }
  const std::string& NewName() const { return _newName; }
  const std::string& ChosenURL() const { return _chosenURL; }

protected:
  void OnEnable() override;

private:
  bool _playerDataChanged = false;
  std::string _newName;
  std::string _chosenURL;
  std::string _facebookButtURL;  // nothing sets it in this build
  platform::toolkit::Vec2 _normalScale{1, 1};
};
