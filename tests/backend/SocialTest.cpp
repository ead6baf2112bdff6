// Two or three devices on one backend service: a private-game invitation sent, found, accepted or
// declined, its room removed while invited; an invitational game joined by its code with its
// head-to-head line counted on both sides; a friend removed on both sides; the inbox's edge cases; the
// room code and its retry after a clash.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SocialWorld.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "session/BaseMultiplayerMaster.h"

namespace backend_test {
namespace {

std::unique_ptr<MavoGameData> TwoSeatGame(const std::string& me, const std::string& other, bool iWon, BaseGameData::GamePlayersType type) {
  auto game = std::make_unique<MavoGameData>();
  game->PlayersType = type;
  for (const auto& [id, seat] : {std::pair{me, 0}, std::pair{other, 1}}) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = id;
    client->Seat = seat;
    client->EndOfGameRank = ((id == me) == iWon) ? 0 : 1;
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  return game;
}

struct Pair {
  World world;
  SocialDevice ann{world.AddDevice("ann")};
  SocialDevice bo{world.AddDevice("bo")};
  Pair() {
    ann.Login("Ann");
    bo.Login("Bo");
    Settle([&] { return ann.Base.Layer->PendingOperationCount() == 0 && bo.Base.Layer->PendingOperationCount() == 0; });
  }
  // Frames on both devices, without game time passing, until done; false after 30 s of real time
  // (listener deliveries of a remote service arrive on its channel, not with a request).
  bool Settle(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ann.Base.Layer->WaitForRequestsForTests(std::chrono::milliseconds(5));
      ann.Frame();
      bo.Base.Layer->WaitForRequestsForTests(std::chrono::milliseconds(5));
      bo.Frame();
      std::this_thread::yield();
    }
    return true;
  }
  // Ann invites Bo; Bo hears of it and finds it.
  void Invite(const std::string& room) {
    ann.Use();
    ann.PrivateGames->CreatePrivateGameInvitation(room, {ann.ID(), bo.ID()}, ann.ID(), "Ann", 1, 2);
    ASSERT_TRUE(Settle([&] { return bo.Saw("EPrivateGameInviteSent Ann"); }));
    // The scene's wiring rechecks the invitations when one is announced.
    ASSERT_TRUE(Settle([&] { return bo.Social->HasPendingInvitations(); }));
    // Every search Bo started has answered (a late one would bring back a declined invitation).
    ASSERT_TRUE(Settle([&] {
      return bo.Base.Layer->PendingOperationCount() == 0 && ann.Base.Layer->PendingOperationCount() == 0 &&
             bo.Base.Probe->Count("Call FindMyPrivateGames") >= 2;
    }));
  }
};

TEST(PrivateGames, InvitationSentFoundAndAcceptedJoinsThePrivateRoom) {
  Pair p;
  p.Invite("RO_accept");
  EXPECT_FALSE(p.ann.Saw("EPrivateGameInviteSent Ann")) << "no invitation to the inviter";
  ASSERT_TRUE(p.ann.Social->GetPrivateGameStatusByRoomName("RO_accept")) << "the inviter's own invitation is current";
  EXPECT_TRUE(p.bo.Saw("Pending 1"));
  EXPECT_EQ(p.bo.PrivateGames->FollowedRooms(), std::vector<std::string>{"RO_accept"});

  p.bo.Social->ShowFirstGameInvitation();
  ASSERT_TRUE(p.bo.PendingPopup.Shown);
  EXPECT_EQ(p.bo.PendingPopup.Shown->InviterID, p.ann.ID());
  ASSERT_TRUE(p.bo.Social->CurrentInvitationPreGameData);
  EXPECT_EQ(p.bo.Social->CurrentInvitationPreGameData->GameValueIndex, 1);
  EXPECT_EQ(p.bo.Social->CurrentInvitationPreGameData->TurnTimeIndex, 2);

  p.bo.Social->InvitationAccepted();
  EXPECT_TRUE(p.bo.Saw("EJoinRoom RO_accept 0 " + p.ann.ID() + " Private"));
  EXPECT_FALSE(p.bo.Social->HasPendingInvitations());
  EXPECT_TRUE(p.bo.PrivateGames->FollowedRooms().empty());
  p.bo.Base.SettleRequests();
  EXPECT_EQ(p.bo.Base.Probe->Last("Call DeclinePrivateGame")->fields.Find("rejecterID")->AsText(), p.bo.ID());

  // The invitation is gone from the backend for Bo, so a new search finds nothing.
  p.bo.Events.clear();
  p.bo.PrivateGames->FindMyPrivateGames();
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("Pending 0"); }));
}

