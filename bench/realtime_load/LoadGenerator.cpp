// realtime_load: opens many WebSocket clients against mavo-realtime on loopback and measures it.
//
//   rooms mode (default): clients four to a room; each room's master publishes a game-state-sized
//     room-property write and each other member sends a "MakeMove"-sized remote call to the master,
//     once per --interval-ms. Reports connected clients, deliveries per second, relay latency
//     (p50/p99/max) and checks that nothing was lost or reordered.
//     With --target echo the same clients send the same messages at the same times to a bare
//     echo server, each getting its own back: the floor of that load on this machine.
//   echo mode: closed-loop round trips: against a bare echo server (--target echo), or against
//     mavo-realtime as a remote call each client sends to itself as its room's master.
//
// --processes K forks K generator processes (a process may hold at most ~20,000 sockets here);
// the parent coordinates them, samples the server's memory (--server-pid) once every client is
// connected and idle, then starts the traffic and merges the results.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/realtime/Protocol.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using platform::realtime::DecodeServerMessage;
using platform::realtime::ServerOp;

namespace {

struct Options {
  std::string host = "127.0.0.1";
  unsigned short port = 7420;
  int clients = 100;
  int processes = 1;
  int seconds = 10;
  int intervalMs = 1000;
  int stateBytes = 2048;
  int moveBytes = 120;
  int pingMs = 1000;
  int connectBatch = 200;
  std::string mode = "rooms";
  std::string target = "realtime";
  int serverPid = 0;
  std::string prefix = "L";
  bool batch = true;  // say "batch" in hello: the server may combine messages in one frame
};

std::int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Linear 10-microsecond buckets up to 500 ms, then one overflow bucket.
struct Histogram {
  static constexpr int kBuckets = 50'000;
  std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(kBuckets + 1, 0);
  std::int64_t maxNs = 0;
  std::uint64_t total = 0;
  void Add(std::int64_t ns) {
    counts[std::min<std::int64_t>(kBuckets, std::max<std::int64_t>(0, ns / 10'000))]++;
    maxNs = std::max(maxNs, ns);
    ++total;
  }
  double PercentileUs(double p) const {
    if (total == 0) return 0;
    std::uint64_t rank = static_cast<std::uint64_t>(p * static_cast<double>(total - 1));
    std::uint64_t seen = 0;
    for (int i = 0; i <= kBuckets; ++i) {
      seen += counts[i];
      if (seen > rank) return i * 10.0 + 5.0;
    }
    return kBuckets * 10.0;
  }
};

// Fields of /proc/PID/stat, counted from 1 as in proc(5); empty when the process is gone.
std::vector<std::string> StatFields(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::vector<std::string> fields{"", "", ""};  // pid and name are not needed
  std::istringstream rest(text.substr(close + 2));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// User and system time of a process so far, in seconds.
double CpuSeconds(int pid) {
  auto fields = StatFields(pid);
  if (fields.size() <= 15) return 0;
  return static_cast<double>(std::stoull(fields[14]) + std::stoull(fields[15])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Page faults of a process so far (minor, which may still reclaim memory on a busy machine).
std::uint64_t PageFaults(int pid) {
  auto fields = StatFields(pid);
  return fields.size() > 12 ? std::stoull(fields[10]) + std::stoull(fields[12]) : 0;
}

long RssKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

struct Stats {
  int connected = 0;
  int joined = 0;
  int errors = 0;
  std::uint64_t delivered = 0;
  std::uint64_t sent = 0;
  std::uint64_t lost = 0;
  std::uint64_t reordered = 0;
  Histogram latency;
  std::int64_t loopLateMaxNs = 0;  // how late the generator ran its own 5 ms tick in the traffic
};

class Generator;

struct Room {
  std::string name;
  std::vector<class Client*> members;  // [0] is the creator and master
  int entered = 0;                     // members the master has seen enter
  bool active = false;
  std::int64_t nextFireNs = 0;
  std::int64_t propsSent = 0;
};

class Client : public std::enable_shared_from_this<Client> {
public:
  Client(Generator& generator, int index, Room* room) : index(index), room(room), _g(generator), _ws(_ioc()) {}

  void Start();
  void Send(std::string text);
  void SendJoin() {
    if (joinSent) return;
    joinSent = true;
    Send(R"({"op":"join","seq":2,"room":")" + room->name + R"(","player":{}})");
  }
  void Stop() {
    beast::error_code ignored;
    beast::get_lowest_layer(_ws).socket().close(ignored);
  }

  int index;
  Room* room;
  int actor = 0;
  bool connected = false;
  bool joined = false;
  bool joinSent = false;
  std::int64_t seq = 2;
  std::int64_t movesSent = 0;
  std::int64_t nextPingNs = 0;
  // What arrived: the master's writes at each member, each sender's moves at the master.
  std::int64_t lastProps = 0;
  std::int64_t propsReceived = 0;
  std::map<int, std::int64_t> lastMove;
  std::map<int, std::int64_t> movesReceived;
  std::int64_t echoSentNs = 0;
  std::int64_t propsSentEcho = 0;  // rooms mode against the echo server: the master's "writes"
  std::int64_t echoesReceived = 0;
  std::int64_t lastEcho = 0;

private:
  net::io_context& _ioc();
  void OnMessage(const std::string& text);
  void DoRead();
  void DoWrite();
  void SendEcho();

  Generator& _g;
  websocket::stream<beast::tcp_stream> _ws;
  beast::flat_buffer _buffer;
  std::deque<std::string> _out;
  bool _writing = false;
};

class Generator {
public:
  Generator(Options options, int first, int count) : options(std::move(options)), first(first), count(count), timer(ioc) {}

  Options options;
  int first;
  int count;
  net::io_context ioc{1};
  net::steady_timer timer;
  std::vector<std::unique_ptr<Room>> rooms;
  std::vector<std::shared_ptr<Client>> clients;
  Stats stats;
  std::size_t nextToStart = 0;
  int inFlight = 0;
  bool traffic = false;
  bool stopping = false;
  std::string statePadding;
  std::string movePadding;

  bool EchoMode() const { return options.mode == "echo"; }
  bool ToEcho() const { return options.target == "echo"; }

  void Prepare() {
    statePadding.assign(static_cast<std::size_t>(std::max(0, options.stateBytes - 40)), 's');
    movePadding.assign(static_cast<std::size_t>(std::max(0, options.moveBytes - 40)), 'm');
    for (int i = 0; i < count; ++i) {
      int global = first + i;
      Room* room = nullptr;
      if (!EchoMode()) {
        if (i % 4 == 0) {
          rooms.push_back(std::make_unique<Room>());
          rooms.back()->name = options.prefix + "r" + std::to_string(global / 4);
        }
        room = rooms.back().get();
      }
      clients.push_back(std::make_shared<Client>(*this, global, room));
      if (room) room->members.push_back(clients.back().get());
    }
  }

  // Keeps at most connectBatch connections in their handshake at once.
  void StartMore() {
    while (inFlight < options.connectBatch && nextToStart < clients.size()) {
      ++inFlight;
      clients[nextToStart++]->Start();
    }
  }
  void SetupDone() {
    --inFlight;
    StartMore();
  }

  bool SetupComplete() const {
    if (ToEcho()) return stats.connected + stats.errors >= count;
    if (EchoMode()) return stats.joined + stats.errors >= count;
    return stats.joined + stats.errors >= count &&
           std::all_of(rooms.begin(), rooms.end(), [](const auto& r) { return r->active || r->members.size() == 1; });
  }

  void Tick() {
    timer.expires_after(std::chrono::milliseconds(5));
    std::int64_t dueNs = NowNs() + 5'000'000;
    bool watched = traffic;  // not a tick armed before the parent's go, which blocks the process
    timer.async_wait([this, dueNs, watched](beast::error_code ec) {
      if (ec || stopping) return;
      std::int64_t now = NowNs();
      // A generator that falls behind shows up as the server's latency: its own delay is reported.
      if (watched && traffic) stats.loopLateMaxNs = std::max(stats.loopLateMaxNs, now - dueNs);
      if (traffic && !EchoMode()) {
        for (auto& room : rooms) {
          if (!room->active || room->nextFireNs > now) continue;
          room->nextFireNs += options.intervalMs * 1'000'000LL;
          Fire(*room, now);
        }
      }
      if (options.pingMs > 0 && !EchoMode()) {
        for (auto& client : clients) {
          if (!client->connected || client->nextPingNs > now) continue;
          client->nextPingNs = now + options.pingMs * 1'000'000LL;
          client->Send(R"({"op":"ping","seq":0,"t":1})");
        }
      }
      Tick();
    });
  }

  void Fire(Room& room, std::int64_t now) {
    Client* master = room.members[0];
    if (ToEcho()) {
      // What each member would send the room, straight back from the echo server.
      for (Client* member : room.members) {
        bool isMaster = member == master;
        std::int64_t& sent = isMaster ? member->propsSentEcho : member->movesSent;
        member->Send(std::to_string(++sent) + " " + std::to_string(now) + " " + (isMaster ? statePadding : movePadding));
        stats.sent++;
      }
      return;
    }
    std::string stamp = std::to_string(++room.propsSent) + " " + std::to_string(now) + " ";
    master->Send(R"({"op":"setRoomProps","seq":)" + std::to_string(++master->seq) + R"(,"props":{"gs":")" + stamp +
                 statePadding + "\"}}");
    stats.sent++;
    for (std::size_t i = 1; i < room.members.size(); ++i) {
      Client* member = room.members[i];
      std::string move = std::to_string(++member->movesSent) + " " + std::to_string(now) + " ";
      member->Send(R"({"op":"rpc","seq":)" + std::to_string(++member->seq) +
                   R"(,"channel":"room","method":"MakeMove","target":"master","args":[")" + move + movePadding + "\"]}");
      stats.sent++;
    }
  }

  void BeginTraffic() {
    traffic = true;
    std::int64_t now = NowNs();
    if (ToEcho())
      for (auto& room : rooms) room->active = true;
    // Spread the rooms evenly over one interval.
    for (std::size_t i = 0; i < rooms.size(); ++i)
      rooms[i]->nextFireNs = now + static_cast<std::int64_t>(i) * options.intervalMs * 1'000'000LL / std::max<std::size_t>(1, rooms.size());
    if (EchoMode())
      for (auto& client : clients)
        if (client->connected) client->Send("");  // the first round trip of each client
  }

  // After the traffic: everything sent must have arrived where it was addressed.
  void CountLosses() {
    if (ToEcho()) {
      for (auto& client : clients)
        stats.lost += static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, client->propsSentEcho + client->movesSent - client->echoesReceived));
      return;
    }
    for (auto& room : rooms) {
      if (!room->active) continue;
      Client* master = room->members[0];
      for (Client* member : room->members)
        stats.lost += static_cast<std::uint64_t>(std::max<std::int64_t>(0, room->propsSent - member->propsReceived));
      for (std::size_t i = 1; i < room->members.size(); ++i) {
        Client* member = room->members[i];
        stats.lost += static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, member->movesSent - master->movesReceived[member->actor]));
      }
    }
  }
};

net::io_context& Client::_ioc() { return _g.ioc; }

void Client::Start() {
  auto self = shared_from_this();
  tcp::endpoint endpoint(net::ip::make_address(_g.options.host), _g.options.port);
  beast::get_lowest_layer(_ws).expires_after(std::chrono::seconds(30));
  beast::get_lowest_layer(_ws).async_connect(endpoint, [self](beast::error_code ec) {
    if (ec) {
      self->_g.stats.errors++;
      return self->_g.SetupDone();
    }
    beast::get_lowest_layer(self->_ws).expires_never();
    beast::get_lowest_layer(self->_ws).socket().set_option(tcp::no_delay(true));
    self->_ws.async_handshake(self->_g.options.host, "/", [self](beast::error_code ec) {
      if (ec) {
        self->_g.stats.errors++;
        return self->_g.SetupDone();
      }
      self->connected = true;
      self->_g.stats.connected++;
      // Real clients' keep-alives are spread over the second, not sent in step.
      self->nextPingNs = NowNs() + (self->index % 1000) * self->_g.options.pingMs * 1'000LL;
      self->_ws.text(true);
      self->DoRead();
      if (self->_g.ToEcho()) return self->_g.SetupDone();
      std::string user = self->_g.options.prefix + "u" + std::to_string(self->index);
      self->Send(std::string(R"({"op":"hello",)") + (self->_g.options.batch ? R"("batch":true,)" : "") +
                 R"("seq":1,"version":"bench","user":")" + user + R"(","credential":"bench-credential-)" + user + "\"}");
      bool creates = self->_g.EchoMode() || self->room->members[0] == self.get();
      if (creates) {
        std::string name = self->_g.EchoMode() ? self->_g.options.prefix + "e" + std::to_string(self->index) : self->room->name;
        self->Send(R"({"op":"create","seq":2,"room":")" + name +
                   R"(","options":{"maxPlayers":4,"emptyTtlMs":0,"visible":false,"open":true,"lobbyKeys":[],"props":{}},"player":{}})");
      } else if (self->room->members[0]->joined) {
        self->SendJoin();
      }
    });
  });
}

