// The remote client's HTTP side (libcurl) and its address rules.
#include "platform/cloud/RemoteClient.h"

#include <curl/curl.h>

#include <atomic>
#include <charconv>
#include <mutex>

#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/cloud/JobThread.h"
#include "platform/cloud/ProtocolClient.h"
#include "platform/cloud/RemoteChannel.h"

namespace platform::cloud {

namespace {

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as four numbers.
  int parts = 0;
  std::size_t start = 0;
  int first = -1;
  // The test is <= so that a trailing dot is caught: for "127.0.0.1." the last round sees an empty
  // part and refuses it.
  while (start <= host.size()) {
    std::size_t dot = host.find('.', start);
    std::string_view part(host.data() + start, (dot == std::string::npos ? host.size() : dot) - start);
    int value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0 || value > 255)
      return false;
    if (first < 0) first = value;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4 && first == 127;
}

// curl's write callback, called once per received piece. Returning fewer bytes than were offered
// makes curl end the transfer with an error, which Perform reports as status 0.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<std::pair<std::string*, std::size_t>*>(user);
  std::size_t bytes = size * count;
  if (sink->first->size() + bytes > sink->second) return 0;  // too long: fail the transfer
  sink->first->append(data, bytes);
  return bytes;
}

// Called by curl about once a second even while nothing moves.
int GiveUpWhenClosing(void* closing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes curl abort the transfer.
  return static_cast<std::atomic<bool>*>(closing)->load() ? 1 : 0;
}

// Requests run on the job thread through Perform, which alone uses the curl handle while the
// transport lives. The channel brings its own thread, whose callbacks may call back into
// SendFrame.
class RemoteTransport : public CloudTransport {
public:
  explicit RemoteTransport(RemoteSettings settings) : _settings(std::move(settings)) {
    // A bad address does not throw; it is remembered and reported by CheckReadiness.
    _valid = ParseServiceAddress(_settings.url, _address);
    _base = _settings.url;
    while (!_base.empty() && _base.back() == '/') _base.pop_back();
    // Global setup belongs to the process, not to one transport, and has to happen before a curl
    // handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  ~RemoteTransport() override {
    _closing = true;  // a request under way gives up at its next progress check
    // The jobs go before the channel and the curl handle, because a request's callback may still
    // send a frame and Perform uses the handle.
    _jobs.reset();
    // Set while it joins its thread: that thread's callbacks send frames through it.
    delete _channel.get();
    (void)_channel.release();
    if (_curl) curl_easy_cleanup(_curl);
  }

  Readiness CheckReadiness() override { return _valid ? Readiness::Available : Readiness::UnavailableBadAddress; }

  void Request(ApiCall call, std::function<void(int, std::string)> done) override {
    // Both functions of the job need the same callback, so they share it. The one for a closed
    // client answers with status 0, like a service that was not reached.
    auto shared = std::make_shared<std::function<void(int, std::string)>>(std::move(done));
    _jobs->Post({[this, call = std::move(call), shared] {
                   std::string body;
                   int status = Perform(call, body);
                   (*shared)(status, std::move(body));
                 },
                 [shared] { (*shared)(0, "the client was closed"); }});
  }

  void StartChannel(std::function<void(std::string)> onFrame, std::function<void(bool)> onState) override {
    _channel = MakeRemoteChannel(_address, _settings, std::move(onFrame), std::move(onState));
  }