TEST(PrivateGames, DeclineTellsTheInviterByName) {
  Pair p;
  p.Invite("RO_decline");
  p.bo.Social->ShowFirstGameInvitation();
  p.bo.Social->InvitationDeclined();
  p.bo.Messages->SendPrivateGameDecline("Bo", p.ann.ID());
  ASSERT_TRUE(p.Settle([&] { return p.ann.Popups.Saw("toast 0hasdeclinedyourinvitation Bo"); }));
  EXPECT_FALSE(p.bo.Social->HasPendingInvitations());
  EXPECT_FALSE(p.bo.Saw("EJoinRoom RO_decline 0 " + p.ann.ID() + " Private"));

  p.bo.Messages->SendPrivateGamePlayerUnableToAcceptInvitation("Bo", p.ann.ID());
  ASSERT_TRUE(p.Settle([&] { return p.ann.Popups.Saw("toast 0doesnothaveenoughcoins Bo"); }));
}

TEST(PrivateGames, RoomRemovedWhileInvitedDropsTheInvitation) {
  Pair p;
  p.Invite("RO_gone");
  p.bo.Events.clear();
  p.ann.Social->DeletePrivateGameInvitation("RO_gone");  // the host started or left the game
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("EPlayerRemovedFromPrivateRoom RO_gone"); }));
  EXPECT_FALSE(p.bo.Social->HasPendingInvitations());
  EXPECT_TRUE(p.bo.Saw("Pending 0"));
  EXPECT_TRUE(p.bo.PrivateGames->FollowedRooms().empty());
  p.bo.Base.SettleRequests();
  for (int i = 0; i < 10; ++i) p.bo.Frame();
  EXPECT_EQ(std::count(p.bo.Events.begin(), p.bo.Events.end(), "EPlayerRemovedFromPrivateRoom RO_gone"), 1);

  // Accepting what is no longer there shows the unavailable popup and joins nothing.
  p.bo.Social->InvitationAccepted();
  EXPECT_FALSE(p.bo.Saw("EJoinRoom RO_gone 0 " + p.ann.ID() + " Private"));
}

