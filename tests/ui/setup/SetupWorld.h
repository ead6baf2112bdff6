/*
 * Gives the set-up tests a world whose outward calls end in plain members. Calls to the social and
 * analytics services raise counters or add entries, and the screens' start and join events fill
 * two lists. A test shows a screen, taps nodes by path and then reads those members; they are not
 * reset in between, so later checks compare with an earlier value.
 */
#pragma once
// The menu scene with the set-up screens and the friend picker, over a small in-test social service
// that records what the screens ask of it.
#include <memory>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "game/BasePreGameData.h"
#include "session/ports/FriendStatus.h"
#include "session/ports/SocialMaster.h"
#include "ui/setup/SetupPrefabs.h"

namespace setup_testing {

class RecordingSocial : public SocialMaster {
public:
  // Deleting an invitation is accepted and leaves no trace; only showing and stopping are counted.
  void DeletePrivateGameInvitation(const std::string&) override {}
  void DeleteInvitationalGameInvitation(const std::string&) override {}
  void ShowFirstGameInvitation() override { ++InvitationsShown; }
  void StopGetFriendsOnlineState() override { ++OnlineStateStops; }
  int InvitationsShown = 0;
  int OnlineStateStops = 0;
};

class RecordingSetupAnalytics : public menu_testing::RecordingAnalytics {
public:
  void SendPrivateGameEvent(PrivateGameEventType type, std::int32_t invitees) override {
    PrivateGameEvents.push_back({type, invitees});
  }
  void SendJoinInvitationalEvent() override { ++Joins; }
  std::vector<std::pair<PrivateGameEventType, std::int32_t>> PrivateGameEvents;
  int Joins = 0;
};

class SetupWorld : public menu_testing::MenuWorld {
public:
  explicit SetupWorld(TranslateUtil::LanguageName language = TranslateUtil::LanguageName::English);
  // Destroys the scene before the members below, since the views still use Social.
  ~SetupWorld();

  static FriendStatus Friend(std::string name, std::string id, FriendsOnlineStatus status = FriendsOnlineStatus::Offline);
  void Show(BaseMenuView::MenuScreenName screen);
  bool Tap(const std::string& path);
  platform::toolkit::Node& At(const std::string& path);
  std::vector<std::string> OpenTitles() const;

  RecordingSocial Social;
  RecordingSetupAnalytics SetupAnalytics;
  SetupLayer Setup;
  // Shared pointers keep each request readable after the screen has raised it.
  std::vector<std::shared_ptr<BasePreGameData>> Started;
  std::vector<std::string> Joined;
};

}  // namespace setup_testing
