// The about screen, the rules screens, the practice set-up and the rate-us screen.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/TranslateText.h"
#include "game/BasePreGameData.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/tween/Tweener.h"
#include "ui/SceneNode.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/screens/AboutView.h"
#include "ui/screens/BaseGameRulesView.h"
#include "ui/screens/BasePracticeGameSetupView.h"
#include "ui/screens/MavoCopyrightView.h"
#include "ui/screens/MavoGameRulesView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/RateUsView.h"

namespace {

namespace tk = platform::toolkit;
using menu_testing::MenuWorld;
using Screen = BaseMenuView::MenuScreenName;
using Language = TranslateUtil::LanguageName;

// English and German are compared as whole strings, while the Hebrew part looks only for the
// digits and for Hebrew letters, so it holds wherever the number ends up in the right-to-left
// line. A new world is made per language because the language is passed to the world's
// constructor.
TEST(AboutScreenTest, ShowsTheVersionInTheLanguageAndOffersTheRatePopup) {
  for (auto [language, text] : {std::pair{Language::English, "Version 1.0.0 "}, std::pair{Language::German, "Version 1.0.0 "}}) {
    MenuWorld world(language);
    world.Menu.Menu->SetCurrentScreen(Screen::About, Screen::None, false);
    EXPECT_EQ(MenuWorld::TextOf(*world.Menu.About->VersionText), text);
    EXPECT_TRUE(world.Menu.About->RateButton->ActiveInHierarchy());
  }
  MenuWorld world(Language::Hebrew);
  world.Menu.Menu->SetCurrentScreen(Screen::About, Screen::None, false);
  const std::string hebrew = MenuWorld::TextOf(*world.Menu.About->VersionText);
  EXPECT_NE(hebrew.find("1.0.0"), std::string::npos);
  // In UTF-8 the letters alef to tav are two bytes each and begin with 0xD7, so finding that byte
  // is enough to show that the label was translated.
  EXPECT_NE(hebrew.find("\xD7"), std::string::npos) << hebrew;  // Hebrew letters

  // The page views are compared as a whole list after the tap, so views recorded up to this point
  // have to go first. The popup events are read through back() and need no clearing.
  world.Analytics.PageViews.clear();
  ASSERT_TRUE(world.Driver.Tap("Menu/Screens/About/RateButton"));
  EXPECT_EQ(world.Analytics.PageViews,
            (std::vector<menu_testing::RecordingAnalytics::PageView>{
                {BaseAnalyticsMaster::PageViewType::RateUs, BaseAnalyticsMaster::ScreenClass::Menu}}));
  EXPECT_TRUE(world.Menu.RateUsPopup->IsOpen);
  EXPECT_EQ(world.Analytics.Popups.back(), "RateUs");
}

// The year is checked twice on one label: first as the world's own clock gives it, then after the
// clock is moved and a second notice component is built on the same label.
TEST(AboutScreenTest, TheRightsNoticeCarriesTheYearOfTheUtcClock) {
  MenuWorld world;
  world.Menu.Menu->SetCurrentScreen(Screen::About, Screen::None, false);  // made when first shown
  EXPECT_EQ(world.Menu.Copyright->CopyrightText->Text(), "Mavo \xC2\xA9 2024. All rights reserved.");
  // One hour before midnight on New Year's Eve tells the two clocks apart: at UTC+1 or further
  // east the local year would already be 2032, while the UTC year is still 2031.
  world.Runner.GetManualClock().SetUtcNowTicks(platform::CivilTime{2031, 12, 31, 23, 0, 0}.ToTicks());
  world.Scene().Build([&] {
    auto& notice = world.Scene().CreateObject("Notice").AddComponent<MavoCopyrightView>();
    notice.CopyrightText = world.Menu.Copyright->CopyrightText;
  });
  EXPECT_EQ(world.Menu.Copyright->CopyrightText->Text(), "Mavo \xC2\xA9 2031. All rights reserved.");
}

// The screen is scrolled down, left and entered again. The position must then be back at 1, which
// is the top; 0 would be the bottom.
TEST(RulesScreenTest, TheGamesRulesOnlyScrollBackToTheTop) {
  MenuWorld world;
  BaseMenuView& menu = *world.Menu.Menu;
  menu.SetCurrentScreen(Screen::GameRules, Screen::None, false);
  world.Frame();
  const tk::Label& text = *world.Menu.Rules->GameRulesText;
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with these words.
  EXPECT_EQ(text.Text().rfind("How to win", 0), 0u) << text.Text().substr(0, 40);
  tk::ScrollView& scroll = *world.Menu.Rules->ScrollRectRef->Get<tk::ScrollView>();
  scroll.SetVerticalNormalizedPosition(0.2f);
  // This guards the check below. If the text fitted its view and could not scroll, the position
  // might be 1 at the end without any reset having taken place.
  EXPECT_LT(scroll.NormalizedPosition().y, 0.5f) << "the text is taller than its view";
  menu.SetCurrentScreen(Screen::MainMenu, Screen::None, false);
  menu.SetCurrentScreen(Screen::GameRules, Screen::None, false);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1);
  EXPECT_FALSE(world.Menu.Rules->FinishedPositioning()) << "the game's rules screen places no pictures";
}

