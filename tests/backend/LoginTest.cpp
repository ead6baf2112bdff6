// The login flow against the embedded service on the manual clock: the table's path, the device
// account's credentials, a login asked for during a login, sign-in and document failures with their
// retries and time-outs, and the account-change prompt.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "platform/base/Log.h"
#include "platform/phone/CrashKeys.h"

namespace backend_test {
namespace {

using State = backend::LoginMaster::LoginState;
using Public = LoginMaster::LoginPublicStates;

// Gives the states in the order the flow entered them, taken from the log lines that begin with
// "state " and cut after those six characters.
std::vector<std::string> StatesEntered(const LoginDevice& device) {
  std::vector<std::string> states;
  for (const std::string& line : device.Log)
    if (line.rfind("state ", 0) == 0) states.push_back(line.substr(6));
  return states;
}

TEST(LoginFlow, FirstStartSignsTheDeviceAccountUpAndLaterLoginsOnlySignIn) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-0001");
  platform::LogCapture capture;
  ASSERT_TRUE(device.Start()) << "no saved record: a new player";
  EXPECT_EQ(device.Login->LoginPublicState(), Public::Processing);
  ASSERT_TRUE(device.RunLogin());

  // The full path of a first login. The connection states and their sign-ins are passed through
  // even though only the device account is used, and the prompt state is entered although there is
  // nothing to ask.
  EXPECT_EQ(StatesEntered(device),
            (std::vector<std::string>{"ConnectToFacebook", "ConnectToApple", "GettingPlatformID", "FacebookLogin", "AppleLogin",
                                      "DeviceLogin", "GettingPrivateDatas", "PromptUserOfAccountChange", "LoggedIn"}));
  EXPECT_EQ(device.CountOf("complete LoginOnly"), 1);
  EXPECT_TRUE(device.Saw("data ready new"));
  EXPECT_TRUE(device.Saw("connected"));
  EXPECT_EQ(device.Login->LoginPublicState(), Public::LoggedIn);
  EXPECT_TRUE(device.D.Storage->LastLoginWasSuccessful());
  // The key is not updated on reaching LoggedIn and still names the state before it.
  EXPECT_EQ(platform::CrashKeys::Get("LoginState"), "PromptUserOfAccountChange");

  // The e-mail comes from the published identifier; the password does not.
  const std::string name = device.UniqueIdentifier.substr(0, 60);
  const std::string email = name + "@" + name + ".com";
  ASSERT_EQ(device.D.Probe->Count("SignUp"), 1);
  EXPECT_EQ(device.D.Probe->Last("SignUp")->fields.Find("email")->AsText(), email);
  EXPECT_EQ(device.D.Probe->Count("SignIn"), 0);
  // Derived from the device id, which is kept apart from the published identifier. The test needs
  // the same function to know the password the login used.
  const std::string password = backend::LoginMaster::DeviceAccountPassword(device.DeviceId);
  EXPECT_NE(password.find_first_not_of("0123456789abcdef"), 0u);
  EXPECT_EQ(password.size(), 64u);
  // The password must not turn up in any line logged during the login.
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
  struct Attempt {
    std::string password;
    bool opens;
  };
  // Each attempt uses a client of its own, so no earlier sign-in can help it. The two values taken
  // from the published identifier must be refused, and only the derived password opens the
  // account.
  for (const Attempt& attempt : {Attempt{name, false}, Attempt{device.UniqueIdentifier, false}, Attempt{password, true}}) {
    std::unique_ptr<CloudClient> outsider = world.NewClient();
    CloudHandle signIn = outsider->SignIn(email, attempt.password);
    ASSERT_TRUE(signIn->WaitForTests(std::chrono::seconds(20)));
    EXPECT_EQ(signIn->Result().error == CloudError::None, attempt.opens) << attempt.password;
  }

