// The in-game connection popup, the auto-closing notice, the native dialogs, force update and the
// emergency notice.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/engine/Engine.h"
#include "platform/phone/NativeAlert.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/SceneNode.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BaseEmergencyPopup.h"
#include "ui/popups/BaseForceUpdatePopup.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/DisconnectedAfter2UnplayedTurnsPopup.h"
#include "ui/popups/NativeDialogView.h"
#include "ui/popups/NoInternetInGamePopupView.h"
#include "ui/popups/PopupPrefabs.h"

namespace {

namespace tk = platform::toolkit;
using Screen = NoInternetInGamePopupView::NoInternetScreenName;
using ui_testing::UITestScene;

// Stands in for the analytics service and writes popup, force update and scenario events into one
// list as "popup ...", "update ..." and "scenario ...". With a single list the tests can check the
// order across kinds as well as the number of events. The other events are ignored, so they never
// disturb an exact comparison of Lines.
class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment) override {}
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendAIMoveSwapEvent(AIMoveEventType, std::uint32_t, const BaseGameData&) override {}
  void SendDebugEvent(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string&, bool) override {}
  void SendPopupEvent(const std::string& name) override { Lines.push_back("popup " + name); }
  void SendForceUpdateEvent(ForceUpdateEventType type) override { Lines.push_back("update " + std::string(EnumToName(type))); }
  void SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario s) override {
    Lines.push_back("scenario " + std::string(EnumToName(s)));
  }
};

// Fixture with the whole popup layer, built and initialised as the tests need it, and a recorder
// in place of the analytics service. Tests show popups through the static popup manager instance
// or the native popup, let scene time pass, and then look at the views, the manager's list of open
// popups, the recorded events and the native dialogs.
class SpecialPopupTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The instance is a plain static pointer to a member of this fixture, so TearDown has to clear
    // it before the member is destroyed.
    BaseAnalyticsMaster::Instance = &analytics;
    layer = BuildPopupLayer(scene.Scene(), scene.Stage);
    layer.Backdrop->Init();
    layer.Manager->Init();
    // Seconds the reconnecting screen stays up before the failure screen takes over. The waits in
    // the connection tests are chosen around this 5.
    scene.Settings->NetworkErrorPopupIndicatorTime = 5;
  }
  void TearDown() override {
    BaseAnalyticsMaster::Instance = nullptr;
    platform::UrlOpener::ResetForTests();
  }

  // As the room session and the player client raise the conditions.
  void Raise(std::int16_t bit, const char* name) {
    // Bit 1 stands for the lost connection and bit 2 for the local turn. Fill adds to the bits
    // already set, so raising 1 and then 2 completes the pair. The name is set before the show
    // because the popup event reports it, and the last raiser's name wins.
    layer.NoInternet->Fill(bit);
    layer.NoInternet->popupName = name;
    IPopupManager::Instance->ShowPopup(*layer.NoInternet, false);
  }
  int BackToMenuCount() const { return backToMenu; }
  std::size_t Dialogs() const { return platform::NativeAlert::Shown().size(); }
  bool Listed(const BasePopupView& view) const {
    // Compares addresses, so it finds this very view and not another one of the same type.
    for (const auto& entry : layer.Manager->OpenPopups())
      if (entry.View == &view) return true;
    return false;
  }
  std::string LabelText(const tk::NodeRef& ref) { return ref->Get<tk::Label>()->Text(); }

  UITestScene scene;
  RecordingAnalytics analytics;
  PopupLayer layer;
  int backToMenu = 0;
};

