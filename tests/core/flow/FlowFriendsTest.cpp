// The flow's friends, presence and listing handlers, wired at start-up to the ports of the competition
// dispatcher, the social master, the inbox, the player-data master and the settings toggle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "core/BaseGameSettings.h"
#include "core/Event.h"
#include "core/flow/MavoFlowMaster.h"
#include "core/flow/OfflineDatabase.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/FirebaseNetworkMessageMaster.h"
#include "session/ports/SocialMaster.h"

namespace flow_testing {
namespace {

// Counts the status requests and gives fixed answers to the rest. The tests also raise its
// inherited EFriendRemoved event to play the dispatcher's part.
class RecordingCompetitions : public BaseCompetitionMaster {
public:
  int StatusRequests = 0;
  bool IsCompetitionOverrideRegularCharge(const BaseGameData&, const Listing&) override { return false; }
  bool GameStarted(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool GameEnded(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool DisableAIAdditionTime(const Listing&) override { return false; }
  void GetCompetitionStatus() override { ++StatusRequests; }
};

// Keeps the ids whose removal was passed on to the social side; the invitation calls are ignored.
class RecordingSocial : public SocialMaster {
public:
  std::vector<std::string> RemovedBy;
  void DeletePrivateGameInvitation(const std::string&) override {}
  void DeleteInvitationalGameInvitation(const std::string&) override {}
  void RemoveFriendMessegeRecieved(const std::string& removedPlayer) override { RemovedBy.push_back(removedPlayer); }
};

// Works in both directions: it records the removals the flow sends out, and a test raises its
// inherited EFriendRemovedReceived to play an incoming one.
class RecordingMessages : public FirebaseNetworkMessageMaster {
public:
  std::vector<std::string> FriendRemovedSentTo;
  void SendFriendRemoved(const std::string& target) override { FriendRemovedSentTo.push_back(target); }
};

// Records presence writes in order, repeats included, and otherwise behaves as the offline
// database.
class PresenceDatabase : public OfflineDatabase {
public:
  std::vector<std::string> Presence;
  void SetPlayerOnlineInDB() override { Presence.push_back("online"); }
  void SetPlayerOfflineInDB() override { Presence.push_back("offline"); }
};

struct FriendsFlow : FlowFixture {
  // The setting and the references are in place before Start, because the handlers are wired to
  // these ports during the start-up. The members declared below are already constructed when this
  // body runs, so their addresses can be handed out.
  explicit FriendsFlow(bool friendsList) {
    Settings->EnableFriendsList = friendsList;
    Flow->DatabaseMasterRef = &Presence;
    Flow->CompetitionMasterRef = &Competitions;
    Flow->SocialMasterRef = &Social;
    Flow->FirebaseNetworkMessageMasterRef = &Messages;
    Flow->ShowPlayerOnlineStateClickedRef = &ShowOnlineClicked;
    Start();
  }
  PresenceDatabase Presence;
  RecordingCompetitions Competitions;
  RecordingSocial Social;
  RecordingMessages Messages;
  // Carries no argument, so a handler has to read the new state from the settings.
  Event<> ShowOnlineClicked;
};

TEST(FlowFriends, ALoginFetchesTheListingAndRemovalsTravelBetweenTheDispatcherTheInboxAndTheSocialMaster) {
  FriendsFlow world(true);
  EXPECT_EQ(world.Competitions.StatusRequests, 0);
  // Raised twice to show that each login asks for the status again, not just the first one after
  // start-up. The count was still 0 after the start-up itself.
  world.Presence.EDatabaseConnected();
  world.Presence.EDatabaseConnected();
  EXPECT_EQ(world.Competitions.StatusRequests, 2) << "once per completed login";

  // A deleted line tells that friend; a failed deletion (no id) or an empty id tells no one.
  world.Competitions.EFriendRemoved(std::optional<std::string>("bob"));
  world.Competitions.EFriendRemoved(std::nullopt);
  world.Competitions.EFriendRemoved(std::optional<std::string>(""));
  // Three events were raised but only the one with a real id produced a message.
  EXPECT_EQ(world.Messages.FriendRemovedSentTo, std::vector<std::string>{"bob"});

  // The other direction: a removal that arrives through the inbox is handed to the social master
  // with its id unchanged.
  world.Messages.EFriendRemovedReceived("ann");
  EXPECT_EQ(world.Social.RemovedBy, std::vector<std::string>{"ann"});
}

TEST(FlowFriends, WithoutTheFriendsListADeletedLineSendsNothing) {
  FriendsFlow world(false);
  // The same event that sends a message to bob in the test above, so the setting alone makes the
  // difference.
  world.Competitions.EFriendRemoved(std::optional<std::string>("bob"));
  EXPECT_TRUE(world.Messages.FriendRemovedSentTo.empty());
  world.Messages.EFriendRemovedReceived("ann");
  EXPECT_EQ(world.Social.RemovedBy, std::vector<std::string>{"ann"}) << "a received removal is always applied";
}

TEST(FlowFriends, TheShowOnlineToggleWritesThePresenceTheSettingNowHolds) {
  FriendsFlow world(true);
  // Drops whatever the start-up wrote, so that only the clicks below are compared.
  world.Presence.Presence.clear();
  // The repeated true shows that a click writes the presence even when the setting has not
  // changed.
  for (const bool shown : {false, true, true}) {
    // The setting must change before the event is raised, since the handler writes the value it
    // finds there: false gives "offline" and true gives "online".
    world.Settings->SetShowPlayerOnlineState(shown);
    world.ShowOnlineClicked();
  }
  EXPECT_EQ(world.Presence.Presence, (std::vector<std::string>{"offline", "online", "online"}));
}

}  // namespace
}  // namespace flow_testing
