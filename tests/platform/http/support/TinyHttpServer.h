#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (a free port chosen by the system) for client tests: each path
// answers with a scripted response or misbehaves on purpose.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ScriptedResponse {
  enum class Kind {
    Normal,     // status, headers and body as given
    Hang,       // read the request, then never answer (until the server stops)
    Close,      // close the connection without answering
    Truncated,  // announce the body's length plus 100, send the body, close
  };
  Kind kind = Kind::Normal;
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class TinyHttpServer {
public:
  TinyHttpServer();
  ~TinyHttpServer();
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  // An exact path with its query, or a path without one, which then answers any query.
  void Route(const std::string& path, ScriptedResponse response);
  int Port() const { return _port; }
  std::string Url(const std::string& path) const;
  std::vector<std::string> RequestedPaths() const;

private:
  void AcceptLoop();
  void Serve(int client);

  int _listener = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::thread _acceptThread;
  mutable std::mutex _mutex;
  std::map<std::string, ScriptedResponse> _routes;
  std::vector<std::string> _requested;
  std::vector<std::thread> _connections;
  std::vector<int> _clients;
};

}  // namespace testing_support
