/*
 * Reacts to the menu's buttons and screen changes: each handler switches the screen, raises an
 * event for others to act on, or hands a request to the phone. SetCurrentScreenLocal shows or
 * hides the profile strip to suit the screen, which also decides when a waiting count-up on that
 * strip may start. Settings may be missing; the handlers that read them then fall back to a
 * default.
 */
#include "ui/screens/MavoMenuView.h"

#include "core/BaseGameSettings.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "platform/phone/ShareSheet.h"
#include "platform/phone/UrlOpener.h"
#include "ui/screens/ICustomGameViewPrivate.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/sound/SoundMaster.h"
#include "ui/widgets/MavoEllipsisAnimation.h"

using Screen = BaseMenuView::MenuScreenName;

void MavoMenuView::Init() {
  // The high-score event exists on the card game's strip alone, hence the cast; with no strip, or
  // one of another type, nothing is subscribed.
  if (auto* strip = dynamic_cast<MavoProfileStripView*>(ProfileStripRef))
    strip->EHighscoreScreenRequested.Subscribe([this] { HighscoreScreenRequested(); });
  if (SplashScreenLoadingTextEllipsisAnimation) SplashScreenLoadingTextEllipsisAnimation->Init();
}

void MavoMenuView::HighscoreScreenRequested() { SetCurrentScreen(Screen::Highscores, Screen::None, false); }

// The on-screen back buttons made by AddBackButton call this too, so a rule added here applies to
// them as well.
void MavoMenuView::BackButtonClicked() {
  switch (CurrentScreen) {
    case Screen::PrivacyPolicy: SetCurrentScreen(Screen::About, Screen::None, false); break;
    case Screen::GameRules: SetCurrentScreen(Screen::MainMenu, Screen::None, false); break;
    default: BaseMenuView::BackButtonClicked(); break;
  }
}

void MavoMenuView::SetCurrentScreenLocal(Screen screenName) {
  switch (screenName) {
    case Screen::MainMenu:
    case Screen::Settings:
    case Screen::Shop:
    case Screen::Avatar:
    case Screen::About:
    case Screen::RateUs:
    case Screen::GameRules:
    case Screen::CustomGame:
    case Screen::Highscores:
      if (ProfileStripRef) ProfileStripRef->Activate();
      break;
    case Screen::Splash:
    case Screen::AITournament:
      // This hides the player display but leaves the strip's object running, so a count-up can
      // wait here until a screen from the list above is shown.
      if (ProfileStripRef) ProfileStripRef->Deactivate();
      break;
    case Screen::PrivateGame: {
      if (ProfileStripRef) ProfileStripRef->Deactivate();
      if (CustomGameViewPrivateRef) {
        const BaseGameSettings* settings = BaseGameSettings::Instance;
        // Chooses how friends are looked up; without settings the social-network picker is opened.
        if (settings && settings->ConnectUsingDatabaseID)
          CustomGameViewPrivateRef->PlayWithFriendsPressed();
        else
          CustomGameViewPrivateRef->PlayWithFacebookFriendsPressed();
      }
      break;
    }
    // GameStats, opened from the main menu, is one such screen: it keeps the strip that was
    // showing there.
    default: break;  // the strip stays as it is
  }
}

platform::Routine MavoMenuView::PlayMenuAnimationRoutine() {
  // There is no animation to wait for: the routine ends right after starting the sound, so whoever
  // awaits it goes on at once.
  SoundMaster::PlaySound(ISoundPlayer::SoundName::MenuLoad);
  co_return;
}

// The request itself is left alone. What changes are the stored preferences, which
// BasePracticeGameSetupView::StartPracticeGamePressed copies into its own request, so a practice
// game set up later starts from index 0 and two players.
void MavoMenuView::SetupSingleGameLocal(BasePreGameData& /*preGameData*/) {
  if (BaseGameSettings* settings = BaseGameSettings::Instance) {
    settings->SetSingleTurnTimeIndex(0);
    settings->SetSinglePlayersNum(2);
  }
}

void MavoMenuView::PlayNowClicked() {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  // Fixed values: unlike a practice game, play-now does not consult the player's stored
  // preferences.
  request->TargetPlayersNum = 2;
  request->RoundLimit = 0;
  request->TurnTimeIndex = 1;
  request->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  // A list with one entry, the listing name the header declares.
  request->CompetitionListing = std::vector<std::string>{PlayNowCompetitionListing};
  EPlayNow.Raise(request);
}

void MavoMenuView::SingleRoundedGamePressed() { EGotoSingleRounded.Raise(); }

void MavoMenuView::ShareClicked() {
  BaseMenuView::ShareClicked();
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  platform::ShareRequest request;
  // Without settings the two store links are left blank, and the rest of the text is still shared.
  request.body = "Let's play Mavo!\n\nAndroid: " + (settings ? settings->GoogleStoreURL : std::string()) +
                 "\n\niOS: " + (settings ? settings->iOSStoreURL : std::string());
  request.subject = "Mavo";
  request.mimeType = "text/html";
  request.chooser = false;
  request.chooserTitle = "Select sharing app";
  platform::ShareSheet::Share(std::move(request));
}

void MavoMenuView::SettingsVideoButtonPressed() { platform::UrlOpener::OpenURL(_settingsVideoLink); }
void MavoMenuView::PlayVideoButtonPressed() { platform::UrlOpener::OpenURL(_mainMenuVideoLink); }
void MavoMenuView::OnlineShopButtonPressed() { platform::UrlOpener::OpenURL(_mainMenuShopLink); }

void MavoMenuView::UpdatePlayerData(const PlayerData& player, const PlayerData* previous, bool isPlayerAction) {
  BaseMenuView::UpdatePlayerData(player, previous, isPlayerAction);
}