// The framework's rules screen with two pictures, one named in the text.
class PicturedRules : public ::testing::Test {
protected:
  // The view needs its label, pictures and top buttons before Init, so the whole tree is wired
  // inside Build and Init follows it. The object starts inactive, which leaves the moment of the
  // first display to Show.
  PicturedRules() {
    world.Scene().Build([&] {
      tk::Node& root = world.Canvas->CreateChild("Rules");
      object = &SceneNode::Create(world.Scene(), nullptr, root);
      object->SetActive(false);
      rules = &object->AddComponent<BaseGameRulesView>();
      tk::Node& label = root.CreateChild("Text");
      label.Rect().SetSizeDelta({900, 3000});
      rules->GameRulesText = &label.Add<tk::Label>();
      // The node names matter: a placeholder such as {stop} in the rules text refers to the
      // picture whose node is called "stop".
      for (const char* name : {"stop", "joker"}) {
        tk::Node& picture = root.CreateChild(name);
        rules->Images.push_back(&picture.Add<tk::Image>());
      }
      tk::Node& ltr = root.CreateChild("LTR");
      tk::Node& rtl = root.CreateChild("RTL");
      rules->LTRTopButton = &SceneNode::Create(world.Scene(), object, ltr);
      rules->RTLTopButton = &SceneNode::Create(world.Scene(), object, rtl);
    });
    rules->Init();
    // A rules text with a placeholder for one of the pictures, on its third line.
    for (Language language : {Language::English, Language::Hebrew})
      world.Translate->SetCurrentLanguage(language);
  }
  // The tests read FinishedPositioning straight after this call, so the layout has to be complete
  // after the activation and one frame. An object that is already active must be switched off
  // first, or there is no activation for the view to react to.
  void Show() {
    object->SetActive(true);
    world.Frame();
  }
  tk::Node& Picture(const char* name) { return *world.Canvas->Find(std::string("Rules/") + name); }

  MenuWorld world;
  platform::GameObject* object = nullptr;
  BaseGameRulesView* rules = nullptr;
};

