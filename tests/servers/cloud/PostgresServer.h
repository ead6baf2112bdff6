#pragma once
// A throw-away PostgreSQL 15 server for tests: initdb in a temporary folder, started on a free
// loopback port, stopped and removed afterwards. Unavailable (with the reason) when the server
// binaries are not installed. As root it runs the server as the "postgres" user, as PostgreSQL
// requires.
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace cloud_test {

class PostgresServer {
public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  PostgresServer() {
    namespace fs = std::filesystem;
    if (!fs::exists(fs::path(kBin) / "initdb") || !fs::exists(fs::path(kBin) / "pg_ctl")) {
      why = std::string("PostgreSQL 15 server binaries are not installed in ") + kBin;
      return;
    }
    char pattern[] = "/tmp/mavo-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
      why = "cannot make a temporary folder";
      return;
    }
    _dir = pattern;
    _runAs = "";
    if (::geteuid() == 0) {
      passwd* user = ::getpwnam("postgres");
      if (!user) {
        why = "running as root and there is no postgres user to run the server";
        return;
      }
      if (::chown(_dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
        why = "cannot hand the folder to the postgres user";
        return;
      }
      _runAs = "/usr/sbin/runuser -u postgres -- ";
    }
    std::string data = _dir + "/data";
    std::string init = _runAs + kBin + "/initdb -D " + data + " -A trust -U mavo --no-sync >" + _dir + "/initdb.log 2>&1";
    installed = true;
    if (std::system(init.c_str()) != 0) {
      why = "initdb failed (see " + _dir + "/initdb.log)";
      return;
    }
    // Another test process may take the free port first: try a few.
    for (int attempt = 0; attempt < 3 && !running; ++attempt) {
      port = FreePort();
      std::string start = _runAs + kBin + "/pg_ctl -D " + data + " -l " + _dir + "/server.log -w -t 30 -o \"-p " +
                          std::to_string(port) + " -k " + _dir +
                          " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200\" start >/dev/null 2>&1";
      running = std::system(start.c_str()) == 0;
    }
    if (!running) {
      why = "the server did not start (see " + _dir + "/server.log)";
      return;
    }
    url = "postgresql://mavo@127.0.0.1:" + std::to_string(port) + "/postgres";
  }

  ~PostgresServer() {
    if (running) {
      std::string stop = _runAs + kBin + "/pg_ctl -D " + _dir + "/data -m immediate -w stop >/dev/null 2>&1";
      (void)std::system(stop.c_str());
    }
    if (!_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(_dir, ignored);
    }
  }

  bool installed = false;  // the binaries are there (a failure to start is then a test failure)
  bool running = false;
  std::string why;
  std::string url;
  int port = 0;

private:
  static int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }
  std::string _dir;
  std::string _runAs;
};

}  // namespace cloud_test
