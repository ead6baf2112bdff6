// The answers to a received private-game invitation and the join they lead to, through a social master
// and a message master that record what the flow asks of them.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "game/BaseGameData.h"
#include "game/BasePreGameData.h"
#include "session/ports/FirebaseNetworkMessageMaster.h"
#include "session/ports/SocialMaster.h"

namespace flow_testing {
namespace {

// Keeps the answers in the order they were given. The two delete calls are empty, so a deletion
// leaves no trace in Lines, and the fixed inviter ID is what makes the message lines end in "to
// inviter".
class RecordingSocial : public SocialMaster {
public:
  std::vector<std::string> Lines;
  void DeletePrivateGameInvitation(const std::string&) override {}
  void DeleteInvitationalGameInvitation(const std::string&) override {}
  std::string CurrentInviterID() const override { return "inviter"; }
  void InvitationAccepted() override { Lines.push_back("accepted"); }
  void InvitationDeclined() override { Lines.push_back("declined"); }
};

// Each line holds both arguments in call order, so a swapped name and recipient would show up as a
// different text.
class RecordingMessages : public FirebaseNetworkMessageMaster {
public:
  std::vector<std::string> Lines;
  void SendPrivateGameDecline(const std::string& name, const std::string& to) override { Lines.push_back("decline " + name + " to " + to); }
  void SendPrivateGamePlayerUnableToAcceptInvitation(const std::string& name, const std::string& to) override {
    Lines.push_back("unable " + name + " to " + to);
  }
  void SendFriendRemoved(const std::string&) override {}
};

class CountingDatabase : public OfflineDatabase {
public:
  int Checks = 0;
  void CheckPrivateGameInvitations() override { ++Checks; }
};

struct Joining : FlowFixture {
  RecordingSocial Social;
  RecordingMessages Messages;
  CountingDatabase Counting;
  Joining() {
    // The flow reads its player through Counting once the reference below is swapped, so the
    // fixture's record has to be carried over first. The name is then set here because it appears
    // in the messages to the inviter.
    Counting.Record = Database.Record;
    Counting.Record.FullName = "Dana";
    // All three references are swapped before Start() runs the init steps, so the startup already
    // works with the recording objects whose events the tests raise.
    Flow->DatabaseMasterRef = &Counting;
    Flow->SocialMasterRef = &Social;
    Flow->FirebaseNetworkMessageMasterRef = &Messages;
    Start();
  }
  // The social master's join request for an invitation to a game of that value.
  void Invited(std::int32_t gameValueIndex) {
    std::shared_ptr<BasePreGameData> request = Factory.CreatePreGameData();
    request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
    request->PlayersType = BaseGameData::GamePlayersType::Private;
    request->GameValueIndex = gameValueIndex;
    request->Name = "room";
    // The flow takes the pending invitation from this field. The pointer is shared, so the request
    // raised by hand in the join test is this same object.
    Social.CurrentInvitationPreGameData = request;
  }
};

// Accepting in the menu is answered at once, while accepting in a game only marks the invitation
// as pending until the flow is reset. An unaffordable invitation is turned into a decline: index 9
// costs 100000 against 5000 coins, so the social master records "declined" and the inviter is told
// "unable Dana to inviter".
TEST(InvitationAnswers, AcceptWaitsForTheLeaveDuringAGameAndAnUnaffordableOneIsDeclinedForThePlayer) {
  enum class Then { Nothing, Leave, Stay };
  struct Case {
    const char* name;
    bool inGame;
    std::int32_t gameValueIndex;  // of 5000 coins: 100 is affordable, 100000 is not
    Then then;
    std::vector<std::string> social;
    std::vector<std::string> messages;
  };
  // The second and third rows differ only in the leave, which shows that the reset is what
  // releases the pending answer. The fourth resets as well and must still record nothing.
  const Case cases[] = {
      {"in the menu", false, 0, Then::Nothing, {"accepted"}, {}},
      {"during a game, not yet", true, 0, Then::Nothing, {}, {}},
      {"during a game, then left", true, 0, Then::Leave, {"accepted"}, {}},
      {"during a game, then stayed", true, 0, Then::Stay, {}, {}},
      {"too expensive", false, 9, Then::Nothing, {"declined"}, {"unable Dana to inviter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joining f;
    f.Invited(c.gameValueIndex);
    if (c.inGame) f.Flow->SetState(BaseFlowMaster::FlowState::Game);
    f.Flow->PrivateGameInvitationAcceptedPressed();
    // Pending depends on being in a game alone; the refusal for lack of coins comes at once and
    // leaves nothing pending.
    EXPECT_EQ(f.Flow->PendingPrivateGameOnLeave(), c.inGame);
    if (c.then == Then::Stay) f.Flow->StayInGamePressed();
    // Stay goes through the reset too, after StayInGamePressed, to prove that the dropped
    // invitation does not come back when the game is left later.
    if (c.then != Then::Nothing) f.Flow->ResetFlow(true, true, true);
    EXPECT_EQ(f.Social.Lines, c.social);
    EXPECT_EQ(f.Messages.Lines, c.messages);
  }
}

// Both lists are compared whole, so a second message or a second answer would fail as well.
TEST(InvitationAnswers, DeclineTellsTheInviterByNameThenDropsTheInvitation) {
  Joining f;
  f.Invited(0);
  f.Flow->PrivateGameInvitationDeclinedPressed();
  EXPECT_EQ(f.Messages.Lines, std::vector<std::string>{"decline Dana to inviter"});
  EXPECT_EQ(f.Social.Lines, std::vector<std::string>{"declined"});
}

TEST(InvitationAnswers, TheJoinRequestCountsForTheCompetitionsAndIsKeptForPlayAgain) {
  Joining f;
  f.Invited(9);  // unaffordable by coins: the competitions decide a joined game's entry
  // Raising the event directly skips the accept button and its coin check, which is why index 9
  // can still lead into a game.
  f.Social.EJoinRoom.Raise(f.Social.CurrentInvitationPreGameData, 0, "inviter");
  EXPECT_EQ(f.Flow->State(), BaseFlowMaster::FlowState::Game);
  const std::shared_ptr<BasePreGameData> saved = f.Storage->SavedPreGameData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Name, std::optional<std::string>("room"));
  // Invited() sets no listing, so these two names must have been added to the request by the flow
  // before it was saved.
  const std::vector<std::string> listing = {"MavoHighScore", "PvPCompetition"};
  EXPECT_EQ(saved->CompetitionListing, std::optional<std::vector<std::string>>(listing));
}

TEST(InvitationMessage, TheToastNamesTheInviterAndTheInvitationsAreReadAgainHalfASecondLater) {
  Joining f;
  f.Settings->AllowPrivateGame = true;
  // The startup may already have made checks, so the count is compared with this baseline and not
  // with zero.
  const int before = f.Counting.Checks;
  f.Messages.EPrivateGameInviteSent.Raise("Noa");
  ASSERT_FALSE(f.Popups.Shown.empty());
  // The inviter's name travels as a replacer, separate from the translation key, and the title key
  // stays empty.
  const PopupData& toast = *f.Popups.Shown.back();
  EXPECT_TRUE(toast.TitleKey.empty());
  EXPECT_EQ(toast.ContentKey, "0invitedyoutoplay");
  EXPECT_EQ(toast.ContentReplacers, std::optional<std::vector<std::string>>(std::vector<std::string>{"Noa"}));
  // The steps add up to 0.4 and then 0.6 seconds, one on each side of the half-second delay, so
  // the check is seen to be neither early nor missing.
  f.Runner.RunFor(0.4);
  EXPECT_EQ(f.Counting.Checks, before);
  f.Runner.RunFor(0.2);
  EXPECT_EQ(f.Counting.Checks, before + 1);
}

}  // namespace
}  // namespace flow_testing