TEST_F(PicturedRules, PicturesStandBesideTheirLineOnTheReadingSide) {
  world.UseLanguage(Language::English);
  rules->GameRulesText->SetText("");
  Show();
  ASSERT_TRUE(rules->FinishedPositioning());
  // The shipped rules name no picture: both are hidden, the left-to-right top button shows.
  EXPECT_FALSE(Picture("stop").ActiveSelf());
  EXPECT_FALSE(Picture("joker").ActiveSelf());
  EXPECT_TRUE(rules->LTRTopButton->ActiveSelf());
  EXPECT_FALSE(rules->RTLTopButton->ActiveSelf());

  // Placed by hand after a laid-out text with a placeholder on its third line.
  rules->GameRulesText->SetText("one\ntwo\nthree {stop}\nfour");
  for (bool hebrew : {false, true}) {
    SCOPED_TRACE(hebrew ? "Hebrew" : "English");
    rules->SetImagePosition(*rules->Images[0], hebrew);
    rules->SetImagePosition(*rules->Images[1], hebrew);
    const tk::Node& stop = Picture("stop");
    EXPECT_TRUE(stop.ActiveSelf());
    EXPECT_FALSE(Picture("joker").ActiveSelf());
    // Anchors run from 0 to 1 with y pointing up, so {0, 1} is the top left corner and {1, 1} the
    // top right. The picture hangs from the side where reading starts.
    const tk::Vec2 corner = hebrew ? tk::Vec2{1, 1} : tk::Vec2{0, 1};
    EXPECT_EQ(stop.Rect().AnchorMin(), corner);
    EXPECT_EQ(stop.Rect().Pivot(), corner);
    const tk::LaidOutText& layout = rules->GameRulesText->Layout();
    // An ASSERT rather than an EXPECT, because the next check indexes the third line and must not
    // run if the layout has fewer.
    ASSERT_GE(layout.Lines.size(), 3u);
    // Line tops are measured downwards from the top of the text, but the anchored position grows
    // upwards, hence the minus sign. The check after it rules out a match where both values are
    // zero.
    EXPECT_FLOAT_EQ(stop.Rect().AnchoredPosition().y, -layout.Lines[2].Top);
    EXPECT_LT(stop.Rect().AnchoredPosition().y, 0);
  }
}

TEST_F(PicturedRules, TheScreenIsLaidOutAgainOnlyAfterALanguageChange) {
  world.UseLanguage(Language::Hebrew);
  Show();
  ASSERT_TRUE(rules->FinishedPositioning());
  EXPECT_TRUE(rules->RTLTopButton->ActiveSelf());
  EXPECT_FALSE(rules->LTRTopButton->ActiveSelf());
  EXPECT_EQ(rules->GameRulesText->Alignment(), tk::TextAnchor::MiddleRight);

  object->SetActive(false);
  // The hand-written text serves as a marker: a second layout would write the rules text over it,
  // so finding it unchanged after Show proves that none was done.
  rules->GameRulesText->SetText("changed by hand");
  Show();
  EXPECT_EQ(rules->GameRulesText->Text(), "changed by hand") << "no second layout without a language change";

  world.UseLanguage(Language::English);
  // The language change withdraws the finished flag at once, while the screen is still visible.
  // The new layout is checked after the object has been switched off and shown again.
  EXPECT_FALSE(rules->FinishedPositioning());
  object->SetActive(false);
  Show();
  EXPECT_TRUE(rules->FinishedPositioning());
  EXPECT_EQ(rules->GameRulesText->Alignment(), tk::TextAnchor::MiddleLeft);
  EXPECT_EQ(rules->GameRulesText->Text().rfind("How to win", 0), 0u);
  EXPECT_TRUE(rules->LTRTopButton->ActiveSelf());
}

// Fills in the hook that lets a game add its own values to the request. The round limit of 3 shows
// up in the test below only if the hook ran before the event was raised.
class PracticeSetup : public BasePracticeGameSetupView {
protected:
  void SetupPracticeGameLocal(BasePreGameData& request) override { request.RoundLimit = 3; }
};