TEST_F(SpecialPopupTest, TheConnectionPopupOpensOnlyWithBothConditions) {
  layer.NoInternet->EBackToMenuPressed.Subscribe([this] { ++backToMenu; });
  Raise(2, "NetworkErrorInGameEnableAlertDisplay");
  // 12 seconds cover more than two periods of 5, so a re-check armed by mistake would have had
  // time to run.
  scene.RunFor(12);
  EXPECT_FALSE(layer.NoInternet->IsOpen) << "the local turn alone never opens it";
  EXPECT_FALSE(layer.NoInternet->IsInvoking());
  // Hiding clears bit 2. Without this the next raise would complete the pair and open the popup.
  layer.NoInternet->HidePopup();

  Raise(1, "NetworkErrorInGameAlert");
  EXPECT_FALSE(layer.NoInternet->IsOpen);
  EXPECT_TRUE(layer.NoInternet->IsInvoking("ShowPopup")) << "re-checks every 5 s while only the connection is lost";
  // Passes the first re-check at 5 seconds; the popup must still be closed and the next re-check
  // armed.
  scene.RunFor(6);
  EXPECT_TRUE(layer.NoInternet->IsInvoking("ShowPopup"));
  EXPECT_FALSE(layer.NoInternet->IsOpen);

  Raise(2, "NetworkErrorInGameEnableAlertDisplay");
  // Open straight after the raise, with no frame in between: the second condition does not wait
  // for the next re-check.
  EXPECT_TRUE(layer.NoInternet->IsOpen);
  EXPECT_TRUE(Listed(*layer.NoInternet));
  EXPECT_EQ(layer.NoInternet->ScreenName(), Screen::Reconnecting);
  EXPECT_EQ(analytics.Lines, (std::vector<std::string>{"popup NetworkErrorInGameEnableAlertDisplay"}))
      << "the name of the raiser that completed the pair";
  EXPECT_TRUE(layer.NoInternet->FlashingNoInternetIconContainer->ActiveInHierarchy());
  EXPECT_FALSE(layer.NoInternet->ContentWithButton->ActiveSelf());

  IPopupManager::Instance->ClosePopup(*layer.NoInternet);  // the connection came back
  EXPECT_FALSE(layer.NoInternet->IsOpen);
  // Closing clears both conditions, so the popup opens again only after both have been raised
  // anew.
  EXPECT_EQ(layer.NoInternet->Status(), 0);
  // Longer than the 5 seconds after which the failure screen would have followed, so a timer that
  // survived the hide would show here.
  scene.RunFor(12);
  EXPECT_EQ(BackToMenuCount(), 0) << "hidden during the reconnecting screen: no failure";
  EXPECT_EQ(Dialogs(), 0u);
  EXPECT_FALSE(layer.NoInternet->IsOpen) << "the re-checks stopped with the hide";
}

TEST_F(SpecialPopupTest, TheFailureScreenFollowsTheIndicatorTimeOnce) {
  layer.NoInternet->EBackToMenuPressed.Subscribe([this] { ++backToMenu; });
  Raise(1, "NetworkErrorInGameAlert");
  Raise(2, "NetworkErrorInGameEnableAlertDisplay");
  // The second raise opens the popup at once, so this is the moment the indicator time starts. The
  // loop below gives up after 10 seconds if the failure never comes.
  const double opened = scene.Now();
  while (BackToMenuCount() == 0 && scene.Now() - opened < 10) scene.Frame();
  EXPECT_NEAR(scene.Now() - opened, 5, 0.05);
  EXPECT_EQ(layer.NoInternet->ScreenName(), Screen::ConnectionFailure);
  EXPECT_FALSE(layer.NoInternet->FlashingNoInternetIconContainer->ActiveSelf());
  // Fatal, because the next line takes the first dialog of the list, which must not be empty.
  ASSERT_EQ(Dialogs(), 1u);
  const platform::AlertRequest dialog = platform::NativeAlert::Shown().front();
  EXPECT_EQ(dialog.title, "Connection Error");
  EXPECT_EQ(dialog.message, "Lost connection to the server\nTry again.\n(ID: A68922801410822F)");
  EXPECT_EQ(dialog.positive.text, "OK");
  EXPECT_TRUE(dialog.cancelable);
  EXPECT_EQ(analytics.Lines.back(), "popup ConnectionError");
  // Another 20 seconds are four more indicator periods; neither the event nor the dialog may
  // repeat.
  scene.RunFor(20);
  EXPECT_EQ(BackToMenuCount(), 1);
  EXPECT_EQ(Dialogs(), 1u);
  EXPECT_TRUE(layer.NoInternet->Hide()) << "true only while the failure screen shows";
  EXPECT_FALSE(layer.NoInternet->Hide());
}

TEST_F(SpecialPopupTest, TheIconFlashesOnATriangleWave) {
  // With a speed of 1 and a straight curve from (0, 0) to (1, 1) neither changes the wave, so the
  // icon's alpha can be compared with the wave itself.
  layer.NoInternet->SpeedMultiplier = 1;
  layer.NoInternet->IconFlashCurve = platform::Curve::Linear(0, 0, 1, 1);
  Raise(1, "a");
  Raise(2, "b");
  auto alpha = [&] { return layer.NoInternet->NoInternetIcon->Get<tk::Image>()->GetColor().a; };
  scene.Frame();
  const double t = scene.Now();
  // A triangle with a period of 2 seconds: at t = 0 it is 0, at 0.5 it is 0.5, at 1 it peaks at 1,
  // and at 1.5 it is back to 0.5.
  const float expected = static_cast<float>(1 - std::fabs(std::fmod(t, 2.0) - 1));
  EXPECT_NEAR(alpha(), expected, 1e-4);
  // One second is half a period, so the second sample lies on the other slope: a rising 0.3
  // becomes a falling 0.7. A wave that only rose would fail here.
  scene.RunFor(1);
  const double t2 = scene.Now();
  EXPECT_NEAR(alpha(), 1 - std::fabs(std::fmod(t2, 2.0) - 1), 1e-4);
}