  void SendFrame(std::string frame) override {
    // Before StartChannel there is nothing to send through, and the frame is dropped.
    if (_channel) _channel->Send(std::move(frame));
  }

private:
  // Worker thread only. 0 when the service was not reached (body = why).
  int Perform(const ApiCall& call, std::string& body) {
    if (!_curl) _curl = curl_easy_init();  // one handle: its connection is kept alive
    if (!_curl) {
      body = "curl could not start";
      return 0;
    }
    CURL* curl = _curl;
    // Clears the options of the previous request but keeps open connections, so each request has
    // to set all its options again.
    curl_easy_reset(curl);
    std::string url = _base + call.target;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string auth;
    if (!call.bearer.empty()) {
      auth = "Authorization: Bearer " + call.bearer;
      headers = curl_slist_append(headers, auth.c_str());
    }
    std::pair<std::string*, std::size_t> sink{&body, _settings.maxReplyBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, _address.secure ? "https" : "http");
    // A redirect is not followed; its 3xx status goes back to the caller, and the bearer token is
    // sent to no other address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps only the pointer, so the body must outlive curl_easy_perform. The size is given
    // separately, so the length does not depend on a terminator.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.requestTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_settings.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Despite its name, 0 turns progress reports on; without it GiveUpWhenClosing would not be
    // called and closing could wait for the full request timeout.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, GiveUpWhenClosing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_closing);
    CURLcode code = curl_easy_perform(curl);
    // curl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
      // Replaces any part of a reply that had already arrived.
      body = std::string("network: ") + curl_easy_strerror(code);
      return 0;
    }
    // An HTTP error such as 404 is still a completed transfer: its status and body are returned
    // like those of a success.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

  RemoteSettings _settings;
  ServiceAddress _address;
  bool _valid = false;
  std::string _base;
  CURL* _curl = nullptr;
  // Atomic because the destroying thread sets it while the job thread reads it.
  std::atomic<bool> _closing{false};
  std::unique_ptr<RemoteChannel> _channel;
  std::unique_ptr<JobThread> _jobs = std::make_unique<JobThread>();
};

}  // namespace

bool ParseServiceAddress(const std::string& url, ServiceAddress& out) {
  std::string rest;
  if (url.rfind("https://", 0) == 0) {
    out.secure = true;
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    out.secure = false;
    rest = url.substr(7);
  } else {
    return false;
  }
  auto slash = rest.find('/');
  if (slash != std::string::npos) {
    if (rest.find_first_not_of('/', slash) != std::string::npos) return false;  // no path: the API is at the root
    rest = rest.substr(0, slash);
  }
  // User information before an '@' is refused, so the text up to the port is the host itself.
  if (rest.empty() || rest.find('@') != std::string::npos) return false;
  std::string host = rest;
  std::string digits;
  if (rest.front() == '[') {
    auto close = rest.find(']');
    if (close == std::string::npos) return false;
    host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return false;
      digits = rest.substr(close + 2);
      if (digits.empty()) return false;
    }
  } else if (auto colon = rest.find(':'); colon != std::string::npos) {
    // Splits at the first colon, so an IPv6 address needs brackets: a bare "::1" leaves ":1" as
    // its port and is refused.
    host = rest.substr(0, colon);
    digits = rest.substr(colon + 1);
    if (digits.empty()) return false;
  }
  std::uint16_t port = out.secure ? 443 : 80;
  if (!digits.empty()) {
    // The 16-bit target makes from_chars reject 65536 and above, and the end check rejects "80x".
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0) return false;
  }
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7f) return false;
  if (host.empty()) return false;
  if (!out.secure && !IsLoopback(host)) return false;
  out.host = host;
  out.port = port;
  return true;
}

// An empty address selects the embedded client with a database file in the data directory.
std::unique_ptr<CloudClient> MakeCloudClient(const std::string& serviceUrl) {
  if (serviceUrl.empty()) return MakeEmbeddedClient((AppPaths::DataDir() / "backend.db").string());
  RemoteSettings settings;
  settings.url = serviceUrl;
  return MakeRemoteClient(settings);
}

std::unique_ptr<CloudClient> MakeRemoteClient(RemoteSettings settings) {
  // Parsed here only to log the problem. A client is returned either way, and its transport parses
  // the address again.
  if (ServiceAddress address; !ParseServiceAddress(settings.url, address))
    Log::Error("cloud: the backend address is not allowed (plain http only to loopback)");
  return std::make_unique<ProtocolClient>(std::make_unique<RemoteTransport>(std::move(settings)));
}

}  // namespace platform::cloud
