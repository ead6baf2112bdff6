/*
 * Runs ParseRealtimeUrl over two tables: addresses that must give a host and port, and strings
 * that must give no result but a non-empty error.
 */
#include <gtest/gtest.h>

#include "AppOptions.h"

namespace {

TEST(RealtimeAddress, ReadsHostAndPort) {
  struct Case {
    const char* url;
    const char* host;
    int port;
  };
  // Without a port the result is 7420, one trailing slash is accepted, and 1 and 65535 are the
  // port limits.
  for (const Case& c : {Case{"ws://127.0.0.1:7420", "127.0.0.1", 7420}, Case{"ws://localhost", "localhost", 7420},
                        Case{"ws://rooms.example:9000/", "rooms.example", 9000}, Case{"ws://h:1", "h", 1},
                        Case{"ws://h:65535", "h", 65535}}) {
    SCOPED_TRACE(c.url);
    std::string error;
    auto settings = ParseRealtimeUrl(c.url, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->host, c.host);
    EXPECT_EQ(settings->port, c.port);
  }
}

TEST(RealtimeAddress, RefusesAnythingElseWithAReason) {
  // 0 and 65536 lie just outside those limits; the last port overflows even a signed 64-bit
  // integer.
  for (const char* url : {"", "127.0.0.1:7420", "http://h:1", "wss://h:1", "ws://", "ws://:7420", "ws://h:", "ws://h:0",
                          "ws://h:65536", "ws://h:12ab", "ws://h:-1", "ws://h:1/rooms", "ws://user@h:1", "ws://[::1]:1",
                          "ws://h h:1", "ws://h:99999999999999999999"}) {
    SCOPED_TRACE(url);
    std::string error;
    EXPECT_FALSE(ParseRealtimeUrl(url, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