TEST(InvitationalGames, JoinedByCodeAndTheHeadToHeadLineCountedOnBothSides) {
  Pair p;
  PlayerData creator;
  creator.DatabaseID = p.ann.ID();
  creator.FullName = "Ann";
  p.ann.PrivateGames->CreateInvitationalGame(p.ann.ID(), "RO_code", 1, 0, creator);
  ASSERT_TRUE(p.Settle([&] { return p.ann.Saw("EInvitationalGameCreated RO_code"); }));
  ASSERT_TRUE(p.ann.Social->CurrentInvitationalGame);
  const std::string code = p.ann.Social->CurrentInvitationalGame->RoomCode;
  EXPECT_EQ(code.size(), 6u);

  p.bo.Social->FindInvitationalGame("999999" == code ? "999998" : "999999");
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("EInvitationalGameFound null"); }));
  EXPECT_TRUE(p.bo.Popups.Saw("popup roomcode"));

  p.bo.Social->FindInvitationalGame(code);
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("EInvitationalGameFound RO_code"); }));
  EXPECT_TRUE(p.bo.Saw("EJoinRoom RO_code 0 - Invitational")) << "the game's social master joins at once";
  EXPECT_TRUE(p.bo.Saw("EPrivateGameAccepted " + p.ann.ID()));
  ASSERT_TRUE(p.Settle([&] { return p.bo.Base.Probe->Count("Call CreatePvPData") == 1 && p.bo.Base.Layer->PendingOperationCount() == 0; }));

  // The game is played: each device stores the other as its opponent at the start; Bo wins.
  const ::BaseCompetitionMaster::Listing listing = std::vector<std::string>{"MavoHighScore", "PvPCompetition"};
  auto boGame = TwoSeatGame(p.bo.ID(), p.ann.ID(), true, BaseGameData::GamePlayersType::Invitational);
  auto annGame = TwoSeatGame(p.ann.ID(), p.bo.ID(), false, BaseGameData::GamePlayersType::Invitational);
  p.ann.PvP->PlayerJoined(*boGame->Clients[0]);  // the host's room session reports Bo
  EXPECT_TRUE(p.bo.Competitions->GameStarted(*boGame, p.bo.ID(), listing));
  EXPECT_TRUE(p.ann.Competitions->GameStarted(*annGame, p.ann.ID(), listing));
  EXPECT_EQ(p.bo.PvP->OpponentID(), p.ann.ID());
  EXPECT_TRUE(p.bo.Competitions->GameEnded(*boGame, p.bo.ID(), listing));
  EXPECT_TRUE(p.ann.Competitions->GameEnded(*annGame, p.ann.ID(), listing));
  ASSERT_TRUE(p.Settle([&] { return p.bo.Base.Probe->Count("Call RegisterPvPVictory") == 1 && p.bo.Base.Layer->PendingOperationCount() == 0; }));
  ASSERT_TRUE(p.bo.PvP->GetPvPCompetitionDataByOpponentID(p.ann.ID()));
  EXPECT_EQ(p.bo.PvP->GetPvPCompetitionDataByOpponentID(p.ann.ID())->MyScore, 1);
  EXPECT_EQ(p.ann.PvP->GetPvPCompetitionDataByOpponentID(p.bo.ID())->OpponentScore, 1) << "counted on the device only";
  // The round-over view and the game-over popup read the line through the port.
  const ::BaseCompetitionMaster& boPort = *p.bo.Competitions;
  const auto seen = boPort.GetPvPCompetitionDataByOpponentID(p.ann.ID());
  ASSERT_TRUE(seen) << "the views see the line";
  EXPECT_EQ(seen->MyScore, 1);
  EXPECT_FALSE(boPort.GetPvPCompetitionDataByOpponentID("nobody"));
  EXPECT_EQ(p.ann.Base.Probe->Count("Call RegisterPvPVictory"), 0) << "the loser registers nothing";

  // Ann's fetched line, where she is player 2, reads the win from the stored line.
  p.ann.Competitions->GetFriendsList();
  ASSERT_TRUE(p.Settle([&] { return p.ann.PvPManager->PvPCompetitionDatas.size() == 1 && p.ann.PvPManager->PvPCompetitionDatas[0].OpponentUserData; }));
  const auto& line = p.ann.PvPManager->PvPCompetitionDatas[0];
  EXPECT_EQ(line.OpponentID, p.bo.ID());
  EXPECT_EQ(line.OpponentScore, 1);
  EXPECT_EQ(line.MyScore, 0);
  EXPECT_EQ(line.OpponentUserData->PlayerName, "Bo");
}

