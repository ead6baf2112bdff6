/*
 * Exercises the HTTP client against a scripted server on the loopback interface, so no outside
 * network is needed. Requests go through HttpClient::Get, which returns a handle at once; the
 * tests either wait on it, inspect it immediately or drop it. A table pairs each scripted path
 * with the success flag, status, body and error text the finished handle must show. Further tests
 * cover refused addresses, a port nobody listens on and handles released early.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/Log.h"
#include "platform/http/HttpClient.h"
#include "support/TinyHttpServer.h"

using namespace platform;
using testing_support::ScriptedResponse;
using testing_support::TinyHttpServer;
using Kind = ScriptedResponse::Kind;

namespace {

constexpr std::chrono::seconds kWait{30};

// Starts a GET and blocks until it completes or kWait runs out. A timeout is recorded as a failure
// but the handle is still returned, so callers check Done themselves before reading results.
HttpHandle Fetch(const std::string& url, HttpOptions options = {}) {
  HttpHandle handle = HttpClient::Get(url, options);
  EXPECT_TRUE(handle->WaitForTests(kWait)) << url;
  return handle;
}

}  // namespace

TEST(HttpClient, ResponsesAndFailuresFromALocalServer) {
  TinyHttpServer server;
  // The explicit length of 16 keeps the embedded NUL bytes; without it the string would end after
  // the first 8. The body comparison then proves that binary content is not cut at a NUL.
  const std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  server.Route("/text", {Kind::Normal, 200, "{\"ok\": true}", {{"Content-Type", "application/json"}}});
  server.Route("/picture", {Kind::Normal, 200, picture, {{"Content-Type", "image/png"}}});
  server.Route("/empty", {Kind::Normal, 204, "", {}});
  server.Route("/error", {Kind::Normal, 500, "oops", {}});
  server.Route("/big", {Kind::Normal, 200, std::string(5000, 'x'), {}});
  server.Route("/truncated", {Kind::Truncated, 200, "half", {}});
  server.Route("/close", {Kind::Close, 200, "", {}});
  server.Route("/hang", {Kind::Hang, 200, "", {}});
  server.Route("/redirect", {Kind::Normal, 302, "", {{"Location", "/text"}}});
  server.Route("/to-file", {Kind::Normal, 302, "", {{"Location", "file:///etc/passwd"}}});
  server.Route("/to-ftp", {Kind::Normal, 302, "", {{"Location", "ftp://127.0.0.1/x"}}});
  server.Route("/loop", {Kind::Normal, 302, "", {{"Location", "/loop"}}});

  struct Case {
    std::string path;
    bool success;
    long status;
    std::string body;
    std::string errorFragment;
    HttpOptions options;
  };
  HttpOptions small;
  // The same 5000-byte body of /big passes with default options and fails under this limit of
  // 4096.
  small.maxBodyBytes = 4096;
  HttpOptions quick;
  quick.timeoutSeconds = 0.3;
  HttpOptions noRedirects;
  noRedirects.maxRedirects = 0;
  const Case cases[] = {
      {"/text", true, 200, "{\"ok\": true}", "", {}},
      {"/picture", true, 200, picture, "", {}},
      {"/empty", true, 204, "", "", {}},
      {"/error", false, 500, "oops", "HTTP 500", {}},
      {"/missing", false, 404, "no such path", "HTTP 404", {}},
      {"/big", true, 200, std::string(5000, 'x'), "", {}},
      {"/big", false, 200, "", "larger than 4096", small},
      {"/truncated", false, 200, "", "", {}},
      {"/close", false, 0, "", "", {}},
      {"/hang", false, 0, "", "timed out", quick},
      {"/redirect", true, 200, "{\"ok\": true}", "", {}},
      {"/redirect", false, 302, "", "HTTP 302", noRedirects},
      {"/to-file", false, 302, "", "", {}},
      {"/to-ftp", false, 302, "", "", {}},
      {"/loop", false, 302, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpHandle handle = Fetch(server.Url(c.path), c.options);
    ASSERT_TRUE(handle->Done());
    EXPECT_EQ(handle->Success(), c.success) << handle->Error();
    // The status survives a failure that comes after the headers: 200 for an oversized or
    // truncated body, 302 for a redirect not followed. It is 0 when no response arrived, as for
    // /close and /hang.
    EXPECT_EQ(handle->Status(), c.status);
    // A failed case with an empty expected body leaves the body unchecked. /error and /missing do
    // check it, since an HTTP error still delivers its text.
    if (c.success || !c.body.empty()) {
      EXPECT_EQ(handle->Body(), c.body);
    }
    // Error text and success exclude each other: a successful handle has none, a failed one must
    // have some.
    EXPECT_EQ(handle->Error().empty(), c.success) << handle->Error();
    if (!c.errorFragment.empty()) {
      EXPECT_NE(handle->Error().find(c.errorFragment), std::string::npos) << handle->Error();
    }
  }
  // The redirects to other schemes were never followed anywhere.
  for (const std::string& path : server.RequestedPaths()) EXPECT_EQ(path.find("passwd"), std::string::npos);
}

TEST(HttpClient, RefusesNonWebAddressesWithoutNetworkTraffic) {
  const std::string cases[] = {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "javascript:alert(1)",
                               "", "127.0.0.1/path", "http://", "http:///x", "http://a b", "dict://127.0.0.1:1/"};
  // Besides other schemes, the list holds an address without a scheme, ones without a host and one
  // with a space. Done must be true without any wait, because the refusal happens inside Get.
  for (const std::string& url : cases) {
    LogCapture log;
    HttpHandle handle = HttpClient::Get(url);
    EXPECT_TRUE(handle->Done()) << url;  // at once
    EXPECT_FALSE(handle->Success());
    EXPECT_NE(handle->Error().find("only http and https"), std::string::npos) << url;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused"));
  }
}

TEST(HttpClient, ConnectionRefusedIsAnError) {
  std::string url;
  {
    // The server lives just long enough to supply a port. After this scope its listener is closed,
    // so the connection is refused and the status stays 0.
    TinyHttpServer gone;
    url = gone.Url("/text");
  }
  HttpHandle handle = Fetch(url);
  EXPECT_FALSE(handle->Success());
  EXPECT_EQ(handle->Status(), 0);
  EXPECT_FALSE(handle->Error().empty());
}

TEST(HttpClient, DroppingHandlesBeforeCompletionIsSafe) {
  TinyHttpServer server;
  server.Route("/hang", {Kind::Hang, 200, "", {}});
  server.Route("/text", {Kind::Normal, 200, "fine", {}});
  // More hanging requests than there are workers; each is cancelled when its handle goes.
  for (int i = 0; i < 10; ++i) HttpClient::Get(server.Url("/hang"));
  // This request can finish only if the dropped ones have given up their workers, as the hanging
  // path never answers by itself.
  HttpHandle stillWanted = HttpClient::Get(server.Url("/text"));
  ASSERT_TRUE(stillWanted->WaitForTests(kWait));
  EXPECT_TRUE(stillWanted->Success());
  EXPECT_EQ(stillWanted->Body(), "fine");
  // Not done yet: nothing is visible.
  HttpHandle pending = HttpClient::Get(server.Url("/hang"));
  if (!pending->Done()) {
    EXPECT_EQ(pending->Body(), "");
    EXPECT_EQ(pending->Status(), 0);
    EXPECT_FALSE(pending->Success());
  }
}
