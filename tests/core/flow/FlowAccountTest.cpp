/*
 * Checks how the flow controller turns account requests into database calls, Apple sign-outs and
 * state changes. The fixture swaps in a database that records calls and a login whose state the
 * test sets, then runs the start-up; each test calls a handler directly and compares the recorded
 * calls, whose order counts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "core/BaseLocalStorage.h"
#include "session/ports/LoginMaster.h"

namespace flow_testing {
namespace {

using PublicState = LoginMaster::LoginPublicStates;

// The flow keeps a pointer to this object, so a test changes the login state by assigning the
// field.
struct SettableLogin : LoginMaster {
  PublicState State = PublicState::LoggedIn;
  PublicState LoginPublicState() const override { return State; }
};

// The account calls the handlers make, in order.
struct AccountCalls : OfflineDatabase {
  // The overrides only record and do not call the base class, so the player record stays as SetUp
  // filled it.
  std::vector<std::string> Calls;
  void ModifyPlayerData(const std::string& name, const std::string& url) override { Calls.push_back("modify " + name + " " + url); }
  void SetAccountForDeletion() override { Calls.push_back("delete"); }
  void GetOrRegisterSyncAccountCode() override { Calls.push_back("code"); }
  void SyncAccount(const std::string& code) override { Calls.push_back("sync " + code); }
};

struct FlowAccount : ::testing::Test {
  FlowFixture world;
  AccountCalls database;
  SettableLogin login;
  int appleSignOuts = 0;

  void SetUp() override {
    // Replaces the database the base fixture wired in. All of this comes before Start, so the
    // start-up already runs with these objects.
    world.Flow->DatabaseMasterRef = &database;
    world.Flow->LoginMasterRef = &login;
    world.Flow->DisconnectApple = [this] { ++appleSignOuts; };
    database.Record.FullName = "Dana";
    database.Record.ImageUrl = "https://pictures.example/dana.png";
    world.Start();
  }
};

// Deletion, the sync code and Apple's sign-out act only while signed in; a login running or lost
// changes nothing.
TEST_F(FlowAccount, AccountActionsNeedASignedInPlayer) {
  for (PublicState state : {PublicState::LoggedOut, PublicState::Processing, PublicState::LoggedIn}) {
    SCOPED_TRACE(EnumToName(state));
    login.State = state;
    database.Calls.clear();
    appleSignOuts = 0;
    // Set again on each pass so that a false value afterwards can only come from this pass's
    // disconnect. When nobody is signed in it must stay true.
    world.Storage->SetAllowAppleConnection(true);
    world.Flow->DeleteAccountConfirmed();
    world.Flow->SyncAccountRequested();
    world.Flow->DisconnectFromAppleRequested();
    const bool in = state == PublicState::LoggedIn;
    const std::vector<std::string> expected = in ? std::vector<std::string>{"delete", "code"} : std::vector<std::string>{};
    EXPECT_EQ(database.Calls, expected);
    EXPECT_EQ(appleSignOuts, in ? 1 : 0);
    EXPECT_EQ(world.Storage->AllowAppleConnection(), !in);
  }
}

// An empty name or picture keeps the current one: the sign-up popup hands over only a name.
TEST_F(FlowAccount, AnEmptyNameOrPictureKeepsTheCurrentOne) {
  world.Flow->PlayerInfoChanged("", "https://pictures.example/new.png");
  world.Flow->SignUpBonusPopupClosed("Noa");
  // The second call still carries dana.png, not new.png, because the recorded first call did not
  // change the record.
  EXPECT_EQ(database.Calls, (std::vector<std::string>{"modify Dana https://pictures.example/new.png",
                                                      "modify Noa https://pictures.example/dana.png"}));
}

TEST_F(FlowAccount, AFailedSyncCodeRequestReturnsToTheMainMenu) {
  world.Flow->SetState(BaseFlowMaster::FlowState::Splash);
  // A missing code and an empty one both count as failure.
  for (const std::optional<std::string>& code : {std::optional<std::string>(), std::optional<std::string>("")}) {
    // Back to Splash on each pass; otherwise the second would find the Menu state left by the
    // first and prove nothing.
    world.Flow->SetState(BaseFlowMaster::FlowState::Splash);
    world.Flow->SyncAccountCodeReceived(code);
    EXPECT_EQ(world.Flow->State(), BaseFlowMaster::FlowState::Menu);
  }
  world.Flow->SyncAccountPressed("482913");
  EXPECT_EQ(database.Calls, std::vector<std::string>{"sync 482913"});
}

}  // namespace
}  // namespace flow_testing
