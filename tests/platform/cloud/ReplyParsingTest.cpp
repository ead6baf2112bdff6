// What the client makes of replies and frames a service should never send: each becomes a clear
// failure (or is dropped), never a crash or a success. A scripted transport stands in for the
// network, which cannot be made to send these.
#include <gtest/gtest.h>

#include "platform/cloud/ProtocolClient.h"
#include "platform/cloud/WireFormat.h"

namespace cloud_test {
namespace {

using namespace platform::cloud;
using platform::Json;

// Request runs its callback before it returns and gives the same status and body whatever is
// asked. That is why the tests can read Result() straight after Get, Call or SignIn, with nothing
// to wait for or pump in between.
class ScriptedTransport : public CloudTransport {
public:
  ScriptedTransport(int status, std::string body, std::vector<std::string> frames)
      : _status(status), _body(std::move(body)), _frames(std::move(frames)) {}
  Readiness CheckReadiness() override { return Readiness::Available; }
  void Request(ApiCall, std::function<void(int, std::string)> done) override { done(_status, _body); }
  // The channel is reported up first, then the frames are handed over in list order, all inside
  // this call. The order matters to the frames test, which checks snapshots by position.
  void StartChannel(std::function<void(std::string)> onFrame, std::function<void(bool)> onState) override {
    onState(true);
    for (const std::string& frame : _frames) onFrame(frame);
  }
  void SendFrame(std::string) override {}

private:
  int _status;
  std::string _body;
  std::vector<std::string> _frames;
};

TEST(ReplyParsing, BadRepliesAreFailures) {
  // One reply has three expected errors because each kind of request asks something different of
  // the same body.
  struct Case {
    int status;
    const char* body;
    CloudError get, call, signIn;
  };
  // With status 200, a body that is not a JSON object counts as a Network error. An object is
  // enough for Get, while Call and SignIn also look at its contents, so {"userId":"u"} alone gives
  // None, Failed and Internal. With an error status, a known code is mapped to its own error; an
  // unknown code, a flat error or HTML becomes Internal. Status 0 is Network.
  const Case cases[] = {
      {200, "", CloudError::Network, CloudError::Network, CloudError::Network},
      {200, "not json", CloudError::Network, CloudError::Network, CloudError::Network},
      {200, "[1,2]", CloudError::Network, CloudError::Network, CloudError::Network},
      {200, R"({"result":{"a":1}})", CloudError::None, CloudError::Failed, CloudError::Internal},
      {200, R"({"result":5})", CloudError::None, CloudError::Failed, CloudError::Internal},
      {200, R"({"userId":"u"})", CloudError::None, CloudError::Failed, CloudError::Internal},
      {403, R"({"error":{"code":"permission-denied","message":"no"}})", CloudError::PermissionDenied,
       CloudError::PermissionDenied, CloudError::PermissionDenied},
      {403, R"({"error":"flat"})", CloudError::Internal, CloudError::Internal, CloudError::Internal},
      {500, "<html>", CloudError::Internal, CloudError::Internal, CloudError::Internal},
      {404, R"({"error":{"code":"something-new"}})", CloudError::Internal, CloudError::Internal, CloudError::Internal},
      {0, "network: refused", CloudError::Network, CloudError::Network, CloudError::Network},
  };
  for (const Case& c : cases) {
    // A new client for each case, so the check that nobody is signed in cannot be affected by an
    // earlier reply.
    ProtocolClient client(std::make_unique<ScriptedTransport>(c.status, c.body, std::vector<std::string>{}));
    EXPECT_EQ(client.Get("Settings/X")->Result().error, c.get) << c.status << " " << c.body;
    EXPECT_EQ(client.Call("F", {})->Result().error, c.call) << c.status << " " << c.body;
    EXPECT_EQ(client.SignIn("a@b.c", "password")->Result().error, c.signIn) << c.status << " " << c.body;
    EXPECT_EQ(client.CurrentUserId(), "") << "a broken sign-in reply signs nobody in";
  }
}

TEST(ReplyParsing, BadFramesAreDroppedAndErrorsAreNotMissingDocuments) {
  // Only the last three frames carry the numeric id 1 of the single listener below, so they alone
  // become snapshots. The id "1" is a string and 99 belongs to no listener, so both are dropped.
  // Of the pushes, the one with message 7 is dropped; the one with a numeric "from" is delivered
  // with that field empty.
  std::vector<std::string> frames = {
      "garbage", "[]", R"({"op":5})", R"({"op":"snap"})", R"({"op":"snap","id":"1","exists":true})",
      R"({"op":"snap","id":99,"exists":true})", R"({"op":"push","message":7})",
      R"({"op":"push","message":{"from":3,"data":[1]}})",
      R"({"op":"snap","id":1,"exists":true,"fields":{"n":{"__ts":["x",1]},"t":{"__ts":[5,6]},"i":{"__inc":2}}})",
      R"({"op":"error","id":1,"code":"permission-denied","message":"no"})",
      R"({"op":"snap","id":1,"exists":false})",
  };
  ProtocolClient client(std::make_unique<ScriptedTransport>(200, "{}", frames));
  std::vector<DocumentSnapshot> seen;
  std::vector<PushMessage> pushes;
  client.Listen("UserMessages/me", [&](const DocumentSnapshot& s) { seen.push_back(s); });
  client.SetPushCallbacks(nullptr, [&](const PushMessage& m) { pushes.push_back(m); });
  client.Service();
  ASSERT_EQ(pushes.size(), 1u) << "only the push whose message is a map";
  EXPECT_EQ(pushes[0].from, "");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].exists);
  EXPECT_TRUE(seen[0].fields.Find("n")->IsMap()) << "a malformed timestamp stays a plain map";
  EXPECT_EQ(seen[0].fields.Find("t")->AsTimestamp(), (Timestamp{5, 6}));
  // A refused listen and a missing document both have exists false. Only the error tells them
  // apart, so code that reads a snapshot has to check it before treating the document as absent.
  EXPECT_EQ(seen[1].error, CloudError::PermissionDenied);
  EXPECT_FALSE(seen[1].exists);
  EXPECT_FALSE(seen[2].IsError());
}

TEST(WireFormat, ValuesKeepTheirKinds) {
  // The pairs 2 and 2.0 check that integers and doubles stay apart: the double is written with its
  // ".0", so it is read back as a double. Timestamps and increments have no JSON kind and travel
  // as maps with one marker key.
  Fields fields{{"i", 2}, {"d", 2.0}, {"t", Timestamp{1700000000, 5}}, {"inc", Increment{-3}}, {"s", "x"},
                {"n", nullptr}, {"b", true}, {"l", Value::List{1, "a"}}, {"m", Fields{{"k", 1.5}}}};
  std::string text = ToWire(fields).dump();
  EXPECT_EQ(text, R"({"i":2,"d":2.0,"t":{"__ts":[1700000000,5]},"inc":{"__inc":-3},"s":"x","n":null,"b":true,)"
                  R"("l":[1,"a"],"m":{"k":1.5}})");
  EXPECT_EQ(FieldsFromWire(Json::parse(text)), fields);
  // This is 2^64 - 1, above the signed 64-bit maximum, so it has to become a double instead of
  // wrapping to a negative integer.
  EXPECT_TRUE(FromWire(Json::parse("18446744073709551615")).IsDouble()) << "too big for 64 bits";
}

}  // namespace
}  // namespace cloud_test
