// The offline tournament screen. A tournament of three rounds is played against computer players through
// the real host and player client (the player's own turns picked automatically); the state the client
// saved after each round, and the ended game, are then shown on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ClientWorld.h"
#include "UITestScene.h"
#include "core/TranslateText.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameClient.h"
#include "game/FactorySavedGameCodec.h"
#include "game/MavoGameData.h"
#include "game/MavoGlobalClassFactory.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "ui/SceneNode.h"
#include "ui/tournament/MavoAITournamentView.h"
#include "ui/tournament/TournamentPrefab.h"

namespace {

namespace tk = platform::toolkit;
using GameState = BaseGameData::GameState;

// Used both for the played game and for the number of rounds the screen is built with, so that the
// markers match the tournament.
constexpr int kRounds = 3;
constexpr tk::Color kWhite{1, 1, 1, 1};
// The colour of a round marker that is not the current one; the current one is white.
constexpr tk::Color kPlain{0, 0.52f, 0.62f, 1};

// Holds clones and plain numbers, so it stays valid after the world that played the tournament is
// gone.
struct PlayedTournament {
  std::vector<std::unique_ptr<BaseGameData>> SavedAfterRound;  // what local storage held after each round
  // Stays null when the game never started or never ended; the test asserts on it before using the
  // rest.
  std::unique_ptr<BaseGameData> Ended;
  bool SavedClearedAtTheEnd = false;
  std::int32_t BestScore = 0;
  std::int32_t MyTotal = 0;
};

// Plays one whole tournament and returns what the screen tests need. When no game appears within
// the limit it returns early with Ended still null.
PlayedTournament PlayTournament() {
  PlayedTournament played;
  client_test::World world;
  client_test::Device& device = world.AddDevice("PL_solo");
  device.Use();
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->TargetPlayersNum = 4;
  request->TurnTimeIndex = 1;
  request->RoundLimit = kRounds;
  // The record belongs to the device's database, so the shared pointer gets a deleter that does
  // nothing. A normal one would delete an object it does not own.
  device.Room->StartSinglePlayerGame(std::shared_ptr<PlayerData>(&device.Database.Record, [](PlayerData*) {}), request);
  if (!world.RunUntil([&] { return device.Shown() != nullptr; }, 20)) return played;
  device.Room->SendStartTheGame();
  GameState last = GameState::Ongoing;
  // The condition also does the recording: each time it is checked it looks for a change of state,
  // and it ends the run at Ended.
  world.RunUntil(
      [&] {
        const MavoGameData* shown = device.Shown();
        if (!shown) return false;
        // A finished round can stay on show over several checks. Comparing with the last state
        // takes one copy per round: the step from Ongoing to EndOfRound counts, a repeated
        // EndOfRound does not.
        if (shown->State != last && (shown->State == GameState::EndOfRound || shown->State == GameState::Ended)) {
          device.Use();
          // Cloned at once, since the storage changes after later rounds. At the end of the game
          // nothing should be stored any more, so three rounds give two copies.
          if (auto saved = device.Storage->SavedAITournamentGameData()) played.SavedAfterRound.push_back(saved->Clone());
        }
        last = shown->State;
        return shown->State == GameState::Ended;
      },
      900);
  world.Step(1);
  device.Use();
  // A run that stopped at the time limit fails this check and leaves Ended null.
  if (const MavoGameData* shown = device.Shown(); shown && shown->State == GameState::Ended) {
    played.Ended = shown->Clone();
    if (const auto* me = dynamic_cast<const MavoGameClient*>(device.Me())) played.MyTotal = me->TotalScore();
  }
  played.SavedClearedAtTheEnd = device.Storage->SavedAITournamentGameData() == nullptr;
  played.BestScore = device.Storage->MavoAITournamentHighscore();
  return played;
}

// Shows tournament states on the screen without playing them. It installs its own class factory in
// the global slot and shares its storage with the view, so a test can set the best score and see
// what the view deletes.
class TournamentWorld : public ui_testing::UITestScene {
public:
  TournamentWorld() {
    BaseGlobalClassFactory::Instance = &Factory;
    Scene().Build([this] { Screen = BuildTournamentScreen(Scene(), *Canvas, nullptr, kRounds, 4); });
    View = Screen.View;
    View->LocalStorageRef = Storage;
    Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
    Screen.Object->SetActive(true);
  }
  ~TournamentWorld() {
    // The factory is a member and dies right after this body, so the global pointer must not
    // outlive it. The check leaves a factory alone that was installed by someone else in the
    // meantime.
    if (BaseGlobalClassFactory::Instance == &Factory) BaseGlobalClassFactory::Instance = nullptr;
  }
  // Uses at(), so an index past the rows throws instead of reading out of range.
  const MavoAITournamentView::PlayerNameAndScore& Row(std::size_t i) const { return View->PlayerNamesAndScores.at(i); }
  std::string BestText() const { return SceneNode::Of(View->HighscoreTranslateText->Object())->Get<tk::Label>()->Text(); }
  // Gives the index of the white marker, or -1 when none is white.
  int WhiteMarker() const {
    int white = -1;
    for (std::size_t i = 0; i < View->RoundNumbers.size(); ++i)
      if (View->RoundNumbers[i]->GetColor() == kWhite) white = static_cast<int>(i);
    return white;
  }

