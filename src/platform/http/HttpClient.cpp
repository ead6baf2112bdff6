/*
 * Fetches web documents on a small pool of worker threads built on libcurl. Get makes a state
 * shared by the handle and a queued job; a worker takes the job, runs the transfer into that state
 * and publishes it by setting done. Until then the accessors return defaults, since the worker may
 * still be writing. Cancelling only raises a flag, which a running transfer sees in its progress
 * callback.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/WebAddress.h"

namespace platform {

struct HttpRequest::State {
  std::string url;
  HttpOptions options;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
  // Written by the worker before `done` is set, read by the owner only after.
  long status = 0;
  std::string body;
  std::string error;
  bool bodyTooLarge = false;
  mutable std::mutex waitMutex;
  mutable std::condition_variable waitDone;
};

namespace {

// Body and Error return references, so they need a string that outlives the call while the real
// one is still being written.
const std::string kEmpty;

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<HttpRequest::State*>(user);
  const std::size_t bytes = size * count;
  // Tested before appending, so the body never passes the limit even when the server announces no
  // length. With a limit of 100 and 90 bytes held, 10 more fit and 11 fail the transfer.
  if (state->body.size() + bytes > state->options.maxBodyBytes) {
    state->bodyTooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  state->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpRequest::State*>(user)->cancelled.load() ? 1 : 0;
}

void Perform(HttpRequest::State& state) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    state.error = "cannot start a transfer";
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  const auto timeoutMs = static_cast<long>(state.options.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, state.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, state.options.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(state.options.maxRedirects));
  // curl reads 0 as no timeout, so a tiny value such as 0.0004 s, which truncates to 0 ms, becomes
  // 1 ms.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
  // Without this curl may use signals for timeouts, which does not suit several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state.options.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mavo/" MAVO_APP_VERSION);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  // Progress callbacks are off by default; cancelling depends on them.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &state.status);
  curl_easy_cleanup(curl);

  if (result == CURLE_OK) {
    // curl counts a 404 as a completed transfer. It becomes an error here, but its body is kept;
    // the failures below drop theirs.
    if (state.status < 200 || state.status > 299) state.error = "HTTP " + std::to_string(state.status);
    return;
  }
  state.body.clear();
  // OnBody's refusal reaches curl as a plain write error, so the flag tells the real cause.
  if (state.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
    state.error = "body larger than " + std::to_string(state.options.maxBodyBytes) + " bytes";
  else if (result == CURLE_ABORTED_BY_CALLBACK)
    state.error = "cancelled";
  else if (result == CURLE_OPERATION_TIMEDOUT)
    state.error = "timed out";
  else if (result == CURLE_UNSUPPORTED_PROTOCOL)
    state.error = "redirect to a non-web address refused";
  else
    state.error = errorText[0] ? errorText : curl_easy_strerror(result);
}

void Finish(HttpRequest::State& state) {
  {
    // Under the lock so that a waiter between its check and its sleep cannot miss the
    // notification.
    std::lock_guard lock(state.waitMutex);
    state.done.store(true, std::memory_order_release);
  }
  state.waitDone.notify_all();
}

// A few worker threads shared by every request; joined when the program ends.
class WorkerPool {
public:
  WorkerPool() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (int i = 0; i < kThreads; ++i) _threads.emplace_back([this] { Run(); });
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      // Flagging both groups lets join return soon: queued jobs finish as cancelled, running
      // transfers stop at their next progress callback.
      for (auto& job : _queue) job->cancelled = true;
      for (auto* running : _running) running->cancelled = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
  }

  void Add(std::shared_ptr<HttpRequest::State> job) {
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(job));
    }
    _wake.notify_one();
  }

private:
  static constexpr int kThreads = 4;

  void Run() {
    for (;;) {
      std::shared_ptr<HttpRequest::State> job;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        // On shutdown the queue is emptied first, so each job still reaches Finish and its waiters
        // wake.
        if (_queue.empty()) return;
        job = std::move(_queue.front());
        _queue.pop_front();
        if (_stopping) job->cancelled = true;
        _running.push_back(job.get());
      }
      if (job->cancelled)
        job->error = "cancelled";
      else
        Perform(*job);
      {
        std::lock_guard lock(_mutex);
        // Removed while job still owns the state, so the destructor never follows a dangling
        // pointer.
        std::erase(_running, job.get());
      }
      Finish(*job);
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::shared_ptr<HttpRequest::State>> _queue;
  std::vector<HttpRequest::State*> _running;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

WorkerPool& Pool() {
  static WorkerPool pool;
  return pool;
}

}  // namespace

HttpRequest::HttpRequest(std::string url, std::shared_ptr<State> state) : _url(std::move(url)), _state(std::move(state)) {}

// Does not wait for the worker: its own reference keeps the state alive.
HttpRequest::~HttpRequest() { _state->cancelled = true; }

bool HttpRequest::Done() const { return _state->done.load(std::memory_order_acquire); }
bool HttpRequest::Success() const { return Done() && _state->error.empty(); }
long HttpRequest::Status() const { return Done() ? _state->status : 0; }
const std::string& HttpRequest::Body() const { return Done() ? _state->body : kEmpty; }
const std::string& HttpRequest::Error() const { return Done() ? _state->error : kEmpty; }

bool HttpRequest::WaitForTests(std::chrono::milliseconds limit) const {
  std::unique_lock lock(_state->waitMutex);
  return _state->waitDone.wait_for(lock, limit, [this] { return _state->done.load(); });
}

bool HttpClient::IsAllowedUrl(std::string_view url) {
  return IsWebAddress(url);
}

HttpHandle HttpClient::Get(std::string url, HttpOptions options) {
  auto state = std::make_shared<HttpRequest::State>();
  state->url = url;
  state->options = options;
  HttpHandle handle(new HttpRequest(url, state));
  if (!IsAllowedUrl(url)) {
    Log::Warning("HTTP GET refused for a non-web address: \"", url.substr(0, 200), "\"");
    // A refused address is done before Get returns, with the reason in Error, so callers poll it
    // as they would a failed transfer.
    state->error = "only http and https addresses are fetched";
    Finish(*state);
    return handle;
  }
  Pool().Add(std::move(state));
  return handle;
}

}  // namespace platform