  // A new login from LoggedIn (as after an account transfer) signs in without a sign-up.
  device.Log.clear();
  device.Database->Login(LoginMaster::LoginStartSource::LoginScreen);
  EXPECT_EQ(device.Login->LoginPublicState(), Public::Processing);
  ASSERT_TRUE(device.RunLogin());
  // Still the one from the first start. The account exists by now, so the second login adds a
  // sign-in and its data is reported as old, not new.
  EXPECT_EQ(device.D.Probe->Count("SignUp"), 1);
  EXPECT_EQ(device.D.Probe->Count("SignIn"), 1);
  EXPECT_TRUE(device.Saw("data ready old"));
  EXPECT_EQ(device.Login->CurrentState(), State::LoggedIn);
}

TEST(LoginFlow, ALoginAskedForDuringALoginChangesNothing) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-0002");
  device.Start();
  // One second is not enough to get past GettingPlatformID when no platform id is known, so the
  // flow can be caught in the middle of a login.
  device.Advance(1.0);
  ASSERT_EQ(device.FlowState(), State::GettingPlatformID);
  const int signOuts = device.D.Probe->Count("SignOut");
  {
    // A capture of its own, so that the second check of the same message further down cannot be
    // met by this line.
    platform::LogCapture capture;
    EXPECT_NO_THROW(device.Database->RetryLogin());
    EXPECT_TRUE(capture.Contains("!@! Login ignored, login in progress"));
  }
  EXPECT_EQ(device.D.Probe->Count("SignOut"), signOuts) << "the running login is not signed out";
  EXPECT_EQ(device.FlowState(), State::GettingPlatformID);
  ASSERT_TRUE(device.RunLogin());
  EXPECT_EQ(device.CountOf("complete LoginOnly"), 1);
  EXPECT_EQ(device.FlowState(), State::LoggedIn);

  // A logout concluded but not yet applied is a login in progress as well.
  device.Login->Logout();
  {
    platform::LogCapture capture;
    device.Login->Login();
    EXPECT_TRUE(capture.Contains("!@! Login ignored, login in progress"));
  }
  // The logout runs through and the player-data master answers it with a new login.
  ASSERT_TRUE(device.RunLogin());
  EXPECT_EQ(device.CountOf("complete InitiatedLogout"), 1);
  // The first login and the one that follows the logout. The ignored requests in between add none.
  EXPECT_EQ(device.CountOf("complete LoginOnly"), 2);
  EXPECT_EQ(device.FlowState(), State::LoggedIn);
  // The flow rests in LoggedIn here, so naming DeviceLogin as the state to conclude must throw
  // rather than move the flow.
  EXPECT_THROW(device.Login->Flow().ConcludeState(State::DeviceLogin, true), std::runtime_error)
      << "concluding a state that is not the current one";
}