TEST(PracticeSetupTest, TheRequestCarriesTheStoredPreferencesAtThePress) {
  MenuWorld world;
  PracticeSetup* setup = nullptr;
  world.Scene().Build([&] { setup = &world.Scene().CreateObject("Practice").AddComponent<PracticeSetup>(); });
  std::shared_ptr<BasePreGameData> request;
  setup->EStartPracticeGame.Subscribe([&](std::shared_ptr<BasePreGameData> r) { request = std::move(r); });
  BaseGameSettings& settings = *BaseGameSettings::Instance;
  // The preferences are written after the view has been created and before the press. A view that
  // copied them when it was created would send the old values.
  settings.SetDifficultyLevel(2);
  settings.SetSingleTurnTimeIndex(1);
  settings.SetSinglePlayersNum(3);
  setup->StartPracticeGamePressed();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(request->Difficulty, 2);
  EXPECT_EQ(request->TurnTimeIndex, 1);
  EXPECT_EQ(request->TargetPlayersNum, 3);
  EXPECT_EQ(request->PreGameDataType, BasePreGameData::PreGameDataTypes::CustomGame);
  EXPECT_EQ(request->RoundLimit, 3);
}

class RateUsTest : public ::testing::Test {
protected:
  RateUsView& Rate() { return *world.Menu.RateUs; }
  // Played also empties the record of sounds, so calling it here and dropping the result makes a
  // later call return just what was heard after the popup opened.
  void Open() {
    world.Popups.Manager->ShowPopup(*world.Menu.RateUsPopup, false);
    world.Played();
  }
  // Draws the row as text, one character per button, from the active state of the button's first
  // child: two filled stars out of five give "**...".
  std::string Filled() {
    std::string stars;
    for (const auto& star : Rate().RateUsButtons) stars += star.Get()->Child(0).ActiveSelf() ? '*' : '.';
    return stars;
  }
  MenuWorld world;
};

TEST_F(RateUsTest, ShowingFillsTheStarsOneByOneWithTheirSounds) {
  Open();
  EXPECT_EQ(Filled(), ".....");
  world.RunFor(1.1);
  EXPECT_EQ(world.Played(), (std::vector<std::string>{"Sound.RateOneStars", "Sound.RateTwoStars", "Sound.RateThreeStars",
                                                       "Sound.RateFourStars", "Sound.RateFiveStars"}));
  EXPECT_EQ(Filled(), "*****");
  // Rating is a zero-based index, so five filled stars give 4 and the tap on the second star below
  // gives 1.
  EXPECT_EQ(Rate().Rating(), 4);

  // Shown again: from no stars; a star touched at 0.4 s stops the filling there.
  world.Popups.Manager->ClosePopup(*world.Menu.RateUsPopup);
  Open();
  world.RunFor(0.4);
  EXPECT_EQ(Filled(), "**...");
  ASSERT_TRUE(world.Driver.Tap(*Rate().RateUsButtons[1].Get()));
  // By now 1.4 s have passed since opening. An uninterrupted filling is complete after 1.1 s, so
  // three further stars and their sounds would be seen if the tap had not ended it.
  world.RunFor(1);
  EXPECT_EQ(Filled(), "**...");
  EXPECT_EQ(Rate().Rating(), 1);
  EXPECT_EQ(world.Played(), (std::vector<std::string>{"Sound.RateOneStars", "Sound.RateTwoStars"}));
}

TEST_F(RateUsTest, HoveringPreviewsAndLeavingRestoresTheChoice) {
  Open();
  Rate().ChooseRating(1);
  // The choice is index 1, two stars, and the pointer goes to index 3. The row shows four stars
  // while the pointer is there and falls back to two when it leaves.
  ASSERT_TRUE(world.Driver.MoveOnto(*Rate().RateUsButtons[3].Get()));
  EXPECT_EQ(Filled(), "****.");
  world.Driver.MoveOff();
  EXPECT_EQ(Filled(), "**...");
  // The flag tells MouseExit whether there is a choice to restore. With it cleared, leaving
  // empties the row even though a rating was chosen before.
  Rate().clicked = false;
  Rate().MouseExit();
  EXPECT_EQ(Filled(), ".....");
}

