/*
 * Turns a share request into clipboard text, records the request and then notifies the listener.
 * The copy comes first, so the clipboard call has been made by the time the listener runs. The
 * listener is called outside the lock and may use this class itself.
 */
#include "platform/phone/ShareSheet.h"

#include <mutex>

#include "platform/base/Log.h"
#include "platform/phone/Clipboard.h"

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::vector<ShareRequest> requests;
  std::function<void(const ShareRequest&)> listener;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void ShareSheet::Share(ShareRequest request) {
  std::string text = request.body;
  // Body "Hi" with url "U" gives two lines, while an empty body gives just "U" with no leading
  // newline. The recorded request keeps its original body.
  if (request.url && !request.url->empty() && text.find(*request.url) == std::string::npos)
    text += text.empty() ? *request.url : "\n" + *request.url;
  Clipboard::SetText(text);
  Log::Info("share sheet: copied ", text.size(), " bytes to the clipboard");
  std::function<void(const ShareRequest&)> listener;
  {
    std::lock_guard lock(Shared().mutex);
    Shared().requests.push_back(request);
    listener = Shared().listener;
  }
  if (listener) listener(request);
}

void ShareSheet::SetListener(std::function<void(const ShareRequest&)> listener) {
  std::lock_guard lock(Shared().mutex);
  Shared().listener = std::move(listener);
}

std::vector<ShareRequest> ShareSheet::Requests() {
  std::lock_guard lock(Shared().mutex);
  return Shared().requests;
}

void ShareSheet::ResetForTests() {
  std::lock_guard lock(Shared().mutex);
  Shared().requests.clear();
  Shared().listener = nullptr;
}

}  // namespace platform