TEST_F(SpecialPopupTest, TheRemovedNoticeClosesTenSecondsAfterEachShow) {
  DisconnectedAfter2UnplayedTurnsPopup& notice = *layer.Disconnected;
  // The scenario is reported by its own call, before the show; showing the notice then adds only
  // the popup event.
  notice.SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario::IsActiveAI);
  IPopupManager::Instance->ShowPopup(notice, false);
  EXPECT_EQ(analytics.Lines, (std::vector<std::string>{"scenario IsActiveAI", "popup DisconnectedAfter2UnplayedTurns"}));
  scene.RunFor(4);
  notice.CloseThisPopupPressed();
  IPopupManager::Instance->ShowPopup(notice, false);  // closed early, shown again
  // The first show would have closed the notice at 10 seconds. It was shown again at 4, so now, at
  // 13, it must still be open, and it is due at 14; the 1.1 seconds below go just past that.
  scene.RunFor(9);
  EXPECT_TRUE(notice.IsOpen) << "the first show's close was disarmed by the hide";
  scene.RunFor(1.1);
  EXPECT_FALSE(notice.IsOpen);
  EXPECT_FALSE(Listed(notice));
}

TEST_F(SpecialPopupTest, TheNativeDialogIsAModalAnsweredOnTheMainThread) {
  int pressed = 0;
  layer.NativePopup->ShowNativePopup("Title", "<b>Message</b>", "OK", [&] { ++pressed; }, true);
  // The request reaches the modal with the next frame, so a frame runs before the view is
  // inspected.
  scene.Frame();
  NativeDialogView& modal = *layer.NativeDialog;
  EXPECT_TRUE(modal.Dialog->ActiveInHierarchy());
  EXPECT_FALSE(modal.NegativeButton->ActiveSelf());
  EXPECT_EQ(LabelText(modal.Message), "<b>Message</b>");
  EXPECT_FALSE(modal.Message->Get<tk::Label>()->RichText()) << "dialog texts are shown as given";
  ASSERT_TRUE(scene.Driver.Tap(*modal.PositiveButton.Get()));
  EXPECT_EQ(pressed, 0) << "the action waits for the main thread's turn";
  scene.Frame();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(modal.Dialog->ActiveInHierarchy());

  // The back key cancels a cancelable dialog (no action) and leaves the others up.
  layer.NativePopup->ShowNativePopup("T", "M", "Yes", "No", [&] { pressed += 10; }, [&] { pressed += 100; }, true);
  scene.Frame();
  scene.Driver.Back();
  scene.Frame();
  EXPECT_FALSE(modal.Dialog->ActiveInHierarchy());
  // The three actions add 1, 10 and 100, so the total tells which of them ran. It is still 1 here:
  // the back key ran neither the positive nor the negative action.
  EXPECT_EQ(pressed, 1);
  // The last argument is false now, so the back key must leave the dialog up and only a button can
  // answer it.
  layer.NativePopup->ShowNativePopup("T", "M", "Yes", "No", [&] { pressed += 10; }, [&] { pressed += 100; }, false);
  scene.Frame();
  scene.Driver.Back();
  scene.Frame();
  EXPECT_TRUE(modal.Dialog->ActiveInHierarchy());
  ASSERT_TRUE(scene.Driver.Tap(*modal.NegativeButton.Get()));
  scene.Frame();
  // 1 from the first dialog plus 100 from the negative button; a 10 in the sum would mean that a
  // positive action ran.
  EXPECT_EQ(pressed, 101);
}