void Client::Send(std::string text) {
  if (!connected) return;
  if (_g.EchoMode() && text.empty()) return SendEcho();
  _out.push_back(std::move(text));
  DoWrite();
}

void Client::SendEcho() {
  echoSentNs = NowNs();
  if (_g.options.target == "echo") {
    _out.push_back(std::to_string(echoSentNs) + " " + _g.movePadding);
  } else {
    _out.push_back(R"({"op":"rpc","seq":)" + std::to_string(++seq) + R"(,"channel":"room","method":"Echo","target":"master","args":[")" +
                   _g.movePadding + "\"]}");
  }
  DoWrite();
}

void Client::DoWrite() {
  if (_writing || _out.empty()) return;
  _writing = true;
  auto self = shared_from_this();
  _ws.async_write(net::buffer(_out.front()), [self](beast::error_code ec, std::size_t) {
    self->_writing = false;
    self->_out.pop_front();
    if (ec) return;
    self->DoWrite();
  });
}

void Client::DoRead() {
  auto self = shared_from_this();
  _ws.async_read(_buffer, [self](beast::error_code ec, std::size_t) {
    if (ec) {
      if (!self->_g.stopping) self->_g.stats.errors++;
      self->connected = false;
      return;
    }
    std::string text = beast::buffers_to_string(self->_buffer.data());
    self->_buffer.consume(self->_buffer.size());
    if (self->_g.ToEcho()) self->OnMessage(text);
    else platform::realtime::SplitFrame(text, [&](std::string_view message) { self->OnMessage(std::string(message)); });
    self->DoRead();
  });
}

