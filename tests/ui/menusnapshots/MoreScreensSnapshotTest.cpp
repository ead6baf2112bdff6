// The remaining menu screens drawn by SDL's software renderer inside the menu scene, each against its
// committed reference: settings, shop, daily bonus, high scores, statistics, the tournament, the
// level-up and sign-up popups and a house ad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "MenuWorld.h"
#include "SnapshotCheck.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "platform/engine/CivilTime.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Stage.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/settings/MavoSettingsView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/shop/MavoLocalAdsView.h"
#include "ui/shop/ShopView.h"
#include "ui/stats/GameStatsView.h"
#include "ui/stats/MavoHighscoresView.h"
#include "ui/tournament/MavoAITournamentView.h"

namespace {

namespace rd = platform::render;
namespace tk = platform::toolkit;
using menu_testing::MenuWorld;
using Screen = BaseMenuView::MenuScreenName;
using Language = TranslateUtil::LanguageName;

constexpr const char* kReferences = "tests/ui/menusnapshots/reference";

// A menu world with the renderer that draws it. The order of the last members matters: the texture
// store needs the target's renderer, and the stage renderer needs both. The upload callback keeps
// a pointer to this object, so it must stay where it was built.
struct Drawn {
  explicit Drawn(Language language = Language::English) : World(language) {
    AddMenuTextures(Textures);
    // Pictures the loader fetches go into the store the renderer draws from, under the sprite's
    // name. The copy relies on the pixmap having the same four-byte pixel layout as the image.
    World.Loader->UploadTexture = [this](const std::string& name, const platform::RgbaImage& pixels) {
      rd::Pixmap pixmap(pixels.width, pixels.height);
      std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
      Textures.Add(name, pixmap);
    };
  }
  // Steps the world once, then clears before drawing, because the target keeps its old contents
  // and the transparent parts of the stage would let them through.
  rd::Pixmap Frame() {
    World.Frame();
    SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Target.Renderer());
    Ui.Draw(World.Stage);
    return Target.Read();
  }
  void Show(Screen screen) { World.Menu.Menu->SetCurrentScreen(screen, Screen::None, false); }
  MoreMenuScreens& More() { return *World.Menu.More; }

  MenuWorld World;
  rd::OffscreenTarget Target{540, 960};
  rd::TextureStore Textures{Target.Renderer()};
  rd::StageRenderer Ui{Target.Renderer(), Textures, tk::FontRegistry::Default()};
};

class MoreScreensSnapshotTest : public ::testing::Test {
protected:
  // Fallback glyphs would differ from every reference picture. A failed assertion here also keeps
  // the test body from running, so the message names the cause instead of a picture mismatch.
  void SetUp() override {
    ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  }
};

// Each language gets a world of its own, since the language is chosen when the world is
// constructed.
TEST_F(MoreScreensSnapshotTest, Settings) {
  for (Language language : {Language::English, Language::Hebrew}) {
    Drawn drawn(language);
    drawn.Show(Screen::Settings);
    testing_support::ExpectMatchesReferenceIn(kReferences, language == Language::English ? "settings-english" : "settings-hebrew",
                                              drawn.Frame());
  }
}