TEST(LoginFlow, FailuresRetryTheirStateAndTimeOutsEndInFailure) {
  struct Case {
    const char* what;
    std::function<void(ProbeClient&)> prepare;
    std::optional<State> stalledIn;  // the state left waiting; its time limit is then let pass
    double limit;
    bool loggedIn;
    int deviceLoginEntries;
  };
  // A first login signs up and falls back to a sign-in: two calls per attempt.
  const Case cases[] = {
      {"two lost attempts, then a sign-in", [](ProbeClient& p) { p.FailNextSignIns(4); }, std::nullopt, 0, true, 3},
      {"three lost attempts", [](ProbeClient& p) { p.FailNextSignIns(6); }, std::nullopt, 0, false, 3},
      {"a sign-in that never answers", [](ProbeClient& p) { p.StallNextSignIns(1); }, State::DeviceLogin, 30, false, 1},
      {"user documents that never come", [](ProbeClient& p) { p.StallNextCall("GetUserDatas"); }, State::GettingPrivateDatas, 40, false, 1},
      {"an unreadable documents reply", [](ProbeClient& p) { p.ReplyNext("GetUserDatas", "[]"); }, std::nullopt, 0, false, 1},
  };
  for (const Case& c : cases) {
    World world;
    LoginDevice device(world, "phone", "raw-device-id-0003");
    // Set up before the start, so that the failures meet the first calls of the login.
    c.prepare(*device.D.Probe);
    device.Start();
    device.Advance(5.2);
    if (c.stalledIn) {
      ASSERT_TRUE(device.Settle([&] { return device.FlowState() == *c.stalledIn; })) << c.what;
      // One second short of the limit, then 1.5 s more. For DeviceLogin that is 29 s, where the
      // flow must still wait, and then 30.5 s, where it must have given up.
      device.Advance(c.limit - 1);
      EXPECT_EQ(device.FlowState(), *c.stalledIn) << c.what << ": within its time limit";
      device.Advance(1.5);
    }
    ASSERT_TRUE(device.Settle([&] { return device.Resting(); })) << c.what;
    EXPECT_EQ(device.FlowState() == State::LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(device.CountOf("state DeviceLogin"), c.deviceLoginEntries) << c.what;
    // Exactly one outcome is reported per login, however many attempts it took, and the stored
    // success flag has to agree with it.
    EXPECT_EQ(device.CountOf(c.loggedIn ? "complete LoginOnly" : "complete LoginFailure"), 1) << c.what;
    EXPECT_EQ(device.D.Storage->LastLoginWasSuccessful(), c.loggedIn) << c.what;
    if (!c.loggedIn) {
      EXPECT_TRUE(device.Saw("state LoginFailure")) << c.what;
      EXPECT_EQ(device.Login->LoginPublicState(), Public::Processing) << c.what << ": stays until a login succeeds";
      EXPECT_FALSE(device.Database->DatabaseConnected()) << c.what;
    }
  }
}

TEST(LoginFlow, StateTimeOutsFollowTheTable) {
  // Each case stops the flow in one state and lets its time limit pass on the game clock.
  struct Case {
    State state;
    double limit;
    State after;
    const char* reported;
  };
  const Case cases[] = {
      {State::ConnectToFacebook, 50, State::LoggedOut, "complete LoginFailure"},
      {State::ConnectToApple, 303, State::LoggedOut, "complete LoginFailure"},
      {State::GettingPlatformID, 30, State::LoggedOut, "complete LoginFailure"},
  };
  for (const Case& c : cases) {
    // Uses the flow without a login master, so nothing but the time limit can move it on from the
    // state under test.
    backend::LoginAsyncFlow flow;
    AsyncFlowController::RegisterFlow(&flow);
    AsyncFlowController driver;
    driver.Init();
    std::vector<std::string> entered;
    flow.EStateStarted.Subscribe([&](State s) { entered.push_back(std::string(EnumToName(s))); });
    double now = 0;
    // A concluded state is only applied by the next Advance, so every step of the walk needs both
    // calls.
    flow.ConcludeState(State::LoggedOut, State::ConnectToFacebook);
    driver.Advance(now);
    // Walks through the states by adding 1 to the enum value, which works only while the states up
    // to GettingPlatformID follow each other there. Game time stays at 0 on the way, so the limit
    // of the last state counts from 0.
    for (State s = State::ConnectToFacebook; s != c.state; s = static_cast<State>(static_cast<int>(s) + 1)) {
      flow.ConcludeCurrentState(static_cast<State>(static_cast<int>(s) + 1));
      driver.Advance(now);
    }
    ASSERT_EQ(flow.CurrentStateEnum(), c.state);
    // For a limit of 30 the flow must still be waiting at 29.99 s and be logged out at 30.01 s.
    driver.Advance(now + c.limit - 0.01);
    EXPECT_EQ(flow.CurrentStateEnum(), c.state) << EnumToName(c.state) << ": not yet";
    driver.Advance(now + c.limit + 0.01);
    EXPECT_EQ(flow.CurrentStateEnum(), c.after) << EnumToName(c.state);
    // The flow is a local registered by address, so it has to be taken out before this round ends
    // and the next one registers its own.
    AsyncFlowController::UnregisterFlow(&flow);
  }
  // With the master: such a time-out is reported as a failed login, which the player-data master retries.
  World world;
  LoginDevice device(world, "phone", "raw-device-id-0004");
  // Apple is allowed but not connected, so the flow has to wait for the connector in
  // ConnectToApple.
  device.Apple->State = backend::AppleAuthMaster::ConnectionState::None;
  device.D.Storage->SetAllowAppleConnection(true);
  device.Start();
  device.Apple->EConnectionComplete.Clear();  // an Apple connector that never answers
  // Half a second past the 303 s limit of ConnectToApple.
  device.Advance(303.5);
  EXPECT_EQ(device.FlowState(), State::LoggedOut);
  EXPECT_EQ(device.CountOf("complete LoginFailure"), 1);
  EXPECT_EQ(device.Database->RetryLoginCount(), 1);
}

TEST(LoginFlow, GamesServiceIdAndLateSignInResults) {
  World world;
  LoginDevice device(world, "phone", "raw-device-id-0005");
  // Set before the start, so GettingPlatformID finds the id on entry and has nothing to wait for.
  // The id must then reach the server as platformUserID.
  device.D.Platform->PlatformID = "G:known";
  device.Start();
  // Without moving game time: the known id ends the wait in the frame the state is entered.
  ASSERT_TRUE(device.Settle([&] { return device.FlowState() == State::LoggedIn && device.Resting(); }));
  const auto* sent = device.D.Probe->Last("Call GetUserDatas");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->fields.Find("platformUserID")->AsText(), "G:known");

  // A late sign-in result in a resting state changes nothing.
  device.Login->LoginComplete(true);
  device.Login->LoginComplete(false);
  device.Settle([] { return true; });
  device.D.Frame();
  EXPECT_EQ(device.FlowState(), State::LoggedIn);
  EXPECT_FALSE(device.Login->Flow().IsStateResolved);
}

