// Whole games on the loopback server with the real 3D table on one device: touches on the table become
// moves through the player client, the host applies them, and the table follows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../session/client/ClientWorld.h"
#include "platform/toolkit/Stage.h"
#include "session/MavoGameDataComparer.h"
#include "table/SeatNumberConverter.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/HeadlessTableDriver.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/TableSceneBuilder.h"

namespace {

namespace sc = platform::scene3d;
using client_test::Device;
using client_test::World;
using GameState = BaseGameData::GameState;
using Location = Card::CardLocation;

class TablePlayTest : public ::testing::Test {
public:
  // The table's scene and stage outlive the devices' engines.
  sc::Scene3D Scene;
  platform::toolkit::Stage Stage;
  sc::OrthoCamera Camera;
  platform::SeededRandom Random{21};
  std::unique_ptr<World> Game;
  Device* Me = nullptr;
  MavoGameView3D* View = nullptr;
  std::unique_ptr<HeadlessTableDriver> Driver;
  std::vector<BaseMovesData::MoveType> Raised;
  EventSubscription RaisedToken;

  void SetUp() override {
    Game = std::make_unique<World>();
    Me = &Game->AddDevice("me", [this](Device& device) {
      TableSceneParts parts = BuildTableScene(device.Runner.GetScene(), Stage, Scene, Camera, HeadlessCardTextures());
      View = parts.View;
      View->RandomSourceRef = &Random;
      View->Activate();
      device.Client->GameView3DRef = View;
      device.Client->SeatNumberConverterRef = &SeatNumberConverter::Port();
      device.Host->PeltoTweenerRef = &PeltoTweener::Queue();
    });
    Me->AutoPlay = false;  // the test's finger plays
    RaisedToken = View->EMoveMade.Attach([this](const BaseMovesData& move) { Raised.push_back(move.TypeOfMove); });
    Driver = std::make_unique<HeadlessTableDriver>(*View, Stage, Scene, [this](double seconds) {
      Game->Step(seconds);
      Stage.Update(static_cast<float>(seconds));
      Scene.Update(static_cast<float>(seconds));
    });
    Game->StartGame(2, 5);
  }

  void TearDown() override {
    RaisedToken.Reset();
    Driver.reset();
    Game.reset();
    PeltoTweener::ForgetAll();
  }

  const MavoGameData& Shown() const { return *Me->Shown(); }
  const MavoGameData& Hosted() const { return dynamic_cast<const MavoGameData&>(*Me->Host->GameData()); }
  bool MyTurnAtRest() const {
    const MavoGameData* game = Me->Shown();
    return game && game->State == GameState::Ongoing && game->CurrentTurnNum >= 0 && Me->Me() &&
           game->CurrentSeat == Me->Me()->Seat && !PeltoTweener::AnyTweensRunning();
  }
  // Steps the table until the local player may play and the cards lie still.
  void WaitForMyTurn() {
    for (int i = 0; i < 3000 && !MyTurnAtRest(); ++i) Driver->Step();
    ASSERT_TRUE(MyTurnAtRest());
  }
  // A card of the local hand that the rules accept (or refuse) as the next move.
  int CardTheRules(bool accept) const {
    const MavoGameData& game = Shown();
    for (const Card* card : game.CardsByPlayerID.at("me")) {
      std::shared_ptr<BaseGameData> copy = game.Clone();
      MavoMovesData move;
      move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
      move.MoveMakingSeat = Me->Me()->Seat;
      move.TakeCardID = card->CardID;
      if (Me->Rules.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), move, true).IsValid == accept)
        return card->CardID;
    }
    return -1;
  }
  sc::Vec3 CardAt(int id) const { return View->CardCont(id)->Object()->World().Position; }
  // The local player's turn with a card the rules accept (or refuse) in the hand: the player takes cards
  // from the stack until there is one. Clears the moves raised meanwhile.
  int WaitForMyTurnWith(bool accept) {
    for (int turns = 0; turns < 12; ++turns) {
      WaitForMyTurn();
      if (const int card = CardTheRules(accept); card >= 0) {
        Raised.clear();
        return card;
      }
      const int turn = Shown().CurrentTurnNum;
      const std::size_t hand = Shown().CardsByPlayerID.at("me").size();
      Driver->TapStack();
      for (int i = 0; i < 600 && Shown().CurrentTurnNum == turn && Shown().CardsByPlayerID.at("me").size() == hand; ++i)
        Driver->Step();
    }
    return -1;
  }
};

