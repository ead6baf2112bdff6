#pragma once
// HTTP GET on worker threads. Get() returns at once with a handle that the game polls once a frame;
// the results appear together when Done() turns true. Only http and https addresses are fetched, and
// redirects are followed only to http and https. Dropping the handle before it is done cancels the
// transfer; the worker never touches anything but the request's own state.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct HttpOptions {
  double timeoutSeconds = 15;            // the whole transfer, connecting included
  std::size_t maxBodyBytes = 8u << 20;   // a longer body fails the request
  int maxRedirects = 5;                  // 0 refuses redirects
};

class HttpRequest {
public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return _url; }

  // Until Done() the other answers are their empty defaults.
  bool Done() const;
  // Done, transferred completely, and a 2xx status.
  bool Success() const;
  long Status() const;            // 0 when no response arrived
  const std::string& Body() const;
  const std::string& Error() const;  // "" on success; otherwise why (also "HTTP 404")

  // Blocks until done or the time passes (tests and tools; the game polls Done()).
  bool WaitForTests(std::chrono::milliseconds limit) const;

  struct State;

private:
  friend class HttpClient;
  HttpRequest(std::string url, std::shared_ptr<State> state);
  std::string _url;
  std::shared_ptr<State> _state;
};

using HttpHandle = std::shared_ptr<HttpRequest>;

class HttpClient {
public:
  // GET of a text document or of a picture's bytes (decode them with platform/image).
  static HttpHandle Get(std::string url, HttpOptions options = {});

  static bool IsAllowedUrl(std::string_view url);
};

}  // namespace platform
