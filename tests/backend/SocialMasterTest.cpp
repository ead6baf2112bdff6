// The social master on its own: the pending invitations (own ones dropped, the sound only when the
// count grows, browsing wraps around), the friends list built from head-to-head lines (newest first,
// statuses kept across a refresh, friends of another version), and the share sheet in place of an
// invitation that cannot be sent.
#include <gtest/gtest.h>

#include "DocumentDatabaseMaster.h"
#include "SocialWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/phone/ShareSheet.h"
#include "session/ports/ISoundPlayer.h"

namespace backend_test {
namespace {

// Notifications counts SoundName::Notification alone; the MavoSoundName overload is ignored.
class CountingSound : public ISoundPlayer {
public:
  int Notifications = 0;
  void PlayNamedSound(SoundName name) override { Notifications += name == SoundName::Notification; }
  void PlayNamedSound(MavoSoundName) override {}
};

// The social master gets addresses of members here and the database callback captures this, so a
// Fixture is built in place and must not be copied or moved. The player has two identities,
// "me-id" and "me-fb", and the invitation cases use both.
struct Fixture {
  platform::HeadlessRunner runner;
  BaseUserData me;
  std::shared_ptr<DatabaseMaster> database = MakeDocumentDatabaseMaster([this] { return &me; });
  CountingSound sound;
  RecordingFriendsView friends;
  RecordingPendingPopup pending;
  RecordingPopups popups;
  backend::SocialMaster* social = nullptr;
  Fixture() {
    me.objectId = "me-id";
    me.PlayerFaceBookId = "me-fb";
    // Build has to run first, because it sets the social pointer that the following lines use. The
    // references and the global popup manager are in place before Init is called.
    runner.GetScene().Build([&] { social = &runner.GetScene().CreateObject("Social").AddComponent<backend::SocialMaster>(); });
    social->DatabaseMasterRef = database.get();
    social->SoundRef = &sound;
    social->PrivateGameInviteFriendsViewRef = &friends;
    social->PendingPrivateGamesPopupViewRef = &pending;
    IPopupManager::Instance = &popups;
    social->Init();
  }
  // The global pointer would otherwise outlive popups, which dies with this fixture.
  ~Fixture() { IPopupManager::Instance = nullptr; }
  // Each pair is a room name, then an inviter id; the order of the pairs becomes the order of
  // MyGames.
  static PrivateGamesData Games(std::vector<std::pair<std::string, std::string>> roomsAndInviters) {
    PrivateGamesData data;
    for (auto& [room, inviter] : roomsAndInviters) {
      PrivateSingleGameData game;
      game.RoomName = room;
      game.InviterID = inviter;
      data.MyGames.push_back(game);
    }
    return data;
  }
  std::vector<std::string> PendingRooms() const {
    std::vector<std::string> rooms;
    for (const auto& game : social->PendingGameInvitations()) rooms.push_back(game->RoomName);
    return rooms;
  }
};

TEST(SocialMasterInvitations, OwnGamesAreNoInvitations) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> games;
    std::vector<std::string> pending;
  };
  // Own games sit first, last and side by side because removal while walking a list easily skips
  // the entry after a removed one: with a and b both own, such a loop would leave b beside c.
  const Case cases[] = {
      {"first is own by user id", {{"a", "me-id"}, {"b", "x"}, {"c", "y"}}, {"b", "c"}},
      {"last is own by Facebook id", {{"a", "x"}, {"b", "y"}, {"c", "me-fb"}}, {"a", "b"}},
      {"two own in a row", {{"a", "me-id"}, {"b", "me-fb"}, {"c", "y"}}, {"c"}},
      {"all own", {{"a", "me-id"}, {"b", "me-fb"}}, {}},
      {"none own", {{"a", "x"}}, {"a"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.social->PrivateGameFoundOnServer(Fixture::Games(c.games));
    EXPECT_EQ(f.PendingRooms(), c.pending) << c.what;
  }
}

// The checked counts go 0 to 3 (sound), 3 to 3 and 3 to 2 (silent), then 2 to 3 (sound), which
// makes two notifications.
TEST(SocialMasterInvitations, SoundOnlyWhenTheCountGrowsAndBrowsingWraps) {
  Fixture f;
  f.social->PrivateGameFoundOnServer(Fixture::Games({{"a", "x"}, {"b", "y"}, {"c", "z"}}));
  EXPECT_EQ(f.sound.Notifications, 1);
  EXPECT_EQ(f.pending.Count, 3);
  f.social->PrivateGameFoundOnServer(Fixture::Games({{"a", "x"}, {"b", "y"}, {"c", "z"}}));
  f.social->RemoveRoomFromPendingInvitations("c");
  EXPECT_EQ(f.sound.Notifications, 1) << "the same or a smaller count updates silently";
  EXPECT_EQ(f.pending.Count, 2);
  f.social->PrivateGameFoundOnServer(Fixture::Games({{"a", "x"}, {"b", "y"}, {"c", "z"}}));
  EXPECT_EQ(f.sound.Notifications, 2);

  f.social->ShowFirstGameInvitation();
  ASSERT_TRUE(f.pending.Shown);
  EXPECT_EQ(f.pending.Shown->RoomName, "a");
  // With three invitations, false steps back from index 0 to index 2, and true steps on from 2 to
  // 0.
  f.social->ShowNextGameInvitation(false);
  EXPECT_EQ(f.pending.Shown->RoomName, "c") << "previous from the first is the last";
  f.social->ShowNextGameInvitation(true);
  EXPECT_EQ(f.pending.Shown->RoomName, "a");

  // With one invitation both directions wrap to the same entry.
  f.social->PrivateGameFoundOnServer(Fixture::Games({{"only", "x"}}));
  f.social->ShowFirstGameInvitation();
  for (bool up : {true, false}) {
    f.social->ShowNextGameInvitation(up);
    EXPECT_EQ(f.pending.Shown->RoomName, "only");
  }
}

TEST(SocialMasterFriends, ListIsNewestFirstKeepsStatusesAndSharesForOtherVersions) {
  Fixture f;
  // An empty id makes the Facebook id the OpponentID while objectId stays empty; that is the
  // friend expected below as IncompatibleVersion.
  auto line = [](std::string id, std::string fb, std::int32_t when) {
    backend::PvPCompetitionData l;
    l.OpponentID = id.empty() ? fb : id;
    BaseUserData user;
    user.objectId = id;
    user.PlayerFaceBookId = fb;
    user.PlayerName = "N" + l.OpponentID;
    l.OpponentUserData = user;
    l.LastInteractedWithTimeInSeconds = when;
    return l;
  };
  std::vector<backend::PvPCompetitionData> lines{line("old", "", 10), line("", "fb-only", 20), line("new", "", 30)};
  f.social->FriendsListReceived(lines);
  ASSERT_EQ(f.friends.Rows.size(), 3u);
  EXPECT_EQ(f.friends.Rows[0].ID, "new");
  EXPECT_EQ(f.friends.Rows[1].ID, "fb-only");
  EXPECT_EQ(f.friends.Rows[1].Status, FriendsOnlineStatus::IncompatibleVersion);
  EXPECT_EQ(lines[0].OpponentID, "new") << "the lines themselves are sorted";

  f.social->FriendOnlineStatusChanged("new", true, false);
  // This id is not in the list; the count of 2 once "old" is gone shows that the report added no
  // friend.
  f.social->FriendOnlineStatusChanged("stranger", true, false);
  // RecordingFriendsView ignores single-friend updates, so the new status reaches Rows through
  // another full list.
  f.social->FriendsListReceived(lines);
  EXPECT_EQ(f.friends.Rows[0].Status, FriendsOnlineStatus::InLobby) << "kept until the next report";
  f.social->FriendOnlineStatusChanged("old", false, true);
  EXPECT_EQ(f.social->FriendsList().size(), 2u) << "a deleted user leaves the list";

  // Requests are reached through static calls, so they are emptied here for the count of 2 below
  // to cover just the two attempts of this test.
  platform::ShareSheet::ResetForTests();
  std::vector<std::string> invited;
  f.social->EInviteFriendsSelected.Subscribe([&](const std::vector<std::string>& ids) { invited = ids; });
  f.social->PrivateGameInviteSelectedFriendByID("fb-only");
  f.social->PrivateGameInviteSelectedFriends();  // nothing selected
  EXPECT_TRUE(invited.empty());
  ASSERT_EQ(platform::ShareSheet::Requests().size(), 2u);
  EXPECT_EQ(platform::ShareSheet::Requests()[0].subject, "Pelto");
  // rfind with position 0 can match only at the start, so this is a prefix check; the text after
  // "Android: " is not compared.
  EXPECT_EQ(platform::ShareSheet::Requests()[0].body.rfind("Let's play Pelto!\n\nAndroid: ", 0), 0u);
  f.social->PrivateGameInviteSelectedFriendByID("new");
  EXPECT_EQ(invited, std::vector<std::string>{"new"});

  // With no friend passed, the removal goes by the view's selection, which is emptied here.
  f.friends.Selected.clear();
  const std::size_t before = f.social->FriendsList().size();
  f.social->RemoveFriendFromFriendList();
  EXPECT_EQ(f.social->FriendsList().size(), before) << "no selection, no removal";
}

}  // namespace
}  // namespace backend_test
