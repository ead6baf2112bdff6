// The wire codec: every op round-trips, and bad input is refused with a reason, never a crash.
#include <gtest/gtest.h>

#include "platform/realtime/Protocol.h"

namespace platform::realtime {
namespace {

// Builds at least one message for each client op listed here. Other tests pick entries by
// position, [0], [9] and back(), and their expected texts contain the seq, so inserting or
// reordering entries breaks them.
std::vector<ClientMessage> EveryClientMessage() {
  std::vector<ClientMessage> all;
  auto add = [&](ClientOp op, auto fill) {
    ClientMessage m;
    m.op = op;
    // Numbered from the size before the push: the first message gets 1, and the Rpc at index 9
    // gets 10.
    m.seq = static_cast<std::int64_t>(all.size()) + 1;
    fill(m);
    all.push_back(m);
  };
  add(ClientOp::Hello, [](ClientMessage& m) {
    m.appVersion = "1.2";
    m.userId = "PL_ab";
    m.credential = std::string(64, 'f');
  });
  add(ClientOp::CreateRoom, [](ClientMessage& m) {
    m.room = "RO_1";
    m.options.MaxPlayers = 4;
    m.options.EmptyRoomTtlMs = 30000;
    m.options.IsVisible = false;
    m.options.LobbyPropertyKeys = {"s", "v"};
    // The second value holds two-byte UTF-8 characters, so text outside ASCII has to survive the
    // round trip too.
    m.options.InitialProperties = {{"s", "0"}, {"utf", "\xc3\xa9t\xc3\xa9"}};
    m.player = {{"i", "PL_ab"}};
  });
  add(ClientOp::JoinRoom, [](ClientMessage& m) { m.room = "RO_1"; m.player = {{"pl", "False"}}; });
  add(ClientOp::JoinRandomRoom, [](ClientMessage& m) { m.expected = {{"v", "50"}}; m.expectedMaxPlayers = 3; });
  add(ClientOp::LeaveRoom, [](ClientMessage&) {});
  // The nullopt entry stands for a key to remove and travels as a JSON null, which must stay
  // distinct from an empty text.
  add(ClientOp::SetRoomProps, [](ClientMessage& m) { m.changes = {{"a", "1"}, {"b", std::nullopt}}; });
  add(ClientOp::SetPlayerProps, [](ClientMessage& m) { m.changes = {{"pl", "True"}}; });
  // Sets just two of the optional fields, and with values that could pass for unset: a maxPlayers
  // of 0 must still be written. A setRoom with no field at all is refused, as the bad input test
  // shows.
  add(ClientOp::SetRoomState, [](ClientMessage& m) { m.maxPlayers = 0; m.isVisible = true; });
  add(ClientOp::SetMaster, [](ClientMessage& m) { m.actor = 7; });
  add(ClientOp::Rpc, [](ClientMessage& m) {
    m.channel = "room";
    m.method = "MakeMove";
    m.target = RpcTarget::MasterClient;
    // Covers a text whose own quotes need escaping, a truth value and an empty text. The explicit
    // std::string keeps the literals from being taken for another argument type.
    m.args = {std::string("{\"c\":1}"), true, std::string("")};
  });
  add(ClientOp::Ping, [](ClientMessage& m) { m.clientTime = 1234.5; });
  // A second Hello, this time with batch set. It has to stay last, because TheWireNamesAreStable
  // reads it through back() and expects seq 12.
  add(ClientOp::Hello, [](ClientMessage& m) {
    m.appVersion = "1.2";
    m.userId = "PL_ab";
    m.credential = std::string(16, 'c');
    m.batch = true;
  });
  return all;
}

// The server side counterpart. No number is assigned automatically here: each fill sets re, ev or
// neither, as its op needs. Index 7, PlayerLeft, is used by TheWireNamesAreStable, so new entries
// belong after it.
std::vector<ServerMessage> EveryServerMessage() {
  std::vector<ServerMessage> all;
  auto add = [&](ServerOp op, auto fill) {
    ServerMessage m;
    m.op = op;
    fill(m);
    all.push_back(m);
  };
  add(ServerOp::Welcome, [](ServerMessage& m) { m.re = 1; m.serverTime = 1.7e9; });
  // The fraction 0.25 is exact in binary, so the sum keeps it without rounding and a codec that
  // cut times to whole seconds would show up.
  add(ServerOp::Pong, [](ServerMessage& m) { m.re = 2; m.clientTime = 5; m.serverTime = 1.7e9 + 0.25; });
  add(ServerOp::Error, [](ServerMessage& m) { m.re = 3; m.code = 7; m.message = "bad"; });
  add(ServerOp::Joined, [](ServerMessage& m) {
    m.re = 4;
    m.ev = 9;
    // The snapshot is filled by position. Swapping neighbouring fields of the same type, such as
    // the two truth values, would still compile but change what is tested.
    m.snapshot = {"RO_1", 4, true, false, {{"gs", "x"}}, 1, 2, {{1, "PL_h", {{"i", "h"}}}, {2, "PL_j", {}}}};
  });
  add(ServerOp::JoinFailed, [](ServerMessage& m) { m.re = 5; m.code = 32746; m.message = "already"; });
  add(ServerOp::Left, [](ServerMessage& m) { m.re = 6; });
  add(ServerOp::PlayerEntered, [](ServerMessage& m) { m.ev = 10; m.member = {3, "PL_k", {{"pl", "False"}}}; });
  add(ServerOp::PlayerLeft, [](ServerMessage& m) { m.ev = 11; m.actor = 1; m.master = 2; });
  add(ServerOp::MasterChanged, [](ServerMessage& m) { m.ev = 12; m.actor = 3; });
  add(ServerOp::RoomProps, [](ServerMessage& m) { m.ev = 13; m.actor = 2; m.changes = {{"a", std::nullopt}}; m.corrective = true; });
  add(ServerOp::RoomState, [](ServerMessage& m) { m.ev = 14; m.actor = 1; m.maxPlayers = 2; });
  add(ServerOp::PlayerProps, [](ServerMessage& m) { m.ev = 15; m.actor = 2; m.changes = {{"pl", "True"}}; });
  add(ServerOp::Rpc, [](ServerMessage& m) { m.ev = 16; m.actor = 2; m.channel = "chat"; m.method = "ChatMessage"; m.args = {false}; });
  add(ServerOp::Closing, [](ServerMessage& m) { m.cause = DisconnectCause::AuthenticationFailed; m.message = "no"; });
  add(ServerOp::ToNameServer, [](ServerMessage&) {});
  return all;
}

// Compares wire texts, not message structs: encode, decode, encode again, and both texts must
// match. The exact spelling is left to the next test.
TEST(Protocol, EveryMessageRoundTripsThroughItsWireText) {
  for (const ClientMessage& message : EveryClientMessage()) {
    std::string text = Encode(message);
    auto decoded = DecodeClientMessage(text);
    // Has to be an ASSERT, since the next line dereferences the message. The decoder's reason is
    // printed on failure.
    ASSERT_TRUE(decoded.message) << text << ": " << decoded.error;
    EXPECT_EQ(Encode(*decoded.message), text);
  }
  for (const ServerMessage& message : EveryServerMessage()) {
    std::string text = Encode(message);
    auto decoded = DecodeServerMessage(text);
    ASSERT_TRUE(decoded.message) << text << ": " << decoded.error;
    EXPECT_EQ(Encode(*decoded.message), text);
  }
}

// Pins whole texts, including the order of the members, which is alphabetical and not the order in
// which the fields were filled. A renamed member or op would still pass the round trip but fail
// here.
TEST(Protocol, TheWireNamesAreStable) {
  EXPECT_EQ(Encode(EveryClientMessage()[9]),
            R"({"args":["{\"c\":1}",true,""],"channel":"room","method":"MakeMove","op":"rpc","seq":10,"target":"master"})");
  EXPECT_EQ(Encode(EveryServerMessage()[7]), R"({"actor":1,"ev":11,"master":2,"op":"playerLeft"})");
  // A hello that does not ask for batches is the text earlier clients sent.
  EXPECT_EQ(Encode(EveryClientMessage()[0]),
            R"({"credential":"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff","op":"hello","seq":1,"user":"PL_ab","version":"1.2"})");
  EXPECT_EQ(Encode(EveryClientMessage().back()),
            R"({"batch":true,"credential":"cccccccccccccccc","op":"hello","seq":12,"user":"PL_ab","version":"1.2"})");
}

// Splitting yields one piece more than there are line feeds, and empty pieces are kept. An empty
// frame therefore gives one empty piece, and two line feeds alone give three.
TEST(Protocol, AFrameSplitsIntoItsMessages) {
  struct Case {
    std::string frame;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {""}},
      {"{}", {"{}"}},
      {"{a}\n{b}\n{c}", {"{a}", "{b}", "{c}"}},
      {"{a}\n", {"{a}", ""}},
      {"\n\n", {"", "", ""}},
  };
  for (const Case& test : cases) {
    std::vector<std::string> pieces;
    // The callback receives a string_view, so each piece is copied into a string before it is
    // compared.
    SplitFrame(test.frame, [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(pieces, test.pieces) << test.frame;
  }
  // Every message joined into one batch frame comes back whole, line feeds in its texts included.
  std::vector<ServerMessage> messages = EveryServerMessage();
  // An argument with raw line feeds. Encode must write them as escapes, otherwise SplitFrame would
  // cut this message in the middle.
  ServerMessage lines;
  lines.op = ServerOp::Rpc;
  lines.ev = 17;
  lines.actor = 1;
  lines.method = "Chat";
  lines.args = {std::string("one\ntwo\r\n")};
  messages.push_back(lines);
  std::string frame;
  // The separator goes before each message except the first, so the frame does not end in a line
  // feed, which would add an empty last piece.
  for (const ServerMessage& message : messages) frame += (frame.empty() ? "" : "\n") + Encode(message);
  std::size_t at = 0;
  SplitFrame(frame, [&](std::string_view piece) {
    // An ASSERT inside the lambda leaves only this call, and splitting goes on with the next
    // piece. The check keeps messages[at] in range if there are too many pieces.
    ASSERT_LT(at, messages.size());
    auto decoded = DecodeServerMessage(piece);
    ASSERT_TRUE(decoded.message) << piece << ": " << decoded.error;
    EXPECT_EQ(Encode(*decoded.message), Encode(messages[at++]));
  });
  // Catches missing pieces. It also fails when a piece did not decode, because at is then not
  // advanced for it.
  EXPECT_EQ(at, messages.size());
}

// Each text must give no message and an error containing the expected fragment. Where a text
// breaks several rules, the fragment also fixes which is reported first: a hello with nothing but
// its op is refused for the missing seq, not for its missing user.
TEST(Protocol, BadClientInputIsRefusedWithAReason) {
  const std::string cred(16, 'c');
  std::string zeros = "0";
  // Starts from one value and appends MaxRequestValues more, so the array alone is one value over
  // the limit before the rest of the message is counted.
  for (std::size_t i = 0; i < Limits::MaxRequestValues; ++i) zeros += ",0";
  // In the nesting cases the message object itself counts as a level, so MaxNesting brackets
  // inside it are already one too many. The join whose player nests down to g is nine objects deep
  // and must fail for its depth, although a player value that is not a text would be refused as
  // well.
  struct Case {
    std::string text;
    std::string error;  // a fragment of the reason
  } cases[] = {
      {"", "not a JSON object"},
      {"not json", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"op":"hello"})", "missing field \"seq\""},
      {R"({"op":"hello","seq":-1})", "\"seq\" is out of range"},
      {R"({"op":"hello","seq":"1"})", "\"seq\" must be an integer"},
      {R"({"op":"hello","seq":1.5})", "\"seq\" must be an integer"},
      {R"({"op":"hello","seq":99999999999999999999})", "\"seq\""},
      {R"({"op":"fly","seq":1})", "unknown op \"fly\""},
      {R"({"op":7,"seq":1})", "\"op\" must be a text"},
      {R"({"op":"hello","seq":1,"version":"1","user":"u","credential":"short"})", "\"credential\" has a bad length"},
      {R"({"op":"hello","seq":1,"version":"1","user":"","credential":")" + cred + R"("})", "\"user\" has a bad length"},
      {R"({"op":"hello","seq":1,"version":"1","user":"u","credential":")" + cred + R"(","batch":1})", "\"batch\" must be true or false"},
      {R"({"op":"join","seq":1,"room":")" + std::string(129, 'r') + R"(","player":{}})", "\"room\" has a bad length"},
      {R"({"op":"join","seq":1,"room":"r"})", "missing field \"player\""},
      {R"({"op":"join","seq":1,"room":"r","player":{"i":5}})", "must be texts"},
      {R"({"op":"join","seq":1,"room":"r","player":{"":"x"}})", "bad length"},
      {R"({"op":"join","seq":1,"room":"r","player":{")" + std::string(65, 'k') + R"(":"x"}})", "bad length"},
      {R"({"op":"join","seq":1,"room":"r","player":[]})", "must be an object"},
      {R"({"op":"create","seq":1,"room":"r","player":{},"options":{"maxPlayers":256,"emptyTtlMs":0,"visible":true,"open":true,"lobbyKeys":[],"props":{}}})", "out of range"},
      {R"({"op":"create","seq":1,"room":"r","player":{},"options":{"maxPlayers":4,"emptyTtlMs":-5,"visible":true,"open":true,"lobbyKeys":[],"props":{}}})", "out of range"},
      {R"({"op":"create","seq":1,"room":"r","player":{},"options":{"maxPlayers":4,"emptyTtlMs":0,"visible":1,"open":true,"lobbyKeys":[],"props":{}}})", "true or false"},
      {R"({"op":"create","seq":1,"room":"r","player":{},"options":{"maxPlayers":4,"emptyTtlMs":0,"visible":true,"open":true,"lobbyKeys":[3],"props":{}}})", "list of texts"},
      {R"({"op":"create","seq":1,"room":"r","player":{},"options":"big"})", "must be an object"},
      {R"({"op":"setRoomProps","seq":1,"props":{"a":["x"]}})", "must be texts"},
      {R"({"op":"setPlayerProps","seq":1,"props":{"a":1}})", "must be texts"},
      {R"({"op":"setRoom","seq":1})", "needs"},
      {R"({"op":"setRoom","seq":1,"maxPlayers":-1})", "out of range"},
      {R"({"op":"setMaster","seq":1,"actor":0})", "out of range"},
      {R"({"op":"setMaster","seq":1,"actor":"2"})", "must be an integer"},
      {R"({"op":"rpc","seq":1,"channel":"c","method":"","target":"all","args":[]})", "\"method\" has a bad length"},
      {R"({"op":"rpc","seq":1,"channel":"c","method":"m","target":"everyone","args":[]})", "\"target\""},
      {R"({"op":"rpc","seq":1,"channel":"c","method":"m","target":"all","args":[{"x":1}]})", "texts and truth values"},
      {R"({"op":"rpc","seq":1,"channel":"c","method":"m","target":"all","args":[null]})", "texts and truth values"},
      {R"({"op":"rpc","seq":1,"channel":"c","method":"m","target":"all","args":"x"})", "texts and truth values"},
      {R"({"op":"ping","seq":1,"t":"now"})", "must be a number"},
      // Nesting beyond the limit, even in a member nobody reads, costs no more than its refusal.
      {R"({"op":"ping","seq":1,"t":1,"x":)" + std::string(Limits::MaxNesting, '[') + std::string(Limits::MaxNesting, ']') + "}",
       "nesting too deep"},
      {R"({"op":"ping","seq":1,"t":1,"x":)" + std::string(130'000, '[') + std::string(130'000, ']') + "}", "nesting too deep"},
      {R"({"op":"join","seq":1,"room":"r","player":{"a":{"b":{"c":{"d":{"e":{"f":{"g":{}}}}}}}}})", "nesting too deep"},
      {R"({"op":"ping","seq":1,"t":1,"x":[)" + zeros + "]}", "too many values"},
  };
  for (const Case& test : cases) {
    auto decoded = DecodeClientMessage(test.text);
    EXPECT_FALSE(decoded.message) << test.text;
    // Only a fragment is searched for, so the wording around it may change without breaking the
    // case.
    EXPECT_NE(decoded.error.find(test.error), std::string::npos) << test.text << " -> " << decoded.error;
  }
  // Too many arguments, too many keys, too large.
  std::string args = "[";
  // The loop includes 256, so the list holds 257 values. The comma is left out before the first.
  for (int i = 0; i <= 256; ++i) args += std::string(i ? "," : "") + "true";
  args += "]";
  EXPECT_FALSE(DecodeClientMessage(R"({"op":"rpc","seq":1,"channel":"c","method":"m","target":"all","args":)" + args + "}").message);
  std::string props = "{";
  // Writes MaxTableEntries + 1 pairs. The keys k0, k1 and so on are all different, because a
  // repeated key would replace its earlier value and not add an entry.
  for (int i = 0; i <= static_cast<int>(Limits::MaxTableEntries); ++i) props += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":\"v\"";
  props += "}";
  EXPECT_FALSE(DecodeClientMessage(R"({"op":"setRoomProps","seq":1,"props":)" + props + "}").message);
  std::string large = R"({"op":"setRoomProps","seq":1,"props":{"a":")" + std::string(2000, 'x') + "\"}}";
  // The same text passes under the default size limit and fails under a limit of 1000, so its
  // length is the sole reason for the refusal.
  EXPECT_TRUE(DecodeClientMessage(large).message);
  EXPECT_EQ(DecodeClientMessage(large, 1000).error, "message too large");
  // The request number survives a refusal, so the error reply can answer it.
  EXPECT_EQ(DecodeClientMessage(R"({"op":"fly","seq":42})").seq, 42);
}

