#pragma once
// The scene data of the account screens, built in code: the e-mail login and recovery screens, the sync-code screen
// (both menu screens under the menu's screens), and the account-choice popup (a root canvas of its
// own). Also the text-entry field the set-up and friends screens share.
#include <string>
#include <vector>

#include "platform/toolkit/Color.h"
#include "platform/toolkit/Vec2.h"
#include "ui/UIFactory.h"
#include "ui/screens/BaseMenuView.h"

class AvatarView;
class BaseSyncCodeView;
class LoginMaster;
class LoginView;
class SyncAccountView;
class TranslateText;
struct MenuLayer;
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class InputField;
class Label;
class Node;
class Stage;
}  // namespace platform::toolkit

namespace account_prefabs {
// A one-line field: a light plate, the text label (plain, reordered only when drawn) and a placeholder
// with a translation key (empty: none).
platform::toolkit::InputField& AddInputField(platform::Scene& scene, platform::GameObject* object,
                                             platform::toolkit::Node& parent, std::string name,
                                             platform::toolkit::Vec2 size, platform::toolkit::Vec2 position,
                                             const std::string& placeholderKey);
// A translated label with its key; a button whose face shows a key in bold.
TranslateText& KeyLabel(platform::Scene& scene, platform::GameObject* object, platform::toolkit::Node& parent,
                        std::string name, platform::toolkit::Vec2 size, platform::toolkit::Vec2 position,
                        float fontSize, platform::toolkit::Color color, const std::string& key);
ui_factory::ButtonParts KeyButton(platform::Scene& scene, platform::GameObject* object, platform::toolkit::Node& parent,
                                  std::string name, platform::toolkit::Vec2 size, platform::toolkit::Vec2 position,
                                  platform::toolkit::Color color, const std::string& key,
                                  ISoundPlayer::ButtonClickType click = ISoundPlayer::ButtonClickType::Neutral);
// The node under the menu canvas that holds the menu's screens; a built screen joins the menu's list.
platform::toolkit::Node* ScreensOf(MenuLayer& menu);
void RegisterScreen(MenuLayer& menu, BaseMenuView::MenuScreenName name, platform::GameObject& object);
}  // namespace account_prefabs

struct AccountSceneRefs {
  std::vector<std::string> AvatarURLs;  // the avatar grid, in order
  LoginMaster* Login = nullptr;
};

struct AccountLayer {
  AvatarView* Avatar = nullptr;
  platform::GameObject* AvatarScreen = nullptr;
  LoginView* Login = nullptr;
  LoginView* Recover = nullptr;  // the recovery screen's view: its recovery field only
  BaseSyncCodeView* SyncCode = nullptr;
  SyncAccountView* SyncAccount = nullptr;
  platform::GameObject* LoginScreen = nullptr;
  platform::GameObject* SyncCodeScreen = nullptr;
  platform::GameObject* RecoverScreen = nullptr;
  platform::GameObject* RecoverSentScreen = nullptr;
};

// The screens join the menu's screens (EmailLogin, EmailRecoverPassword, EmailRecoverPasswordSent,
// SyncCode, Avatar).
AccountLayer BuildAccountLayer(platform::Scene& scene, platform::toolkit::Stage& stage, MenuLayer& menu,
                               const AccountSceneRefs& refs = {});
void InitAccountLayer(AccountLayer& layer);