// A reply naming another account tied to this device: the player chooses.
std::string CollidingReply(const std::string& deviceId, bool platform, bool apple, bool platformHasId = true) {
  // Every account in the reply has its own name and coins: "Here" with 10, "There" with 900 and
  // "Apple" with 700. The test can tell by them which record ended up where.
  std::string reply = R"({"AnonymousUserData":{"objectId":")" + deviceId + R"(","GoldCoins":10,"PlayerName":"Here"})";
  // Without an id the platform document is still present but has an empty objectId, which must be
  // treated like no other account at all.
  if (platform) reply += std::string(R"(,"PlatformUserData":{"objectId":")") + (platformHasId ? "P1" : "") + R"(","GoldCoins":900,"PlayerName":"There"})";
  if (apple) reply += R"(,"AppleUserData":{"objectId":"A1","GoldCoins":700,"PlayerName":"Apple"})";
  return reply + "}";
}

TEST(LoginFlow, AccountChangePromptKeepsTakesOrCancels) {
  enum class Pick { None, Top, Bottom, Cancel };
  // Each row gives the accounts in the reply, the player's answer and what has to follow from it.
  // prompted also decides which end of the login the test waits for.
  struct Case {
    const char* what;
    bool platform, apple, platformHasId;
    Pick pick;
    bool prompted, cancelOffered;
    const char* keptName;     // the name of the document in the device slot once logged in
    const char* redirectTo;   // "" when no redirect is sent; "device" for the device account
  };
  // Keeping the device account redirects to its own id, taking the platform one redirects to the
  // platform id G:7 and not to the document id P1. Cancel is offered only where the other account
  // is an Apple one, and sends no redirect.
  const Case cases[] = {
      {"no other account", false, false, true, Pick::None, false, false, "Here", ""},
      {"a platform document without an id", true, false, false, Pick::None, false, false, "Here", ""},
      {"keep this device's account", true, false, true, Pick::Top, true, false, "Here", "device"},
      {"take the platform account", true, false, true, Pick::Bottom, true, false, "There", "G:7"},
      {"both: only the platform one is offered", true, true, true, Pick::Bottom, true, false, "There", "G:7"},
      {"Apple: cancel keeps things as they are", false, true, true, Pick::Cancel, true, true, "Here", ""},
  };
  for (const Case& c : cases) {
    World world;
    LoginDevice device(world, "phone", "raw-device-id-0006");
    device.D.Platform->PlatformID = "G:7";
    device.Start();
    // The sign-in must happen before the reply can name the device account's id.
    ASSERT_TRUE(device.Settle([&] { return device.FlowState() == State::GettingPrivateDatas || device.Resting(); })) << c.what;
    // Read after the first sign-in, because the colliding reply has to name the real id of this
    // device's account.
    const std::string deviceAccount = device.D.Manager->DevicePointerID;
    ASSERT_FALSE(deviceAccount.empty());
    // The documents request is already on its way: answer the login again with the colliding reply.
    device.D.SettleRequests();
    device.Settle([&] { return device.Resting(); });
    device.Log.clear();
    // Queued before the login starts, so that this login's documents request gets it. The log was
    // emptied first, so an outcome of the first login cannot satisfy the wait below.
    device.D.Probe->ReplyNext("GetUserDatas", CollidingReply(deviceAccount, c.platform, c.apple, c.platformHasId));
    device.Login->Login();
    ASSERT_TRUE(device.Settle([&] {
      return c.prompted ? device.FlowState() == State::PromptUserOfAccountChange && device.Choice.Fills > 0
                        : device.Resting() && device.Saw("complete LoginOnly");
    })) << c.what;
    EXPECT_EQ(device.FlowState() == State::PromptUserOfAccountChange, c.prompted) << c.what;
    if (c.prompted) {
      EXPECT_TRUE(device.Choice.Pending && !device.Choice.Mandatory) << c.what;
      EXPECT_TRUE(device.Popups.Saw("show view Choice")) << c.what;
      EXPECT_EQ(static_cast<bool>(device.Choice.Cancel), c.cancelOffered) << c.what;
      EXPECT_EQ(device.Choice.TopRecord.FullName, "Here") << c.what;
      EXPECT_EQ(device.Choice.BottomRecord.FullName, c.platform ? "There" : "Apple") << c.what;
      // One more frame without an answer must not end the state.
      device.Frame();
      EXPECT_EQ(device.FlowState(), State::PromptUserOfAccountChange) << c.what << ": waits for the player";
      // Calling one of these stands for the player's tap and must close the view by itself.
      if (c.pick == Pick::Top) device.Choice.Top();
      if (c.pick == Pick::Bottom) device.Choice.Bottom();
      if (c.pick == Pick::Cancel) device.Choice.Cancel();
      EXPECT_TRUE(device.Popups.Saw("close view Choice")) << c.what;
    }
    ASSERT_TRUE(device.Settle([&] { return device.FlowState() == State::LoggedIn && device.Resting(); })) << c.what;
    const UserDataCollection& reply = *device.D.Manager->UserDatasFromFirebase;
    // This slot holds the account played from now on, so after taking the platform account it must
    // hold "There" and not the record the reply first had there.
    EXPECT_EQ(reply.AnonymousUserData->PlayerName, c.keptName) << c.what;
    if (c.pick == Pick::Top) EXPECT_EQ(reply.PlatformUserData->objectId, deviceAccount) << c.what << ": both slots hold the device's";
    const auto* redirect = device.D.Probe->Last("Call RedirectUserData");
    if (std::string(c.redirectTo).empty()) {
      EXPECT_FALSE(redirect) << c.what;
    } else {
      ASSERT_TRUE(redirect) << c.what;
      // The device account's id is only known at run time, so the table says "device" and the real
      // id is put in here.
      const std::string expected = std::string(c.redirectTo) == "device" ? deviceAccount : c.redirectTo;
      EXPECT_EQ(redirect->fields.Find("correctUserID")->AsText(), expected) << c.what;
    }
    // Refusing the Apple account also turns the Apple connection off in the stored settings.
    if (c.pick == Pick::Cancel) EXPECT_FALSE(device.D.Storage->AllowAppleConnection()) << c.what;
    if (c.pick == Pick::Bottom) {
      // The device's own record has 10 coins, so 900 shows that the player data was switched along
      // with the documents.
      EXPECT_EQ(device.Database->Player()->GoldCoins, 900) << c.what << ": the other account's record, not this device's";
      EXPECT_EQ(device.Database->Player()->DatabaseID, "P1") << c.what;
    }
  }
}

}  // namespace
}  // namespace backend_test