TEST(Protocol, OddButValidClientInputIsRead) {
  // The largest depth still accepted: MaxNesting - 1 arrays inside the message object make exactly
  // MaxNesting levels. One more bracket gives the case refused in the test above.
  const std::string deepest = std::string(Limits::MaxNesting - 1, '[') + std::string(Limits::MaxNesting - 1, ']');
  struct Case {
    std::string text;
    // Writing the message back shows what the decoder kept. Skipped members are gone, keys come
    // out sorted, and a time read as 1 returns as 1.0 because it is held as a floating point
    // number.
    std::string encoded;  // what the decoded message writes back
  } cases[] = {
      // Unknown members are skipped whatever they hold, up to the nesting limit.
      {R"({"op":"ping","seq":3,"t":1,"x":)" + deepest + R"(,"y":{"z":[1,"2",null]}})", R"({"op":"ping","seq":3,"t":1.0})"},
      {" {\"t\" : 2 ,\n\"op\":\"ping\",\t\"seq\":4} ", R"({"op":"ping","seq":4,"t":2.0})"},
      // A repeated member or key keeps its last value.
      {R"({"op":"ping","seq":1,"seq":5,"t":1})", R"({"op":"ping","seq":5,"t":1.0})"},
      {R"({"op":"setRoomProps","seq":1,"props":{"b":"2","a":"1","b":null}})", R"({"op":"setRoomProps","props":{"a":"1","b":null},"seq":1})"},
      {R"({"op":"setRoomProps","seq":1,"props":{"\u0061":"\u00e9\ud83d\ude00"}})", "{\"op\":\"setRoomProps\",\"props\":{\"a\":\"\xc3\xa9\xf0\x9f\x98\x80\"},\"seq\":1}"},
      // A member of the wrong type that the op does not use is ignored like any unknown one.
      {R"({"op":"leave","seq":6,"props":5,"room":[],"args":{}})", R"({"op":"leave","seq":6})"},
  };
  for (const Case& test : cases) {
    auto decoded = DecodeClientMessage(test.text);
    ASSERT_TRUE(decoded.message) << test.text << ": " << decoded.error;
    EXPECT_EQ(Encode(*decoded.message), test.encoded) << test.text;
  }
}