  MavoGlobalClassFactory Factory;
  TournamentScreen Screen;
  MavoAITournamentView* View = nullptr;
};

// The standings a screen should show for a state: totals highest first.
std::vector<int> Totals(const BaseGameData& game) {
  std::vector<int> totals;
  // The cast is to a reference, so a client of another type throws instead of being left out.
  for (const auto& client : game.Clients) totals.push_back(dynamic_cast<const MavoGameClient&>(*client).TotalScore());
  // Sorting through reverse iterators puts the highest first: 25, 40, 40, 10 becomes 40, 40, 25,
  // 10.
  std::sort(totals.rbegin(), totals.rend());
  return totals;
}

TEST(AITournamentTest, ATournamentPlayedRoundByRoundEndsWithItsCup) {
  PlayedTournament played = PlayTournament();
  ASSERT_TRUE(played.Ended) << "the tournament never ended";
  ASSERT_EQ(played.SavedAfterRound.size(), static_cast<std::size_t>(kRounds - 1))
      << "the client keeps the tournament after every round but the last";
  EXPECT_TRUE(played.SavedClearedAtTheEnd) << "the last round drops the saved tournament";

  TournamentWorld world;
  // The tournament was played in another world with its own storage, so its best score is carried
  // over by hand.
  world.Storage->SetMavoAITournamentHighscore(played.BestScore);
  for (std::size_t round = 1; round < kRounds; ++round) {
    SCOPED_TRACE("after round " + std::to_string(round));
    const BaseGameData& saved = *played.SavedAfterRound[round - 1];
    world.View->Fill(&saved);
    EXPECT_TRUE(world.View->MidTournamentContainer->ActiveSelf());
    EXPECT_FALSE(world.View->NoTournamentContainer->ActiveSelf());
    // Markers count from 0, so after round 1 the white marker is index 1, the round to be played
    // next.
    EXPECT_EQ(world.WhiteMarker(), static_cast<int>(round));
    EXPECT_TRUE(world.View->ContinueGameButton->ActiveSelf());
    const std::vector<int> totals = Totals(saved);
    for (std::size_t i = 0; i < totals.size(); ++i) {
      EXPECT_EQ(world.Row(i).PlayerScoreText->Text(), std::to_string(totals[i])) << i;
      EXPECT_FALSE(world.Row(i).Trophy->ActiveSelf()) << "no cup before the last round";
    }
  }

  world.View->Fill(played.Ended.get());
  // After round 3 the next index would be 3, past the last marker, so it stays at 2.
  EXPECT_EQ(world.WhiteMarker(), kRounds - 1) << "the last marker stays marked";
  EXPECT_FALSE(world.View->ContinueGameButton->ActiveSelf()) << "an ended tournament cannot be continued";
  const std::vector<int> totals = Totals(*played.Ended);
  for (std::size_t i = 0; i < totals.size(); ++i) {
    SCOPED_TRACE(i);
    // Judged by total and not by row, so players who tie for the lead all get a cup and the larger
    // font.
    const bool leader = totals[i] == totals[0];
    EXPECT_EQ(world.Row(i).Trophy->ActiveSelf(), leader) << "the leaders hold the cup";
    EXPECT_EQ(world.Row(i).PlayerNameText->FontSize(), leader ? 90 : 70);
    if (leader) EXPECT_EQ(world.Row(i).PlayerRankText->Text(), "1");
  }
  // Skipped when the player's total is zero or less, or was not found; such a total need not
  // become a best score.
  if (played.MyTotal > 0) EXPECT_EQ(played.BestScore, played.MyTotal) << "a first tournament is the best one";
  // Searches for the coloured number only, which leaves the words around it free.
  EXPECT_NE(world.BestText().find("<color=#fff>" + TranslateUtil::GetCoinString(played.BestScore, true) + "</color>"),
            std::string::npos)
      << world.BestText();
}

// A hand-made tournament state: one client per total, each with its score sheet.
std::unique_ptr<BaseGameData> Saved(std::vector<std::vector<std::int32_t>> sheets, GameState state = GameState::EndOfRound) {
  std::unique_ptr<BaseGameData> game = std::make_unique<MavoGameData>();
  game->RoundLimit = kRounds;
  game->State = state;
  // Drops clients the new game may already hold, so that the sheets alone decide who plays.
  game->Clients.clear();
  const char* names[] = {"Dana", "<b>Avi</b>", "Ben", "Eve"};
  // There are four names, so at most four sheets may be passed.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "PL_" + std::to_string(i);
    client->Seat = static_cast<int>(i);
    client->PlayersName = names[i];
    // One entry per round played; the total is their sum, and an empty sheet means that no round
    // is finished.
    client->ScoreSheet = sheets[i];
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  return game;
}

// Each case gives the sheets in seat order and the expected rows from the top down.
TEST(AITournamentTest, RanksTiesAndRowsFollowTheTotals) {
  TournamentWorld world;
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> sheets;
    GameState state;
    std::vector<std::string> ranks, names;
    std::vector<bool> large, trophies;
    int marker;
    bool continueShown;
  };
  // In the first case the totals are 25, 40, 40 and 10. Avi and Ben share rank 1 and keep their
  // seat order, and Dana follows with rank 2, not 3. In the second they are 40, 40, 35 and 10, and
  // the ended state adds the cups. In the last all totals are 0, but with no round played nobody
  // is ranked or enlarged, although all are level.
  const Case cases[] = {
      {"after round 2 two share the lead",
       {{10, 15}, {20, 20}, {30, 10}, {5, 5}},
       GameState::EndOfRound,
       {"1", "1", "2", "3"},
       {"<b>Avi</b>", "Ben", "Dana", "Eve"},
       {true, true, false, false},
       {false, false, false, false},
       2,
       true},
      {"after round 3 the leaders hold the cup",
       {{10, 15, 15}, {20, 20, 0}, {30, 5, 0}, {5, 5, 0}},
       GameState::Ended,
       {"1", "1", "2", "3"},
       {"Dana", "<b>Avi</b>", "Ben", "Eve"},
       {true, true, false, false},
       {true, true, false, false},
       2,
       false},
      {"no round played yet", {{}, {}, {}, {}}, GameState::Ongoing, {"", "", "", ""}, {"Dana", "<b>Avi</b>", "Ben", "Eve"},
       {false, false, false, false}, {false, false, false, false}, 0, true},
  };
  // The same view is filled again for each case, so Fill must also undo the previous state: the
  // cups of the second case have to be gone in the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto saved = Saved(c.sheets, c.state);
    world.View->Fill(saved.get());
    EXPECT_EQ(world.WhiteMarker(), c.marker);
    // Checks one marker that should not be white: index 1 when the first is current, otherwise
    // index 0.
    EXPECT_EQ(world.View->RoundNumbers[c.marker == 0 ? 1 : 0]->GetColor(), kPlain);
    EXPECT_EQ(world.View->ContinueGameButton->ActiveSelf(), c.continueShown);
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(world.Row(i).PlayerRankText->Text(), c.ranks[i]);
      EXPECT_EQ(world.Row(i).PlayerNameText->Text(), c.names[i]);
      EXPECT_FALSE(world.Row(i).PlayerNameText->RichText()) << "a name is never markup";
      EXPECT_EQ(world.Row(i).PlayerScoreText->FontSize(), c.large[i] ? 90 : 70);
      EXPECT_EQ(world.Row(i).Trophy->ActiveSelf(), c.trophies[i]);
    }
  }
  // More players than rows, and a tournament without a round limit, are shown without a fault.
  auto crowded = Saved({{1}, {2}, {3}, {4}});
  // Without a round limit no marker can be current, hence the -1 below.
  crowded->RoundLimit = 0;
  auto extra = std::make_unique<MavoGameClient>();
  extra->ID = "PL_9";
  extra->ScoreSheet = {9};
  // The fifth client comes last with the highest total. It must still reach the top row, so the
  // players are sorted before the list is cut to four rows.
  crowded->Clients.push_back(std::move(extra));
  world.View->Fill(crowded.get());
  EXPECT_EQ(world.WhiteMarker(), -1);
  EXPECT_EQ(world.Row(0).PlayerScoreText->Text(), "9");
}