TEST_F(RateUsTest, TheRatingOpensTheStoreOrTheFeedbackPageAndIsRemembered) {
  struct Case {
    int stars;
    std::string address;  // "": nothing opened
  };
  // The beginning of the query is already percent-encoded, %20 for a space and %3A for the colon,
  // and a case appends its own end. For one star that is "1%20star&r=1", with the singular word.
  const std::string feedback = "https://www.mavo-game.example/mavo-feedback/?User%20rated%3A%20";
  const Case cases[] = {
      {0, ""},
      {1, feedback + "1%20star&r=1"},
      {2, feedback + "2%20stars&r=2"},
      {3, feedback + "3%20stars&r=3"},
      {4, BaseGameSettings::Instance->ActiveBuildStoreURL},
      {5, BaseGameSettings::Instance->ActiveBuildStoreURL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    platform::UrlOpener::ResetForTests();
    // The launcher is the shell command "true", which does nothing and succeeds, so no browser
    // starts; the addresses are read from the opener's own record.
    platform::UrlOpener::SetLauncher("true");
    // The world is shared by the cases, so the remembered rating and the recorded ones are removed
    // before the next case. Otherwise a later case could pass on what an earlier one stored.
    world.Storage->DeleteSetting("PlayerRatedGameKey");
    world.Analytics.Ratings.clear();
    Open();
    // ChooseRating takes the zero-based index, so the case without stars passes -1, meaning no
    // choice. Pressing the button then opens, stores and reports nothing.
    Rate().ChooseRating(c.stars - 1);
    ASSERT_TRUE(world.Driver.Tap("RateUsPopup/Panel/RateButton"));
    if (c.address.empty()) {
      EXPECT_TRUE(platform::UrlOpener::Opened().empty());
      EXPECT_FALSE(Rate().PlayerRatedGame());
      EXPECT_TRUE(world.Analytics.Ratings.empty());
    } else {
      EXPECT_EQ(platform::UrlOpener::Opened(), std::vector<std::string>{c.address});
      EXPECT_EQ(world.Storage->GetSetting<std::int32_t>("PlayerRatedGameKey", 0), 1);
      EXPECT_TRUE(Rate().PlayerRatedGame());
      // The event carries the number of stars from 1 to 5, not the index that Rating returns.
      EXPECT_EQ(world.Analytics.Ratings, std::vector<std::int32_t>{c.stars});
    }
    world.Popups.Manager->ClosePopup(*world.Menu.RateUsPopup);
  }
}

TEST_F(RateUsTest, TheSupportTextGoesEscapedIntoTheFeedbackAddress) {
  Rate().SupportTextBuilder = [](const std::string& subject) { return "Name: Dana & co; Subject: " + subject; };
  Open();
  // Rate takes the number of stars itself, unlike ChooseRating: 2 here means two stars. The
  // builder's whole result is encoded, its "&" as %26 and its ";" as %3B, so the one plain "&"
  // left is the separator before r=2.
  Rate().Rate(2);
  EXPECT_EQ(platform::UrlOpener::Opened(),
            std::vector<std::string>{"https://www.mavo-game.example/mavo-feedback/"
                                     "?Name%3A%20Dana%20%26%20co%3B%20Subject%3A%20User%20rated%3A%202%20stars&r=2"});
}

TEST_F(RateUsTest, GamesUntilTheRatingPromptAreCountedInStorage) {
  // Nothing is stored yet, so the initial number from the game settings is returned. Once a number
  // has been set, the stored one takes its place.
  EXPECT_EQ(Rate().FinishedGamesNeededUntilRateUs(), BaseGameSettings::Instance->GamesPlayedUntilRateUsInitial);
  Rate().SetFinishedGamesNeededUntilRateUs(3);
  EXPECT_EQ(world.Storage->GetSetting<std::int32_t>("FinishedGamesNeedUntilRateUsKey", 0), 3);
  EXPECT_EQ(Rate().FinishedGamesNeededUntilRateUs(), 3);
}

}  // namespace