TEST(Friends, ARemovedFriendIsRemovedOnTheOtherSideToo) {
  Pair p;
  p.bo.PvP->CreatePvPCompetition(p.ann.ID());
  ASSERT_TRUE(p.Settle([&] { return p.bo.Base.Probe->Count("Call CreatePvPData") == 1 && p.bo.Base.Layer->PendingOperationCount() == 0; }));
  for (SocialDevice* d : {&p.ann, &p.bo}) {
    d->Social->GetFriendsForPrivateGameInvite(true);
    ASSERT_TRUE(p.Settle([&] { return d->FriendsView.Rows.size() == 1; })) << d->Base.Name;
  }
  EXPECT_EQ(p.ann.FriendsView.Rows[0].Name, "Bo");

  // The scene's wiring sends "FriendRemoved" once the line is deleted, and drops the friend on receipt.
  p.ann.Social->RemoveFriendFromFriendList(p.ann.FriendsView.Rows[0]);
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("EFriendRemovedReceived " + p.ann.ID()); }));
  EXPECT_TRUE(p.ann.Saw("EFriendRemoved " + p.bo.ID()));
  ASSERT_TRUE(p.Settle([&] { return p.bo.FriendsView.Rows.empty() && p.ann.FriendsView.Rows.empty(); }));
  EXPECT_EQ(p.bo.PvP->GetPvPCompetitionDataByOpponentID(p.ann.ID()), nullptr);
}

TEST(Inbox, OwnUnknownAndMiscasedMessages) {
  Pair p;
  struct Case {
    const char* what;
    bool fromSelf;
    std::string type;
    bool cleared;
    bool raised;
  };
  const Case cases[] = {
      {"a known type is handled, then cleared", false, "PrivateGameInvite", true, true},
      {"letter case differs: dropped and cleared", false, "privategameinvite", true, false},
      {"unknown type: dropped and cleared", false, "Hello", true, false},
      {"our own message stays", true, "PrivateGameInvite", false, false},
  };
  for (const Case& c : cases) {
    p.bo.Events.clear();
    const int clears = p.bo.Base.Probe->Count("Set UserMessages/" + p.bo.ID());
    p.bo.Messages->OnDBMessageReceived(c.fromSelf ? p.bo.ID() : p.ann.ID(), c.type, "Ann");
    EXPECT_EQ(p.bo.Saw("EPrivateGameInviteSent Ann"), c.raised) << c.what;
    EXPECT_EQ(p.bo.Base.Probe->Count("Set UserMessages/" + p.bo.ID()) > clears, c.cleared) << c.what;
  }
  // A friend-removed text naming someone else is not believed: the checked sender is the one removed.
  p.bo.Messages->OnDBMessageReceived(p.ann.ID(), "FriendRemoved", "someone-else");
  EXPECT_TRUE(p.bo.Saw("EFriendRemovedReceived " + p.ann.ID()));
}

TEST(InvitationalGames, RoomCodesHaveTheirDigitsAndAClashIsRetried) {
  World world;
  for (const auto& [max, digits] : {std::pair{1000000, 6u}, std::pair{1000, 3u}, std::pair{10, 1u}}) {
    SocialDevice fresh(world.AddDevice("codes" + std::to_string(max)));
    fresh.Base.Settings->INVITATIONAL_GAME_ROOM_CODE_MAX_NUMBER = max;
    fresh.Use();
    for (int i = 0; i < 50; ++i) {
      const std::string code = fresh.PrivateGames->GenerateRandomRoomShortCode();
      EXPECT_EQ(code.size(), digits) << max;
      EXPECT_LT(std::stoll(code), max);
    }
  }

  // Two devices with the same seed draw the same first code: the second is refused and retried.
  Pair p;
  PlayerData creator;
  p.ann.PrivateGames->CreateInvitationalGame(p.ann.ID(), "RO_first", 0, 0, creator);
  ASSERT_TRUE(p.Settle([&] { return p.ann.Saw("EInvitationalGameCreated RO_first"); }));
  p.bo.PrivateGames->CreateInvitationalGame(p.bo.ID(), "RO_second", 0, 0, creator);
  ASSERT_TRUE(p.Settle([&] { return p.bo.Saw("EInvitationalGameCreated RO_second"); }));
  EXPECT_EQ(p.bo.Base.Probe->Count("Call RegisterInvitationalGame"), 2);
  EXPECT_NE(p.bo.Social->CurrentInvitationalGame->RoomCode, p.ann.Social->CurrentInvitationalGame->RoomCode);
}

}  // namespace
}  // namespace backend_test