TEST_F(MoreScreensSnapshotTest, ShopWithTheRewardedTileFirst) {
  Drawn drawn;
  auto inventory = std::make_shared<ShopProductDescsInventory>();
  // The packs are deliberately not in price order, so the picture also fixes the order in which
  // the shop lays them out.
  for (auto [cost, coins] : {std::pair{4.9f, 1000}, std::pair{19.9f, 5000}, std::pair{9.9f, 2200}}) {
    ProductDesc pack;
    pack.Cost = cost;
    pack.Currency = "USD";
    pack.CoinValue = coins;
    pack.SkuSuffix = std::to_string(coins);
    inventory->Consumable.push_back(pack);
  }
  // The order counts: the accessors are populated once all packs are in, and the rewarded product
  // is added before Init so that it is there when the shop is set up.
  inventory->PopulateProductAccessors();
  ShopView& shop = *drawn.More().Shop.View;
  // The view is given the address of the shared pointer itself, not a copy, so this local must
  // stay in place while the shop is in use.
  shop.ProductsInventoryRef = &inventory;
  shop.AddRewardedAdProduct();
  shop.Init(true);
  drawn.Show(Screen::Shop);
  testing_support::ExpectMatchesReferenceIn(kReferences, "shop", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, DailyBonusOnTheThirdDay) {
  Drawn drawn;
  auto days = std::make_shared<DailyBonusDays>();
  days->TakeStatus = {true, false, false, false, false, false, false};
  days->DaysInARow = 2;
  // 5025 seconds is 1 hour, 23 minutes and 45 seconds, so hours, minutes and seconds all differ.
  days->SecsRemaning = 5025;
  drawn.More().DailyBonus.View->Fill(days);
  drawn.Show(Screen::DailyBonus);
  testing_support::ExpectMatchesReferenceIn(kReferences, "daily-bonus", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, HighscoresDailyTab) {
  Drawn drawn;
  MavoHighscoresView& view = *drawn.More().Highscores.View;
  std::vector<PlayerHighScoreData> daily;
  const char* names[] = {"Dana", "Avi", "Ben", "Eve"};
  // Scores fall from 2400 to 900 in steps of 500 and experience from 4800 to 1200, so no two rows
  // look alike. The avatar number wraps after three, so the first and last rows share one.
  for (int i = 0; i < 4; ++i) {
    PlayerHighScoreData row;
    row.PlayerDataRef.FullName = names[i];
    row.PlayerDataRef.ImageUrl = "https://www.mavo-game.example/avatars/f" + std::to_string(i % 3) + ".png";
    row.PlayerDataRef.XP = 1200 * (4 - i);
    row.DailyHighScore = 2400 - 500 * i;
    daily.push_back(row);
  }
  view.FillHighScoreLists(std::nullopt, daily, {}, {});
  // Times left in milliseconds: 5 hours, 1 minute and 1 second for the first, 2 days and 1 hour
  // for the second.
  view.GotCompetitionStatus(5 * 3600000LL + 61000, 2 * 86400000LL + 3600000LL);
  drawn.Show(Screen::Highscores);
  drawn.World.RunFor(0.5);
  testing_support::ExpectMatchesReferenceIn(kReferences, "highscores", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, Statistics) {
  Drawn drawn;
  UserGameStats stats;
  // All four numbers differ, so swapping two fields or the two modes would change the picture.
  stats.MultiplayerGamesPlayed = 12;
  stats.MultiplayerGamesWon = 5;
  stats.SingleplayerGamesPlayed = 7;
  stats.SingleplayerGamesWon = 4;
  drawn.More().GameStats.View->GotPlayerStats(stats);
  drawn.Show(Screen::GameStats);
  testing_support::ExpectMatchesReferenceIn(kReferences, "statistics", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, TournamentAfterItsLastRound) {
  Drawn drawn;
  MavoGameData game;
  game.RoundLimit = 5;
  game.State = BaseGameData::GameState::Ended;
  const char* names[] = {"Dana", "Avi", "Ben", "Eve"};
  // One list per player with five scores each, matching the round limit. The totals are 50, 50, 20
  // and 25, so the picture also fixes how a tie for the most points is shown.
  const std::vector<std::int32_t> sheets[] = {{10, 20, 5, 0, 15}, {30, 0, 10, 5, 5}, {0, 5, 5, 10, 0}, {5, 5, 5, 5, 5}};
  for (int i = 0; i < 4; ++i) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "PL_" + std::to_string(i);
    client->Seat = i;
    client->PlayersName = names[i];
    client->ScoreSheet = sheets[i];
    game.Clients.push_back(std::move(client));
  }
  // Called after the last client is added, so that it works on the complete set of players and
  // scores.
  game.FinalizeAction();
  // Stored before Fill, so the high score is already there when the view gathers what it shows.
  drawn.World.Storage->SetMavoAITournamentHighscore(1850);
  drawn.More().Tournament.View->Fill(&game);
  drawn.Show(Screen::AITournament);
  testing_support::ExpectMatchesReferenceIn(kReferences, "tournament", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, LevelUpAfterItsBurst) {
  Drawn drawn;
  MavoLevelUpPopup& popup = *drawn.More().Rewards.LevelUp;
  popup.Fill(7, "500");
  drawn.World.Popups.Manager->ShowPopup(popup);
  // Runs the clock past the opening burst, so the picture shows the settled popup and not a moment
  // of its animation.
  drawn.World.RunFor(1.5);
  testing_support::ExpectMatchesReferenceIn(kReferences, "level-up", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, SignUpWithAName) {
  Drawn drawn;
  SignUpBonusPopupView& popup = *drawn.More().Rewards.SignUp;
  drawn.World.Popups.Manager->ShowPopup(popup);
  drawn.World.RunFor(1);
  // Typed after the popup has been open for a second, so nothing done on opening can replace the
  // name.
  drawn.More().Rewards.NameField->SetText("Dana");
  testing_support::ExpectMatchesReferenceIn(kReferences, "sign-up", drawn.Frame());
}

TEST_F(MoreScreensSnapshotTest, HouseAd) {
  Drawn drawn;
  MavoLocalAdsView& view = *drawn.More().HouseAd.View;
  // This view has an upload callback of its own, separate from the image loader's, so it needs its
  // own link to the texture store.
  view.UploadTexture = [&drawn](const std::string& name, const platform::RgbaImage& pixels) {
    rd::Pixmap pixmap(pixels.width, pixels.height);
    std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
    drawn.Textures.Add(name, pixmap);
  };
  auto picture = std::make_shared<platform::RgbaImage>();
  picture->width = 300;
  picture->height = 400;
  // Red grows to the right and blue towards the bottom, while green stays at 90: the pixel at
  // (150, 200) is 127, 90, 127. A mirrored, turned or swapped-channel picture would therefore not
  // match. Rows are appended in order, so y must be the outer loop.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) {
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(x * 255 / 300), 90, static_cast<std::uint8_t>(y * 255 / 400), 255};
      picture->pixels.insert(picture->pixels.end(), pixel, pixel + 4);
    }
  view.AddImage({"ad.png", picture, true, false});
  // The picture has to be added first, as ShowAd is given none. The ad is drawn without switching
  // the menu to another screen.
  view.ShowAd();
  testing_support::ExpectMatchesReferenceIn(kReferences, "house-ad", drawn.Frame());
}

}  // namespace
