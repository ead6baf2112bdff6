/*
 * Events logged through the services world go into the cloud sink's queue, later frames send them
 * in batches, and the rows the embedded backend kept are read back and compared. Frames must
 * therefore run before the stored rows are looked at. The sink and the send-time check read the
 * same unscaled clock. An address with no listener shows the queue bound and the retry delay, and
 * the last test calls the service directly to find its request and rate limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/RemoteClient.h"
#include "platform/json/Json.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/CloudAnalyticsSink.h"
#include "servers/cloud/Store.h"
#include "support/FollowedCloud.h"
#include "support/ServicesWorld.h"

namespace cloud = platform::cloud;
using services_test::ServicesWorld;

namespace {

// What the service kept: "<event> <param>=<value>,..." per row, in path order (ids are random, so
// the rows are sorted by their text).
std::vector<std::string> KeptEvents(cloud::EmbeddedService& service) {
  std::vector<std::string> rows;
  service.Service().GetStore().Transact(false, [&](servers::cloud::Transaction& tx) {
    for (const auto& doc : tx.List("_analytics")) {
      std::string row = doc.fields.value("event", "?");
      for (const auto& param : doc.fields.value("params", platform::Json::array())) {
        row += " " + param.value("name", "?") + "=";
        // The key that is present picks the form, whole numbers first. A parameter with neither
        // number must carry "string", where null prints as "null"; std::to_string gives six
        // decimals, so 0.5 reads 0.500000.
        if (param.contains("long")) row += std::to_string(param["long"].get<std::int64_t>());
        else if (param.contains("double")) row += std::to_string(param["double"].get<double>());
        else row += param["string"].is_null() ? "null" : param["string"].get<std::string>();
      }
      rows.push_back(row);
    }
  });
  std::sort(rows.begin(), rows.end());
  return rows;
}

double RealTime(ServicesWorld& world) { return world.Runner.GetEngine().GetClock().UnscaledTime(); }

// Puts a fan-out in place of the world's own sink, which stays its first receiver. The caller's
// pointer is filled so a test can read Queued and Dropped. The clock lambda refers to the world,
// so the world must outlive the sink.
void UseCloudSink(ServicesWorld& world, cloud::CloudClient* client, std::shared_ptr<CloudAnalyticsSink>& sink) {
  sink = std::make_shared<CloudAnalyticsSink>(client, [&world] { return RealTime(world); });
  auto fanOut = std::make_shared<FanOutAnalyticsSink>();
  fanOut->Add(world.Sink);
  fanOut->Add(sink);
  world.Analytics->SinkRef = fanOut;
}

}  // namespace

TEST(CloudAnalyticsSink, EventsReachTheBackendInBatchesWithTheirValueForms) {
  ServicesWorld world;
  std::shared_ptr<CloudAnalyticsSink> sink;
  UseCloudSink(world, world.Backend.Client.get(), sink);
  world.Analytics->SendLevelUpEvent(4);
  world.Analytics->SendUIMenuEvent(BaseAnalyticsMaster::INGameMenuUI::Pause, true);
  world.Analytics->SendGameEvent(nullptr, BaseAnalyticsMaster::GameAnalyticsMoment::Master_End);  // nothing
  world.Analytics->LogEvent("Custom", {{"Ratio", 0.5}, {"Room", std::nullopt}});
  world.Frame();
  world.Frame();
  EXPECT_EQ(KeptEvents(*world.Backend.Service),
            (std::vector<std::string>{"Custom Ratio=0.500000 Room=null", "InGameMenu MenuEvent=Pause IsOn=True",
                                      "LevelUp Level=4"}));
  EXPECT_EQ(world.Sink->Lines.size(), 3u);  // the local sink got them too

  for (int i = 0; i < 120; ++i) world.Analytics->SendRateEvent(i % 5);
  const int before = world.Backend.Client->Calls("LogAnalytics");
  std::vector<double> sent;
  for (int frame = 0; frame < 300 && sink->Queued() > 0; ++frame) {
    world.Frame();
    // A call count ahead of the recorded times marks a new batch: with one time recorded and two
    // calls made since the start, the second batch left in this frame.
    if (world.Backend.Client->Calls("LogAnalytics") - before > static_cast<int>(sent.size())) sent.push_back(RealTime(world));
  }
  world.Frame();
  ASSERT_EQ(sent.size(), 3u);  // 50, 50 and 20
  EXPECT_GE(sent[1] - sent[0], CloudAnalyticsSink::SendIntervalSeconds - 1e-9);
  // The three rows of the first part plus the 120 rate events.
  EXPECT_EQ(KeptEvents(*world.Backend.Service).size(), 123u);
}

TEST(CloudAnalyticsSink, AnUnreachableBackendKeepsABoundedQueueAndIsAskedAgainLater) {
  ServicesWorld world;
  cloud::RemoteSettings settings;
  settings.url = "http://127.0.0.1:1";  // nothing listens there
  services_test::FollowedCloudClient client(cloud::MakeRemoteClient(settings));
  std::shared_ptr<CloudAnalyticsSink> sink;
  UseCloudSink(world, &client, sink);
  for (int i = 0; i < 1200; ++i) world.Analytics->SendDailyBonusEvent(i);
  // No frame has run yet, so 1200 events meet a queue of 1000 and 200 are dropped.
  EXPECT_EQ(sink->Queued(), CloudAnalyticsSink::MaxQueued);
  EXPECT_EQ(sink->Dropped(), 200u);
  world.Analytics->SendDailyBonusEvent(-1);
  EXPECT_EQ(sink->Dropped(), 201u);
  // Waiting in each frame gives the failed call its result, so one call in ten frames shows that
  // the failure itself holds back the next try.
  for (int i = 0; i < 10; ++i) {
    world.Frame();
    client.WaitForAll();
  }
  EXPECT_EQ(client.Calls("LogAnalytics"), 1);
  // The retry is not due after these 25 seconds but is after 6 more, which places the delay at
  // roughly half a minute.
  world.RunFor(25);
  client.WaitForAll();
  EXPECT_EQ(client.Calls("LogAnalytics"), 1);
  world.RunFor(6);
  client.WaitForAll();
  EXPECT_EQ(client.Calls("LogAnalytics"), 2);
  EXPECT_EQ(sink->Queued(), CloudAnalyticsSink::MaxQueued);  // nothing was lost by the failed tries
  // Takes the cloud sink out of the world, because the client it points to is declared after the
  // world and is destroyed before it.
  world.Analytics->SinkRef = world.Sink;
}

// The service takes analytics from anyone, so it bounds what one sender may send.
TEST(CloudAnalyticsService, RequestsAreBoundedAndSendersLimited) {
  services_test::EmbeddedBackend backend;
  auto& client = *backend.Client;
  auto event = [](const std::string& name, cloud::Value::List params = {}) {
    return cloud::Value(cloud::Fields{{"event", name}, {"params", std::move(params)}});
  };
  auto send = [&](cloud::Value::List events) {
    auto handle = client.LogAnalytics(events);
    EXPECT_TRUE(handle->WaitForTests(std::chrono::seconds(30)));
    return handle->Result().error;
  };
  struct Case {
    const char* what;
    cloud::Value::List events;
    cloud::CloudError error;
  };
  const std::string longText(1025, 'x');
  const Case cases[] = {
      {"one event", {event("LevelUp", {cloud::Fields{{"name", "Level"}, {"long", 3}}})}, cloud::CloudError::None},
      {"no name", {cloud::Value(cloud::Fields{{"params", cloud::Value::List{}}})}, cloud::CloudError::InvalidArgument},
      {"a long name", {event(std::string(65, 'n'))}, cloud::CloudError::InvalidArgument},
      {"a long text", {event("Chat", {cloud::Fields{{"name", "ChatMessage"}, {"string", longText}}})},
       cloud::CloudError::InvalidArgument},
      {"a parameter without a value", {event("Chat", {cloud::Fields{{"name", "ChatMessage"}}})}, cloud::CloudError::InvalidArgument},
      {"a list for a value", {event("Chat", {cloud::Fields{{"name", "x"}, {"long", cloud::Value::List{}}}})},
       cloud::CloudError::InvalidArgument},
      {"an event that is a text", {cloud::Value("LevelUp")}, cloud::CloudError::InvalidArgument},
      {"too many events", cloud::Value::List(51, event("Rate")), cloud::CloudError::InvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(send(c.events), c.error);
  }
  // Refused requests leave no rows behind, so the one valid event is all that is stored.
  EXPECT_EQ(KeptEvents(*backend.Service), std::vector<std::string>{"LevelUp Level=3"});
  int kept = 1;
  cloud::CloudError error = cloud::CloudError::None;
  while (error == cloud::CloudError::None && kept < 2000) {
    error = send(cloud::Value::List(50, event("Rate")));
    if (error == cloud::CloudError::None) kept += 50;
  }
  EXPECT_EQ(error, cloud::CloudError::RateLimited);
  // The valid event above counts as 1, and twelve full batches make 1 + 12 * 50 = 601; a
  // thirteenth accepted batch would give 651 and fail.
  EXPECT_LE(kept, 601);
}
