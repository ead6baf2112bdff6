/*
 * Builds the set-up layer on top of the menu scene and turns what its screens do into lists that a
 * test can read. The three game screens feed one list of start requests, and the invitational
 * screen also feeds the list of joined codes. Show and Tap each run a frame after acting, so a
 * test sees the settled result.
 */
#include "SetupWorld.h"

#include <stdexcept>

#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewMultiplayer.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"

namespace setup_testing {

SetupWorld::SetupWorld(TranslateUtil::LanguageName language) : MenuWorld(language) {
  // Installed before the layer is built, so whatever the views send from the start is recorded
  // here and not in the menu world's own recorder.
  BaseAnalyticsMaster::Instance = &SetupAnalytics;
  Setup = BuildSetupLayer(Scene(), Stage, Menu, &Social);
  InitSetupLayer(Scene(), Setup);
  auto started = [this](std::shared_ptr<BasePreGameData> request) { Started.push_back(std::move(request)); };
  Setup.Custom->EStartGame.Subscribe(started);
  Setup.Private->EStartGame.Subscribe(started);
  Setup.Invitational->EStartGame.Subscribe(started);
  Setup.Invitational->EJoinInvitationalGameClicked.Subscribe([this](const std::string& code) { Joined.push_back(code); });
  Frame();
}

SetupWorld::~SetupWorld() {
  // The views call the social service as they go, so they go first.
  Scene().DestroyAll();
  // The recorder dies with this object while the base class is still to be destroyed, so the
  // global pointer goes back to the base's recorder, unless someone has replaced it meanwhile.
  if (BaseAnalyticsMaster::Instance == &SetupAnalytics) BaseAnalyticsMaster::Instance = &Analytics;
}

FriendStatus SetupWorld::Friend(std::string name, std::string id, FriendsOnlineStatus status) {
  FriendStatus f;
  f.Name = std::move(name);
  f.ID = std::move(id);
  f.ImageURL = "https://www.mavo-game.example/avatars/m1.png";
  f.Status = status;
  return f;
}

void SetupWorld::Show(BaseMenuView::MenuScreenName screen) {
  Menu.Menu->SetCurrentScreen(screen, BaseMenuView::MenuScreenName::None, false);
  Frame();
}

platform::toolkit::Node& SetupWorld::At(const std::string& path) {
  platform::toolkit::Node* node = Stage.Find(path);
  // A mistyped path fails the test with the path in the message.
  if (!node) throw std::runtime_error("no node " + path);
  return *node;
}

bool SetupWorld::Tap(const std::string& path) {
  const bool reached = Driver.Tap(At(path));
  Frame();
  return reached;
}

std::vector<std::string> SetupWorld::OpenTitles() const {
  std::vector<std::string> titles;
  for (const auto& open : Popups.Manager->OpenPopups())
    titles.push_back(open.Data ? open.Data->TitleKey : open.View->popupName);
  return titles;
}

}  // namespace setup_testing