TEST_F(TablePlayTest, AFlickOfAPlayableCardSendsTheMoveAndTheCardArcsOntoThePile) {
  const int card = WaitForMyTurnWith(true);
  ASSERT_GE(card, 0);
  ASSERT_TRUE(MyTurnAtRest());
  const int hostMovesBefore = Hosted().ClientsByIDs.at("me")->CurrentMoveNum;
  const sc::Vec3 inHand = CardAt(card);

  ASSERT_TRUE(Driver->FlickCard(card));
  ASSERT_EQ(Raised, (std::vector<BaseMovesData::MoveType>{BaseMovesData::MoveType::PlayerAction}));
  // Applied here at once: the card is on this device's pile and rising towards the camera.
  EXPECT_EQ(Shown().CardByID(card)->Location, Location::Board);
  float nearest = CardAt(card).z;
  for (int i = 0; i < 3; ++i) {
    Driver->Step(0.01);
    nearest = std::min(nearest, CardAt(card).z);
  }
  EXPECT_LT(nearest, inHand.z - 1.0f) << "the arc comes towards the camera";

  // The host took the move from the room and the echo came back.
  ASSERT_TRUE(Game->RunUntil([&] { return Hosted().CardByID(card)->Location == Location::Board; }, 5));
  EXPECT_GT(Hosted().ClientsByIDs.at("me")->CurrentMoveNum, hostMovesBefore);
  Driver->Settle();
  EXPECT_LE(std::hypot(CardAt(card).x - View->BoardWorldLocation.x, CardAt(card).y - View->BoardWorldLocation.y),
            0.1415f);
  EXPECT_EQ(Me->View2D.IllegalMoves, 0);
}

TEST_F(TablePlayTest, AFlickOfACardTheRulesRefuseChangesNothing) {
  const int card = WaitForMyTurnWith(false);
  ASSERT_GE(card, 0);
  ASSERT_TRUE(MyTurnAtRest());
  const std::string before = Shown().SerializeToStr().front();
  const std::string hostBefore = Hosted().SerializeToStr().front();
  const sc::Vec3 inHand = CardAt(card);
  const int turn = Shown().CurrentTurnNum;

  ASSERT_TRUE(Driver->FlickCard(card));
  EXPECT_EQ(Raised.size(), 1u);
  EXPECT_EQ(Me->View2D.IllegalMoves, 1);
  Driver->Settle();
  EXPECT_EQ(Shown().CardByID(card)->Location, Location::Player);
  EXPECT_EQ(Shown().CurrentTurnNum, turn);
  EXPECT_EQ(Shown().SerializeToStr().front(), before);
  EXPECT_EQ(Hosted().SerializeToStr().front(), hostBefore) << "nothing reached the host";
  EXPECT_LT((CardAt(card) - inHand).Length(), 1e-3f) << "back in its place in the fan";
}

TEST_F(TablePlayTest, ATapOnTheStackDrawsACard) {
  WaitForMyTurn();
  const std::size_t hand = Shown().CardsByPlayerID.at("me").size();
  Driver->TapStack();
  ASSERT_EQ(Raised, (std::vector<BaseMovesData::MoveType>{BaseMovesData::MoveType::ConfirmMove}));
  ASSERT_TRUE(Game->RunUntil([&] { return Hosted().CardsByPlayerID.at("me").size() > hand || Hosted().CurrentSeat != Me->Me()->Seat; }, 5));
  Driver->Settle();
  // Every card of the hand lies in the fan.
  const auto& mine = Shown().CardsByPlayerID.at("me");
  for (const Card* c : mine) EXPECT_EQ(View->CardCont(c->CardID)->Form(), ArrangeForm::FanL2R);
}

}  // namespace