// Reads "seq stamp ..." as written by Fire().
bool ReadStamp(const std::string& text, std::int64_t& seq, std::int64_t& stampNs) {
  return std::sscanf(text.c_str(), "%ld %ld", &seq, &stampNs) == 2;
}

void Client::OnMessage(const std::string& text) {
  Stats& stats = _g.stats;
  if (!_g.EchoMode() && _g.ToEcho()) {
    std::int64_t seq = 0, stamp = 0;
    if (!ReadStamp(text, seq, stamp)) return;  // a keep-alive ping coming back
    if (seq <= lastEcho) stats.reordered++;
    lastEcho = std::max(lastEcho, seq);
    ++echoesReceived;
    stats.delivered++;
    stats.latency.Add(NowNs() - stamp);
    return;
  }
  if (_g.EchoMode() && _g.ToEcho()) {
    if (_g.traffic) {
      stats.latency.Add(NowNs() - echoSentNs);
      stats.delivered++;
      if (!_g.stopping) SendEcho();
    }
    return;
  }
  auto decoded = DecodeServerMessage(text, 1 << 20);
  if (!decoded.message) {
    stats.errors++;
    return;
  }
  const auto& m = *decoded.message;
  switch (m.op) {
    case ServerOp::Joined:
      actor = m.snapshot.you;
      joined = true;
      stats.joined++;
      _g.SetupDone();
      if (!_g.EchoMode() && room->members[0] == this) {
        // The master's room exists now: its members may join.
        for (std::size_t i = 1; i < room->members.size(); ++i)
          if (room->members[i]->connected) room->members[i]->SendJoin();
        if (room->members.size() == 1) room->active = true;
      }
      return;
    case ServerOp::JoinFailed:
    case ServerOp::Closing:
      stats.errors++;
      return;
    case ServerOp::PlayerEntered:
      if (room && room->members[0] == this && ++room->entered == static_cast<int>(room->members.size()) - 1)
        room->active = true;
      return;
    case ServerOp::RoomProps: {
      auto value = m.changes.find("gs");
      std::int64_t seq = 0, stamp = 0;
      if (value == m.changes.end() || !value->second || !ReadStamp(*value->second, seq, stamp)) return;
      if (seq <= lastProps) stats.reordered++;  // gaps show up as losses after the drain
      lastProps = std::max(lastProps, seq);
      ++propsReceived;
      stats.delivered++;
      stats.latency.Add(NowNs() - stamp);
      return;
    }
    case ServerOp::Rpc: {
      if (_g.EchoMode()) {
        if (_g.traffic) {
          stats.latency.Add(NowNs() - echoSentNs);
          stats.delivered++;
          if (!_g.stopping) SendEcho();
        }
        return;
      }
      std::int64_t seq = 0, stamp = 0;
      if (m.args.empty() || !std::holds_alternative<std::string>(m.args[0]) ||
          !ReadStamp(std::get<std::string>(m.args[0]), seq, stamp))
        return;
      std::int64_t& last = lastMove[m.actor];
      if (seq <= last) stats.reordered++;
      last = std::max(last, seq);
      ++movesReceived[m.actor];
      stats.delivered++;
      stats.latency.Add(NowNs() - stamp);
      return;
    }
    default: return;
  }
}