TEST(AITournamentTest, NewGameContinueAndReset) {
  TournamentWorld world;
  world.Storage->SetMavoAITournamentHighscore(12500);
  // Null means there is no saved tournament; the best score from the storage is shown all the
  // same.
  world.View->Fill(nullptr);
  EXPECT_FALSE(world.View->MidTournamentContainer->ActiveSelf());
  EXPECT_TRUE(world.View->NoTournamentContainer->ActiveSelf());
  EXPECT_EQ(world.WhiteMarker(), -1);
  EXPECT_NE(world.BestText().find("12,500"), std::string::npos) << world.BestText();

  std::vector<std::shared_ptr<BasePreGameData>> started;
  world.View->EStartGame.Subscribe([&](std::shared_ptr<BasePreGameData> request) { started.push_back(request); });
  ASSERT_TRUE(world.Driver.Tap(*world.Screen.Buttons.at("NewGameButton")));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]->PlayersType, BaseGameData::GamePlayersType::Single);
  // The request is compared with the settings and not with the 3 rounds and 4 rows this screen was
  // built with.
  EXPECT_EQ(started[0]->TargetPlayersNum, world.Settings->AvailableSeats);
  EXPECT_EQ(started[0]->RoundLimit, world.Settings->AITournamentRounds);

  auto saved = Saved({{10}, {20}, {30}, {5}});
  // Storage and view are given the state separately. The stored copy is there to show the
  // difference between cancel and confirm.
  world.Storage->SetSavedAITournamentGameData(std::shared_ptr<const BaseGameData>(saved->Clone()));
  ASSERT_NE(world.Storage->SavedAITournamentGameData(), nullptr);
  world.View->Fill(saved.get());
  int continues = 0, resets = 0;
  world.View->EContinuePressed.Subscribe([&] { ++continues; });
  world.View->EResetConfirmed.Subscribe([&] { ++resets; });
  // The fill has just switched the containers, so a frame runs before a button in them is tapped.
  world.Frame();
  tk::Node& next = *world.Screen.Buttons.at("ContinueButton");
  ASSERT_TRUE(next.ActiveInHierarchy());
  ASSERT_TRUE(world.Driver.Tap(next)) << next.ScreenBounds().x << "," << next.ScreenBounds().y;
  // This tap only opens the popup; the saved tournament must survive until the reset is confirmed.
  ASSERT_TRUE(world.Driver.Tap(*world.Screen.Buttons.at("ResetButton")));
  world.Frame();
  ASSERT_TRUE(world.View->ResetTournamentPopup->ActiveSelf());
  ASSERT_TRUE(world.Driver.Tap(*world.Screen.Buttons.at("ResetCancelButton")));
  world.Frame();
  EXPECT_NE(world.Storage->SavedAITournamentGameData(), nullptr) << "cancel keeps the tournament";
  ASSERT_TRUE(world.Driver.Tap(*world.Screen.Buttons.at("ResetButton")));
  world.Frame();
  ASSERT_TRUE(world.Driver.Tap(*world.Screen.Buttons.at("ResetConfirmButton")));
  // The test's own handler only counts, so the stored tournament was removed by the view itself.
  EXPECT_EQ(world.Storage->SavedAITournamentGameData(), nullptr);
  EXPECT_FALSE(world.View->ResetTournamentPopup->ActiveSelf());
  EXPECT_EQ(continues, 1);
  // One reset after two openings of the popup shows that neither opening nor cancelling raised the
  // event.
  EXPECT_EQ(resets, 1);
}

}  // namespace
