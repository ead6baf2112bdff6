/*
 * Drives small login-shaped flows through AsyncFlowController and checks the resulting state,
 * reason and event log. A test first shapes the flow's state table and then starts the controller,
 * whose Init defines the registered flows. From then on it alternates two steps: a conclusion is
 * recorded on the flow, and the next engine frame lets the controller apply it. Timeouts and
 * retries are exercised by moving the headless runner's clock. The list of registered flows is
 * static and shared by the controllers, so a test that adds a flow must not leave it behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TempDir.h"
#include "core/AsyncFlowController.h"
#include "core/AsyncFlowTyped.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/phone/CrashKeys.h"

// The values double as state numbers and bit positions: Failed = 4 is 1 << 4 = 16 in a mask.
// Locked = 31 sits on the top bit of a 32-bit mask and is never added to a flow here.
enum class LoginStep { LoggedOut = 0, Connecting = 1, Fetching = 2, LoggedIn = 3, Failed = 4, Choosing = 5, Locked = 31 };

// These names reach the event log and the error texts that the tests compare word for word, so
// renaming one changes the expected strings.
template <> struct EnumNames<LoginStep> {
  using T = LoginStep;
  static constexpr EnumMember<T> Members[] = {{T::LoggedOut, "LoggedOut"}, {T::Connecting, "Connecting"},
                                              {T::Fetching, "Fetching"},   {T::LoggedIn, "LoggedIn"},
                                              {T::Failed, "Failed"},       {T::Choosing, "Choosing"},
                                              {T::Locked, "Locked"}};
};

namespace {

using Resolve = AsyncFlowState::StateResolveType;
using Reason = AsyncFlow::StateReason;

// A login-like flow whose states the test shapes before the controller defines it.
class TestFlow : public AsyncFlowTyped<LoginStep> {
public:
  // Fill or change this before StartController, because DefineFlowSteps reads it when the
  // controller defines the flow.
  std::map<LoginStep, AsyncFlowState> States;
  LoginStep Initial = LoginStep::LoggedOut;
  std::vector<std::string> Events;  // "start Connecting (Retry)", "end Connecting false"

  TestFlow() {
    // The handler reads CurrentStateReason while the event is being raised, so the logged text is
    // right only if the flow sets the reason before it announces the new state.
    EStateStarted.Subscribe([this](LoginStep s) {
      Events.push_back("start " + std::string(EnumToName(s)) + " (" + EnumToText(CurrentStateReason) + ")");
    });
    EStateEnded.Subscribe([this](LoginStep s, bool ok) {
      Events.push_back("end " + std::string(EnumToName(s)) + (ok ? " true" : " false"));
    });
  }

  void DefineFlowSteps() override {
    // The initial state and the table have to be in place before the base call, which numbers the
    // slots and adds the implied targets.
    InitialStateNum = EnumToStateNum(Initial);
    for (auto& [step, state] : States) AddState(step, state);
    AsyncFlowTyped::DefineFlowSteps();
  }
};

// Sets just the resolve type and the two targets; masks, retries and timeouts keep their defaults
// until a test overrides them.
AsyncFlowState State(Resolve type, LoginStep success, LoginStep failure) {
  AsyncFlowState state;
  state.ResolveType = type;
  state.SuccessStateNum = static_cast<int>(success);
  state.FailureStateNum = static_cast<int>(failure);
  return state;
}

class AsyncFlowTest : public ::testing::Test {
protected:
  // Builds the graph LoggedOut, Connecting, Fetching, LoggedIn, where a failure in Connecting or
  // Fetching leads to Failed. The three MultiOption states name themselves as targets and move on
  // by an explicit choice. Choosing and Locked stay undefined, and one test needs Choosing to be
  // missing.
  void SetUp() override {
    platform::Log::SetStderrEnabled(false);
    // Crash keys are static state, so a value written by an earlier test would otherwise still be
    // readable here.
    platform::CrashKeys::ResetForTests();
    AsyncFlowState loggedOut = State(Resolve::MultiOption, LoginStep::LoggedOut, LoginStep::LoggedOut);
    loggedOut.Resetable = true;
    flow.States[LoginStep::LoggedOut] = loggedOut;
    flow.States[LoginStep::Connecting] = State(Resolve::SuccessFail, LoginStep::Fetching, LoginStep::Failed);
    flow.States[LoginStep::Fetching] = State(Resolve::SuccessFail, LoginStep::LoggedIn, LoginStep::Failed);
    AsyncFlowState loggedIn = State(Resolve::MultiOption, LoginStep::LoggedIn, LoginStep::LoggedIn);
    loggedIn.Resetable = true;
    flow.States[LoginStep::LoggedIn] = loggedIn;
    AsyncFlowState failed = State(Resolve::MultiOption, LoginStep::Failed, LoginStep::Failed);
    failed.Resetable = true;
    flow.States[LoginStep::Failed] = failed;
    // Registering does not define the flow yet; that waits for Init, which leaves tests room to
    // edit flow.States first.
    AsyncFlowController::RegisterFlow(&flow);
  }
  // Runs while flow is still alive, so the static list holds no pointer to it afterwards. One test
  // has already unregistered flow by this point, so a second call must be harmless.
  void TearDown() override { AsyncFlowController::UnregisterFlow(&flow); }

  // Kept out of SetUp so that a test can adjust the state table or register a second flow first.
  // The scene owns the component; the member is a borrowed pointer.
  void StartController() {
    controller = &runner.GetScene().CreateObject("Flows").AddComponent<AsyncFlowController>();
    controller->Init();
  }
  // Concludes LoggedOut with a choice and lets the driver take it.
  void Begin(LoginStep first = LoginStep::Connecting) {
    // This form of conclusion names the next state, so it fits only a MultiOption state. It
    // records the choice, and the Step below performs the move.
    flow.ConcludeCurrentState(first);
    runner.Step();
  }

  // Declared first and therefore destroyed last, after the runner and the flow.
  testing_support::TempDir dataDir;
  platform::HeadlessRunner runner;
  TestFlow flow;
  AsyncFlowController* controller = nullptr;
};

TEST_F(AsyncFlowTest, InitDefinesAndResetsWithoutAnEntryEvent) {
  StartController();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::LoggedOut);
  // The starting state is set by a reset and not by a transition, which is why the reason is Init
  // and no start event is logged.
  EXPECT_EQ(flow.CurrentStateReason, Reason::Init);
  EXPECT_TRUE(flow.Events.empty());
  // DefineFlowSteps numbered the slots and added the implied targets.
  const AsyncFlowState* connecting = flow.StateByNum(1);
  ASSERT_NE(connecting, nullptr);
  // The bit is derived from the slot number: state 1 gets 1 << 1 = 2.
  EXPECT_EQ(connecting->StateBit, 1u << 1);
  EXPECT_EQ(flow.GetStateName(1), "Connecting");
  // The qualified call skips the typed override, so even 5, which has an enum name, comes out as a
  // bare number. The typed version falls back to the same form for 17.
  EXPECT_EQ(flow.AsyncFlow::GetStateName(5), "Num 5");
  EXPECT_EQ(flow.GetStateName(17), "Num 17") << "a number with no member";
}

TEST_F(AsyncFlowTest, ConclusionsMoveOnTheNextPassAndSetTheCrashKey) {
  StartController();
  Begin();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting);
  // The key holds the state that was left, not the one entered: LoggedOut after the move to
  // Connecting, and Fetching once LoggedIn is reached.
  EXPECT_EQ(platform::CrashKeys::Get("LoginState"), "LoggedOut");
  EXPECT_TRUE(flow.ConcludeState(LoginStep::Connecting, true));
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting) << "applied by the driver, not at once";
  runner.Step();
  flow.ConcludeState(LoginStep::Fetching, true);
  runner.Step();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::LoggedIn);
  EXPECT_EQ(flow.CurrentStateReason, Reason::Success);
  // States left through a conclusion log no "end" line; the timeout test is where one appears.
  EXPECT_EQ(flow.Events, (std::vector<std::string>{"start Connecting (MultiOptionChoice)", "start Fetching (Success)",
                                                   "start LoggedIn (Success)"}));
  EXPECT_EQ(platform::CrashKeys::Get("LoginState"), "Fetching");
}

TEST_F(AsyncFlowTest, MisusedConclusionsThrowWithTheirTexts) {
  StartController();
  Begin();
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  // The cases are a conclusion for a state that is not current, a next state given to a
  // SuccessFail state, the same with a boolean added, and an undefined state. Choosing is not
  // current either, yet the text says it does not exist, so existence is checked before currency.
  const Case cases[] = {
      {[&] { flow.ConcludeState(LoginStep::Fetching, true); },
       "Unable to conclude state Fetching. Current State is: Connecting"},
      {[&] { flow.ConcludeState(LoginStep::Connecting, LoginStep::Fetching); },
       "You cant conclude a SuccessFail state Connecting, with a next state indicator"},
      {[&] { flow.ConcludeState(LoginStep::Connecting, LoginStep::Fetching, true); },
       "You're trying to conclude a SuccessFail state: 'Connecting', with a success boolean and next state indicator"},
      {[&] { flow.ConcludeState(LoginStep::Choosing, true); }, "The state Choosing does not exist"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.text);
    }
  }
  EXPECT_FALSE(flow.IsStateResolved) << "a refused conclusion leaves the current state alone";
}

TEST_F(AsyncFlowTest, DisallowedTransitionsThrowAndLeaveTheFlowWhereItWas) {
  // The mask is 16 and Connecting's bit is 2, so 16 & 2 = 0 and the entry is refused.
  flow.States[LoginStep::Fetching].AllowedFromStatesBits = AsyncFlowState::BitOf(4);  // only from Failed
  StartController();
  Begin();
  flow.ConcludeState(LoginStep::Connecting, true);
  try {
    // Calling Advance directly, with the clock unmoved, runs one pass whose exception lands in
    // this try block.
    controller->Advance(runner.GetEngine().GetClock().Time());
    ADD_FAILURE() << "the move was allowed";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "The state Fetching is not allowed to be entered from the state Connecting");
  }
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting);

  // The to-check: the chosen state is not among LoggedOut's targets.
  TestFlow second;
  second.States[LoginStep::LoggedOut] = State(Resolve::MultiOption, LoginStep::LoggedOut, LoginStep::LoggedOut);
  // The mask allows Connecting (bit 2) but not Fetching (bit 4).
  second.States[LoginStep::LoggedOut].AllowedToStatesBits = AsyncFlowState::BitOf(1);
  second.States[LoginStep::Connecting] = State(Resolve::SuccessFail, LoginStep::LoggedOut, LoginStep::LoggedOut);
  second.States[LoginStep::Fetching] = State(Resolve::SuccessFail, LoginStep::LoggedOut, LoginStep::LoggedOut);
  // The flow list is shared, and flow still carries its refused move, so it has to leave before
  // another controller starts driving the list.
  AsyncFlowController::UnregisterFlow(&flow);
  AsyncFlowController::RegisterFlow(&second);
  AsyncFlowController other;
  other.Init();
  second.ConcludeCurrentState(LoginStep::Fetching);
  // The inner catch checks the text and rethrows, so EXPECT_THROW can check the type and also fail
  // if nothing was thrown.
  EXPECT_THROW(
      {
        try {
          other.Advance(0);
        } catch (const std::runtime_error& error) {
          EXPECT_EQ(std::string(error.what()), "The state LoggedOut is not allowed to enter the state Fetching");
          throw;
        }
      },
      std::runtime_error);
  AsyncFlowController::UnregisterFlow(&second);
}

TEST_F(AsyncFlowTest, AlwaysAllowedOverridesBothMasks) {
  // The zero masks on both ends would each forbid this move; the all-ones mask on the target
  // overrides them.
  flow.States[LoginStep::Failed].AllowedFromStatesBits = 0;
  flow.States[LoginStep::Failed].AlwaysAllowedFromStatesBits = 0xFFFFFFFFu;
  flow.States[LoginStep::LoggedOut].AllowedToStatesBits = 0;
  StartController();
  flow.ConcludeCurrentState(LoginStep::Failed);
  runner.Step();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed);
}

TEST_F(AsyncFlowTest, RetriesReenterUnderTheFirstDeadline) {
  AsyncFlowState& connecting = flow.States[LoginStep::Connecting];
  // Two retries mean three failures in total: the first two re-enter Connecting and the third goes
  // to Failed. The three 0.1 s steps stay well below the 1 s timeout, so the retry count decides
  // the outcome.
  connecting.Retries = 2;
  connecting.Timeout = 1.0f;
  StartController();
  Begin();
  for (int attempt = 0; attempt < 2; ++attempt) {
    flow.ConcludeState(LoginStep::Connecting, false);
    runner.Step(0.1);
    EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting);
    EXPECT_EQ(flow.CurrentStateReason, Reason::Retry);
  }
  EXPECT_EQ(flow.RetryCount(), 2);
  flow.ConcludeState(LoginStep::Connecting, false);
  runner.Step(0.1);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed);
  EXPECT_EQ(flow.CurrentStateReason, Reason::Failure);
  EXPECT_EQ(flow.Events, (std::vector<std::string>{"start Connecting (MultiOptionChoice)", "start Connecting (Retry)",
                                                   "start Connecting (Retry)", "start Failed (Failure)"}));

  // The deadline set at the first entry also bounds the retries.
  flow.Events.clear();
  flow.Reset();
  Begin();
  // This depends on the retry count starting over after the reset. If it were still 2, the failure
  // would lead to Failed with reason Failure and not StateTimeout.
  flow.ConcludeState(LoginStep::Connecting, false);
  runner.RunFor(0.5);  // the retry happens in the first of these frames
  runner.RunFor(0.6);  // 1.1 s after the first entry
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed);
  EXPECT_EQ(flow.CurrentStateReason, Reason::StateTimeout);
  EXPECT_EQ(flow.Events.back(), "start Failed (StateTimeout)");
}

TEST_F(AsyncFlowTest, TimeoutsGoToTheirTargetAfterAnEndEvent) {
  flow.States[LoginStep::Connecting].Timeout = 2.0f;
  // An explicit timeout target takes precedence over the failure state, which is Failed for
  // Connecting.
  flow.States[LoginStep::Connecting].TimeoutStateNum = static_cast<int>(LoginStep::LoggedOut);
  flow.States[LoginStep::Fetching].Timeout = 0.0f;  // never times out
  StartController();
  Begin();
  // 1.9 s is just short of the 2 s limit; the next 0.2 s brings the total to 2.1 s.
  runner.RunFor(1.9);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting);
  runner.RunFor(0.2);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::LoggedOut);
  EXPECT_EQ(flow.CurrentStateReason, Reason::StateTimeout);
  // Only the last two entries are compared, to pin the order: the timed-out state ends with false
  // before its target starts.
  EXPECT_EQ((std::vector<std::string>(flow.Events.end() - 2, flow.Events.end())),
            (std::vector<std::string>{"end Connecting false", "start LoggedOut (StateTimeout)"}));

  // A state with Timeout 0 never times out.
  flow.ConcludeCurrentState(LoginStep::Fetching);
  runner.Step();
  runner.RunFor(100);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Fetching) << "Timeout 0 never times out";
}

TEST_F(AsyncFlowTest, TimeoutWithoutTargetTakesTheFailureStateAndBeatsAConclusion) {
  flow.States[LoginStep::Connecting].Timeout = 1.0f;
  StartController();
  Begin();
  runner.RunFor(0.9);
  // Accepted at 0.9 s, and it would lead to Fetching. The pass at 1.1 s checks the 1 s deadline
  // first, and with no timeout target set it uses the failure state.
  flow.ConcludeState(LoginStep::Connecting, true);
  runner.Step(0.2);  // the deadline passes in the frame that would apply the conclusion
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed);
  EXPECT_EQ(flow.CurrentStateReason, Reason::StateTimeout);
  // The owner's late answer now concerns a state that is no longer current.
  EXPECT_THROW(flow.ConcludeState(LoginStep::Connecting, true), std::runtime_error);
}

TEST_F(AsyncFlowTest, ResetsOnlyFromResettableStates) {
  StartController();
  Begin();
  try {
    // Unlike a conclusion, Reset acts at once, so the exception comes from this call and no frame
    // is needed.
    flow.Reset();
    ADD_FAILURE() << "reset allowed";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "The state Connecting is not resetable");
  }
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Connecting);
  flow.ConcludeState(LoginStep::Connecting, false);
  runner.Step();
  // Failed is resetable, so the Reset below succeeds; the count taken here shows that it logs
  // nothing.
  const std::size_t events = flow.Events.size();
  flow.Reset();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::LoggedOut);
  EXPECT_EQ(flow.CurrentStateReason, Reason::Init);
  EXPECT_EQ(flow.Events.size(), events) << "no entry event";
}

TEST_F(AsyncFlowTest, EachFlowKeepsItsOwnRetryCounter) {
  TestFlow other;
  // Copied before Retries is raised below, so the other flow keeps the default retry setting.
  other.States = flow.States;
  AsyncFlowController::RegisterFlow(&other);
  flow.States[LoginStep::Connecting].Retries = 1;
  StartController();
  Begin();
  flow.ConcludeState(LoginStep::Connecting, false);
  runner.Step();
  EXPECT_EQ(flow.RetryCount(), 1);
  // A state change in the other flow leaves this flow's retries alone.
  other.ConcludeCurrentState(LoginStep::Connecting);
  // One frame drives both flows: the other one enters Connecting while this one stays there with
  // its count of 1.
  runner.Step();
  EXPECT_EQ(other.RetryCount(), 0);
  EXPECT_EQ(flow.RetryCount(), 1);
  // The count has already reached Retries = 1, so this second failure is final.
  flow.ConcludeState(LoginStep::Connecting, false);
  runner.Step();
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed) << "one retry, then the failure state";
  AsyncFlowController::UnregisterFlow(&other);
}

TEST_F(AsyncFlowTest, MultistateTimerSpansStatesUntilAConditionStateIsEntered) {
  AsyncFlowState& connecting = flow.States[LoginStep::Connecting];
  // Entering Connecting starts a 3 s timer that keeps running in later states. It ends when a
  // state in the condition mask is entered, here LoggedIn with bit 1 << 3 = 8, or when it expires
  // and sends the flow to Failed.
  connecting.MultistateTimeout = 3.0f;
  connecting.MultistateTimerConditionStatesBits = AsyncFlowState::BitOf(static_cast<int>(LoginStep::LoggedIn));
  connecting.MultistateTimerTimeoutStateNum = static_cast<int>(LoginStep::Failed);
  StartController();
  Begin();
  flow.ConcludeState(LoginStep::Connecting, true);
  runner.Step();
  ASSERT_EQ(flow.CurrentStateEnum(), LoginStep::Fetching);
  // The flow sits in Fetching, not in the state that started the timer, yet the expiry still
  // applies and is reported under its own reason.
  runner.RunFor(3.1);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::Failed);
  EXPECT_EQ(flow.CurrentStateReason, Reason::MultistateTimeout);
  EXPECT_FALSE(flow.IsMultistateTimerRunning);

  // Reaching a condition state stops it.
  flow.Reset();
  Begin();
  flow.ConcludeState(LoginStep::Connecting, true);
  runner.Step();
  flow.ConcludeState(LoginStep::Fetching, true);
  runner.Step();
  EXPECT_FALSE(flow.IsMultistateTimerRunning);
  // 5 s is past the 3 s limit, so a timer still running would have moved the flow to Failed.
  runner.RunFor(5);
  EXPECT_EQ(flow.CurrentStateEnum(), LoginStep::LoggedIn);
}

TEST_F(AsyncFlowTest, DefinitionErrors) {
  TestFlow flow2;
  AsyncFlowState state;
  // AddState works on a flow that was never registered or initialised; adding the same number
  // twice is an error, not an overwrite.
  flow2.AddState(LoginStep::Fetching, state);
  try {
    flow2.AddState(LoginStep::Fetching, state);
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "the state Fetching already exists");
  }
  // The result is the OR of the single bits: 2 + 16 + 2147483648. The unsigned literals keep the
  // shift by 31 well defined.
  EXPECT_EQ(flow2.GetBitsFromEnums({LoginStep::Connecting, LoginStep::Failed, LoginStep::Locked}),
            (1u << 1) | (1u << 4) | (1u << 31));
  // With the default masks state 31 can neither be entered nor be left.
  EXPECT_EQ(AsyncFlowState::DefaultMask & AsyncFlowState::BitOf(31), 0u);
}

TEST_F(AsyncFlowTest, NothingIsDrivenBeforeInitAndDestroyedFlowsLeaveTheList) {
  // Init is deliberately not called, so the frames below must leave the registered flow alone.
  AsyncFlowController& idle = runner.GetScene().CreateObject("Idle").AddComponent<AsyncFlowController>();
  (void)idle;
  runner.RunFrames(3);
  EXPECT_TRUE(flow.Events.empty());
  {
    // Never unregistered by hand: its destruction at the end of the block removes it, and the
    // count drops from 2 to the fixture's own flow.
    TestFlow temporary;
    AsyncFlowController::RegisterFlow(&temporary);
    EXPECT_EQ(AsyncFlowController::Flows().size(), 2u);
  }
  EXPECT_EQ(AsyncFlowController::Flows().size(), 1u);
}

}  // namespace