// Mirrors the client checks for the other direction. Among the cases are a welcome without its
// time, a member number sent as text, a client op sent to the server decoder, and nesting that is
// too deep in a member the op does not use.
TEST(Protocol, BadServerInputIsRefusedWithAReason) {
  const char* cases[] = {
      R"({"op":"welcome"})",
      R"({"op":"joined","re":1,"room":{"name":"r","maxPlayers":4,"visible":true,"open":true,"props":{},"master":1,"you":1,"members":[{"actor":"1"}]}})",
      R"({"op":"joined","re":1,"room":{"name":"r","maxPlayers":4,"visible":true,"open":true,"props":{},"master":1,"you":0,"members":[]}})",
      R"({"op":"entered","ev":1,"member":5})",
      R"({"op":"playerLeft","ev":1,"actor":-3})",
      R"({"op":"roomProps","ev":1,"actor":1,"props":{"a":2}})",
      R"({"op":"rpc","ev":1,"actor":1,"channel":"c","method":"m","args":[1]})",
      R"({"op":"closing"})",
      R"({"op":"hello","seq":1})",
      R"({"op":"welcome","time":1,"re":-1})",
      R"({"op":"welcome","time":1,"x":[[[[[[[[[]]]]]]]]]})",
  };
  for (const char* text : cases) {
    auto decoded = DecodeServerMessage(text);
    EXPECT_FALSE(decoded.message) << text;
    // Only the presence of a reason is checked here, so these texts do not fix its wording.
    EXPECT_FALSE(decoded.error.empty()) << text;
  }
  // An unknown cause name reads as a server close rather than failing the message.
  auto closing = DecodeServerMessage(R"({"op":"closing","cause":"Gremlins"})");
  ASSERT_TRUE(closing.message);
  EXPECT_EQ(closing.message->cause, DisconnectCause::ServerClosed);
}

}  // namespace
}  // namespace platform::realtime