// ---- one generator process ------------------------------------------------------------------------

// Runs count clients; talks to the parent through two pipes: "READY" when set up, then waits for
// one byte, runs the traffic, and writes "RESULT ..." with its histogram.
int RunChild(const Options& options, int first, int count, int toParent, int fromParent) {
  Generator g(options, first, count);
  g.Prepare();
  g.StartMore();
  g.Tick();
  auto deadline = Clock::now() + std::chrono::seconds(120);
  while (!g.SetupComplete() && Clock::now() < deadline) g.ioc.run_for(std::chrono::milliseconds(20));
  std::string ready = "READY " + std::to_string(g.stats.connected) + " " + std::to_string(g.stats.joined) + "\n";
  if (write(toParent, ready.data(), ready.size()) < 0) return 1;
  char go = 0;
  if (read(fromParent, &go, 1) != 1) return 1;

  g.BeginTraffic();
  auto start = Clock::now();
  g.ioc.run_for(std::chrono::seconds(options.seconds));
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::uint64_t deliveredInWindow = g.stats.delivered;
  // Let what is in flight arrive, then count what never did.
  g.traffic = false;
  g.stopping = g.EchoMode();
  g.ioc.run_for(std::chrono::seconds(2));
  g.CountLosses();
  g.stopping = true;
  for (auto& client : g.clients) client->Stop();
  g.ioc.run_for(std::chrono::milliseconds(200));

  std::ostringstream result;
  result << "RESULT " << g.stats.connected << " " << g.stats.joined << " " << g.stats.errors << " " << deliveredInWindow
         << " " << elapsed << " " << g.stats.lost << " " << g.stats.reordered << " " << g.stats.sent << " "
         << g.stats.latency.maxNs << " " << g.stats.loopLateMaxNs;
  for (int i = 0; i <= Histogram::kBuckets; ++i)
    if (g.stats.latency.counts[i]) result << " " << i << ":" << g.stats.latency.counts[i];
  result << "\n";
  std::string text = result.str();
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = write(toParent, text.data() + done, text.size() - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string ReadLine(FILE* in) {
  std::string line;
  for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
  return line;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--host") o.host = value;
    else if (flag == "--port") o.port = static_cast<unsigned short>(std::stoi(value));
    else if (flag == "--clients") o.clients = std::stoi(value);
    else if (flag == "--processes") o.processes = std::stoi(value);
    else if (flag == "--seconds") o.seconds = std::stoi(value);
    else if (flag == "--interval-ms") o.intervalMs = std::stoi(value);
    else if (flag == "--state-bytes") o.stateBytes = std::stoi(value);
    else if (flag == "--move-bytes") o.moveBytes = std::stoi(value);
    else if (flag == "--ping-ms") o.pingMs = std::stoi(value);
    else if (flag == "--connect-batch") o.connectBatch = std::stoi(value);
    else if (flag == "--mode") o.mode = value;
    else if (flag == "--target") o.target = value;
    else if (flag == "--server-pid") o.serverPid = std::stoi(value);
    else if (flag == "--prefix") o.prefix = value;
    else if (flag == "--batch") o.batch = value != "0";
    else return false;
  }
  return (argc % 2) == 1 && o.clients > 0 && o.processes > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: realtime_load --port P --clients N [--processes K] [--seconds S] [--interval-ms I]\n"
                 "  [--state-bytes B] [--move-bytes B] [--ping-ms I] [--mode rooms|echo] [--target realtime|echo]\n"
                 "  [--server-pid PID] [--prefix TEXT] [--connect-batch N] [--batch 0|1]\n";
    return 2;
  }
  long baselineKb = options.serverPid ? RssKb(options.serverPid) : -1;

  struct Child {
    pid_t pid;
    FILE* in;
    int out;
  };
  std::vector<Child> children;
  // Blocks of whole rooms per process, so a room's members share a clock and a process.
  int perProcess = ((options.clients / options.processes) + 3) / 4 * 4;
  for (int p = 0, first = 0; p < options.processes && first < options.clients; ++p, first += perProcess) {
    int count = std::min(perProcess, options.clients - first);
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return 1;
    pid_t pid = fork();
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      _exit(RunChild(options, first, count, up[1], down[0]));
    }
    close(up[1]);
    close(down[0]);
    children.push_back({pid, fdopen(up[0], "r"), down[1]});
  }

  int connected = 0, joined = 0;
  for (Child& child : children) {
    std::istringstream ready(ReadLine(child.in));
    std::string word;
    int c = 0, j = 0;
    ready >> word >> c >> j;
    connected += c;
    joined += j;
  }
  long idleKb = options.serverPid ? RssKb(options.serverPid) : -1;
  double cpuBefore = options.serverPid ? CpuSeconds(options.serverPid) : 0;
  std::uint64_t faultsBefore = options.serverPid ? PageFaults(options.serverPid) : 0;
  auto trafficStart = Clock::now();
  for (Child& child : children) {
    if (write(child.out, "g", 1) != 1) return 1;
  }

  Histogram merged;
  int errors = 0;
  std::uint64_t delivered = 0, lost = 0, reordered = 0, sent = 0;
  double elapsed = 0;
  std::int64_t generatorLateNs = 0;
  for (Child& child : children) {
    std::istringstream result(ReadLine(child.in));
    std::string word;
    int c = 0, j = 0, e = 0;
    std::uint64_t d = 0, l = 0, r = 0, s = 0;
    double t = 0;
    std::int64_t maxNs = 0, lateNs = 0;
    result >> word >> c >> j >> e >> d >> t >> l >> r >> s >> maxNs >> lateNs;
    generatorLateNs = std::max(generatorLateNs, lateNs);
    errors += e;
    delivered += d;
    lost += l;
    reordered += r;
    sent += s;
    elapsed = std::max(elapsed, t);
    merged.maxNs = std::max(merged.maxNs, maxNs);
    for (std::string pair; result >> pair;) {
      auto colon = pair.find(':');
      int bucket = std::stoi(pair.substr(0, colon));
      std::uint64_t n = std::stoull(pair.substr(colon + 1));
      merged.counts[bucket] += n;
      merged.total += n;
    }
    waitpid(child.pid, nullptr, 0);
  }
  // The server's share of one core over the traffic and the drain after it.
  double serverCpu = options.serverPid ? (CpuSeconds(options.serverPid) - cpuBefore) /
                                             std::chrono::duration<double>(Clock::now() - trafficStart).count()
                                       : 0;
  std::uint64_t serverFaults = options.serverPid ? PageFaults(options.serverPid) - faultsBefore : 0;

  std::printf("mode=%s target=%s processes=%zu clients=%d connected=%d joined=%d errors=%d\n", options.mode.c_str(),
              options.target.c_str(), children.size(), options.clients, connected, joined, errors);
  if (options.serverPid)
    std::printf("server rss: before=%ld KB idle=%ld KB per-connection=%.2f KB; cpu during traffic %.0f%% of a core, "
                "%lu page faults\n",
                baselineKb, idleKb, connected ? double(idleKb - baselineKb) / connected : 0.0, serverCpu * 100,
                static_cast<unsigned long>(serverFaults));
  std::printf("sent=%lu delivered=%lu in %.1f s: %.0f deliveries/s\n", sent, delivered, elapsed,
              elapsed > 0 ? double(delivered) / elapsed : 0.0);
  std::printf("latency us: p50=%.0f p99=%.0f max=%.0f\n", merged.PercentileUs(0.50), merged.PercentileUs(0.99),
              double(merged.maxNs) / 1000.0);
  std::printf("generator: longest delay of its own tick %.1f ms (latencies above it may be the generator's)\n",
              double(generatorLateNs) / 1e6);
  std::printf("lost=%lu reordered=%lu\n", lost, reordered);
  return lost == 0 && reordered == 0 ? 0 : 1;
}