TEST_F(SpecialPopupTest, ForceUpdateReplacesItsBasicPopupAndEndsTheApp) {
  // An ordinary popup is put up first, so that showing the force update has something to replace.
  auto same = std::make_shared<PopupData>();
  same->TitleKey = "upgradeavailable";
  same->ContentKey = "thereisanewerversionofthisapplicationavailable";
  IPopupManager::Instance->ShowPopup(same, false);
  ASSERT_TRUE(layer.BasicPopup->IsOpen);
  // The launcher is the command "true", which does nothing and succeeds, so no browser opens
  // during the test. Waiting for it means it has ended before the test goes on.
  platform::UrlOpener::SetLauncher("true");
  platform::UrlOpener::SetWaitForLauncher(true);

  // One answer to the dialog with what it should lead to: the analytics line, empty if none is
  // expected, and the number of addresses opened so far.
  struct Case {
    platform::AlertChoice choice;
    const char* analytics;
    std::size_t urls;
  };
  // The order of the cases matters, because the quit request and the opened addresses carry over
  // from one to the next. Cancel comes first, while neither has happened, and Positive, which
  // opens the store, comes last.
  for (const Case& c : {Case{platform::AlertChoice::Cancel, "", 0}, Case{platform::AlertChoice::Negative, "update CancelPressed", 0},
                        Case{platform::AlertChoice::Positive, "update OKPressed", 1}}) {
    // Cleared for each case, so the comparison below sees only the event of this answer.
    analytics.Lines.clear();
    IPopupManager::Instance->ShowPopup(*layer.ForceUpdate, false);
    EXPECT_FALSE(layer.BasicPopup->IsOpen);
    EXPECT_TRUE(Listed(*layer.ForceUpdate));
    const auto open = platform::NativeAlert::Open();
    ASSERT_FALSE(open.empty());
    // The newest dialog is the last one. The refused Cancel leaves its dialog open, so the list
    // can hold an older one as well.
    EXPECT_EQ(open.back().title, "Update available");
    EXPECT_FALSE(open.back().cancelable);
    const bool accepted = platform::NativeAlert::Press(open.back().id, c.choice);
    EXPECT_EQ(accepted, c.choice != platform::AlertChoice::Cancel) << "it cannot be dismissed without a choice";
    scene.Frame();
    EXPECT_EQ(platform::UrlOpener::Opened().size(), c.urls);
    // False for Cancel, true for the other two: both refusing and accepting the update end the
    // app, but only accepting opens an address.
    EXPECT_EQ(scene.Runner.GetEngine().App().QuitRequested(), c.urls == 1 || std::string(c.analytics).size() > 0);
    if (*c.analytics) {
      EXPECT_EQ(analytics.Lines, (std::vector<std::string>{c.analytics}));
    }
  }
  EXPECT_EQ(platform::UrlOpener::Opened().front(), scene.Settings->ActiveBuildStoreURL);
}

TEST_F(SpecialPopupTest, TheEmergencyNoticeShowsThePlayersLanguageOrTheDefault) {
  EmergencyMessage notice;
  notice.MessageSettings.CloseButtonActive = false;
  notice.MessageSettings.CloseButtonTranslationKey = "ok";
  // The entry "Nowhere" sits in front of the German one, so the lookup also has to get past a name
  // that matches no language used here.
  notice.MessagesInLanguages = {{"English", "Down", "<b>Back soon</b>"}, {"Nowhere", "x", "y"}, {"German", "Aus", "Bald"}};
  scene.UseLanguage(TranslateUtil::LanguageName::German);
  scene.Settings->SetLanguage(TranslateUtil::LanguageName::German);
  layer.Emergency->Fill(notice);
  IPopupManager::Instance->ShowPopup(*layer.Emergency, false);
  EXPECT_EQ(LabelText(layer.Emergency->EmergencyMessagePopupTitle), "Aus");
  EXPECT_FALSE(layer.Emergency->EmergencyMessageCloseButton->ActiveSelf()) << "this notice stays on screen";

  scene.Settings->SetLanguage(TranslateUtil::LanguageName::French);
  // Called after the change of language so that the open popup picks its texts again. French has
  // no entry, so the English texts are taken.
  layer.Emergency->UpdateRTLObjects();
  EXPECT_EQ(LabelText(layer.Emergency->EmergencyMessagePopupTitle), "Down") << "French is missing: the default";
  EXPECT_EQ(LabelText(layer.Emergency->EmergencyMessagePopupContent), "<b>Back soon</b>");

  EmergencyMessage neither;
  neither.MessageSettings.CloseButtonActive = true;
  neither.MessageSettings.CloseButtonTranslationKey = "ok";
  // Holds neither French, the current language, nor English, the default. The texts then stay as
  // they were, while the close button still follows the new settings.
  neither.MessagesInLanguages = {{"Korean", "K", "K"}};
  layer.Emergency->Fill(neither);
  EXPECT_EQ(LabelText(layer.Emergency->EmergencyMessagePopupTitle), "Down") << "left as it was";
  EXPECT_TRUE(layer.Emergency->EmergencyMessageCloseButton->ActiveSelf());
  layer.Emergency->CloseThisPopupPressed();
  EXPECT_FALSE(layer.Emergency->IsOpen);
}

}  // namespace
