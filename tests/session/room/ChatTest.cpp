// The room chat on the loopback server: allowed keys, the stamped sender, muting, and the computer
// players' replies on the host of a public game.
#include <gtest/gtest.h>

#include <set>

#include "game/BaseGlobalClassFactory.h"
#include "platform/crypto/RandomSource.h"
#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using State = BaseMultiplayerMaster::RoomConnectionState;
namespace rt = platform::realtime;

// The "AI_" prefix matters: TableState uses it to mark a seat as a computer player and Replies
// uses it to recognise an answer.
const char* const kBots[] = {"AI_100001", "AI_100002"};

// Seats follow the order of the id list: PL_a 0, PL_b 1, the computer players 2 and 3. A
// currentSeat of 3 therefore puts kBots[1] on turn. PL_c joins the room in ChatRoom but has no
// seat at this table.
std::unique_ptr<BaseGameData> TableState(BaseGameData::GamePlayersType type, BaseGameData::GameState state, int currentSeat = 0) {
  auto game = BaseGlobalClassFactory::Get().CreateGameData();
  game->State = state;
  game->PlayersType = type;
  game->CurrentTurnNum = 1;
  game->CurrentSeat = currentSeat;
  int seat = 0;
  for (const char* id : {"PL_a", "PL_b", kBots[0], kBots[1]}) {
    auto client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = id;
    client->PlayersName = id;
    client->Seat = seat++;
    if (std::string(id).rfind("AI_", 0) == 0) client->ActivityState = BaseGameClient::ClientState::ActiveAI;
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  return game;
}

struct ChatRoom {
  // The world must stay the first member: members are initialised in declaration order, and the
  // device references below come from it.
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  Device& c = world.AddDevice("PL_c");

  ChatRoom() {
    a.Use();
    a.Room->CreateEmptyGame(a.Player, a.Request(), "RO_chat", true);
    EXPECT_TRUE(world.RunUntil([&] { return a.Room->IsMasterClient(); }, 10));
    for (Device* d : {&b, &c}) {
      auto request = d->Request();
      request->Name = "RO_chat";
      d->Use();
      d->Room->JoinGame(request, 1, d->Player);
      // The guests stay in the pending state because no host state is published here. Chat reaches
      // them all the same, so the tests need no confirmed seat.
      EXPECT_TRUE(world.RunUntil([&] { return d->Room->GetRoomConnectionState() == State::JoinPendingConfirmation; }, 10));
    }
    world.Step();
    // Drops the events of joining, so that a test can require an empty list to show that nothing
    // was displayed.
    for (Device* d : {&a, &b, &c}) d->ClearEvents();
  }
  void GiveState(const BaseGameData& game) {
    // Hands the same state straight to the chat of the three devices instead of publishing it
    // through the room, so who is seated does not depend on a join being confirmed.
    for (Device* d : {&a, &b, &c}) {
      d->Use();
      d->Chat->SetGameState(game, d->Id);
    }
  }
  // Counts the answers shown on one device by their line prefix. Comparing the counts of several
  // devices tells a reply sent once from one produced on each device.
  int Replies(Device& d) {
    int count = 0;
    for (const std::string& line : d.Events)
      if (line.rfind("Chat AI_", 0) == 0) ++count;
    return count;
  }
};

TEST(RoomChat, AMessageReachesEveryoneWithItsSender) {
  ChatRoom r;
  r.b.Use();
  EXPECT_TRUE(r.b.Chat->SendRoomChat("PL_b", "goodluck"));
  r.world.RunFor(0.3);
  for (Device* d : {&r.a, &r.b, &r.c}) EXPECT_TRUE(d->Saw("Chat PL_b goodluck")) << d->Id;
  EXPECT_TRUE(r.world.Analytics.Has("Chat goodluck human"));
}

TEST(RoomChat, AKeyOutsideTheListIsNeitherSentNorShown) {
  ChatRoom r;
  r.b.Use();
  EXPECT_FALSE(r.b.Chat->SendRoomChat("PL_b", "buy cheap coins at example.invalid"));
  // Calls the client directly and so passes by the check in SendRoomChat: this half tests what the
  // receiver does. The sender is B's real id, which leaves the text as the one reason to drop the
  // message.
  r.b.Client().Rpc(std::string(BaseChatMaster::RPC_CHANNEL), std::string(BaseChatMaster::RPC_CHAT_MESSAGE), rt::RpcTarget::All,
                   {std::string("PL_b"), std::string("free text")});
  r.world.RunFor(0.3);
  EXPECT_TRUE(r.a.Events.empty());
  EXPECT_FALSE(r.world.Analytics.Has("Chat "));
}

// The sender is the member the service stamped: a message in another player's name is dropped, and so
// is one that speaks for a computer player from a device that is not the host.
TEST(RoomChat, ForgedSendersAreDropped) {
  // Each row breaks one thing: another player's id, a computer player's id from a guest, a missing
  // key, a boolean in place of the sender, and one argument too many. The key "wow" is an allowed
  // one, so it cannot be the cause of a drop.
  const rt::RpcArgs forged[] = {
      {std::string("PL_a"), std::string("wow")},
      {std::string(kBots[0]), std::string("wow")},
      {std::string("PL_b")},
      {true, std::string("wow")},
      {std::string("PL_b"), std::string("wow"), std::string("extra")},
  };
  ChatRoom r;
  // In a private game no computer player answers, so a reply cannot disturb the empty event lists
  // expected below.
  r.GiveState(*TableState(BaseGameData::GamePlayersType::Private, BaseGameData::GameState::Ongoing));
  for (const rt::RpcArgs& args : forged) {
    r.b.Use();
    r.b.Client().Rpc(std::string(BaseChatMaster::RPC_CHANNEL), std::string(BaseChatMaster::RPC_CHAT_MESSAGE), rt::RpcTarget::All, args);
  }
  r.world.RunFor(0.3);
  EXPECT_TRUE(r.a.Events.empty());
  EXPECT_TRUE(r.c.Events.empty());
}

TEST(RoomChat, AMutedSenderIsHiddenOnlyWhereItWasMuted) {
  ChatRoom r;
  r.a.Chat->MutePlayer(true, "PL_b");
  // Muting twice must leave a single entry, so that the one unmute below is enough to clear it.
  r.a.Chat->MutePlayer(true, "PL_b");
  EXPECT_EQ(r.a.Chat->MutedPlayers().size(), 1u);
  r.b.Use();
  r.b.Chat->SendRoomChat("PL_b", "wow");
  r.world.RunFor(0.3);
  EXPECT_FALSE(r.a.Saw("Chat PL_b wow"));
  EXPECT_TRUE(r.c.Saw("Chat PL_b wow"));
  r.a.Chat->MutePlayer(false, "PL_b");
  EXPECT_TRUE(r.a.Chat->MutedPlayers().empty());
}

TEST(RoomChat, ComputerPlayersOfAPublicGameAnswerOnceThroughTheHost) {
  // A fixed seed makes the random choices repeatable. It is set before the room exists, so
  // whatever the room draws comes from it too.
  platform::ScopedRandom seeded(7);
  ChatRoom r;
  r.GiveState(*TableState(BaseGameData::GamePlayersType::Multiplayer, BaseGameData::GameState::Ongoing));
  EXPECT_EQ(r.a.Chat->AIChatClients().size(), 2u);
  // Twelve messages, six of each key, with 7 seconds after each one so that a delayed answer can
  // arrive before the next message.
  for (int i = 0; i < 12; ++i) {
    r.b.Use();
    r.b.Chat->SendRoomChat("PL_b", i % 2 ? "goodgame" : "emoji_love");
    r.world.RunFor(7);
  }
  const int replies = r.Replies(r.b);
  // Whether a message gets an answer is left to chance, so the test asks for at least one and not
  // for an exact number.
  EXPECT_GT(replies, 0);
  // Every device saw the same replies: they were sent once, by the host.
  EXPECT_EQ(r.Replies(r.c), replies);
  EXPECT_EQ(r.Replies(r.a), replies);
  // Analytics must hold the twelve messages of B plus one line per reply. With 5 replies that is
  // 17 lines; if the three devices each logged the replies, it would be 27.
  EXPECT_EQ(r.world.Analytics.Count("Chat ") - 12, replies);
  EXPECT_TRUE(r.world.Analytics.Has("Chat emoji_") || r.world.Analytics.Has("Chat goodgame ai") ||
              r.world.Analytics.Has("Chat wellplayed ai") || r.world.Analytics.Has("Chat bestgameofmylife ai"));
}

TEST(RoomChat, NoComputerRepliesOutsidePublicGamesOrAfterTheEnd) {
  for (auto type : {BaseGameData::GamePlayersType::Single, BaseGameData::GamePlayersType::Private,
                    BaseGameData::GamePlayersType::Invitational}) {
    ChatRoom r;
    r.GiveState(*TableState(type, BaseGameData::GameState::Ongoing));
    EXPECT_TRUE(r.a.Chat->AIChatClients().empty());
  }
  platform::ScopedRandom seeded(3);
  ChatRoom r;
  r.GiveState(*TableState(BaseGameData::GamePlayersType::Multiplayer, BaseGameData::GameState::Ongoing));
  // The end has to follow a running state: the computer players are taken on while the game runs,
  // and the end then removes them after a delay. They are still listed right after this call and
  // gone 4.2 seconds later.
  r.GiveState(*TableState(BaseGameData::GamePlayersType::Multiplayer, BaseGameData::GameState::Ended));
  EXPECT_EQ(r.a.Chat->AIChatClients().size(), 2u);
  r.world.RunFor(4.2);
  EXPECT_TRUE(r.a.Chat->AIChatClients().empty());
  for (int i = 0; i < 8; ++i) {
    r.b.Use();
    r.b.Chat->SendRoomChat("PL_b", "goodgame");
    r.world.RunFor(7);
  }
  EXPECT_EQ(r.Replies(r.b), 0);
}

TEST(RoomChat, ReplyTable) {
  // The replies are the complete set of possible answers for a key. "wow" is listed twice because
  // being on turn changes its answers.
  struct Case {
    const char* key;
    bool onTurn;
    std::set<std::string> replies;
  };
  const Case cases[] = {
      {"wellplayed", false, {""}},
      {"nicemove", false, {""}},
      {"wow", true, {""}},
      {"wow", false, {"wow", "emoji_wow"}},
      {"thanks", false, {"emoji_wink", "emoji_love"}},
      {"emoji_sad", false, {"emoji_sad", ""}},
      {"goodluck", false, {"goodluck", "thanks", "emoji_wink"}},
      {"emoji_blush", false, {"emoji_love", "emoji_wink", "emoji_blush"}},
      {"pleasemakeamove", false, {""}},
      {"anything else", false, {""}},
  };
  World world;
  Device& d = world.AddDevice("PL_d");
  platform::ScopedRandom seeded(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::set<std::string> seen;
    // Comparing whole sets fails on a missing answer as well as on an unexpected one. 400 draws
    // make a chance miss negligible: an answer with a probability of 5% stays unseen in about one
    // run in a billion.
    for (int i = 0; i < 400; ++i) seen.insert(d.Chat->GetResponse(c.key, c.onTurn));
    EXPECT_EQ(seen, c.replies);
  }
}

TEST(RoomChat, AComputerPlayerDoesNotAnswerItselfNorWhenOnTurn) {
  platform::ScopedRandom seeded(5);
  ChatRoom r;
  // kBots[1] is on turn: only kBots[0] may answer, and never its own message.
  r.GiveState(*TableState(BaseGameData::GamePlayersType::Multiplayer, BaseGameData::GameState::Ongoing, 3));
  for (int i = 0; i < 10; ++i) {
    r.a.Use();
    // A is the host and may speak for a computer player, so this message passes the sender check
    // that drops the same thing from a guest.
    r.a.Chat->SendRoomChat(kBots[0], "goodgame");
    r.world.RunFor(7);
  }
  for (const std::string& line : r.b.Events) {
    EXPECT_NE(line.rfind(std::string("Chat ") + kBots[1], 0), 0u) << line;
  }
  // The ten lines are the ones sent above. If kBots[0] answered its own message with the same key,
  // the count would exceed ten.
  EXPECT_EQ(r.b.CountOf(std::string("Chat ") + kBots[0] + " goodgame"), 10);
}

}  // namespace
}  // namespace room_test
