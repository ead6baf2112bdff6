/*
 * Tracks which channel listens to which document, sends document states as JSON frames and
 * forwards push messages by token. Subscribe sends a first snapshot and Changed a new one, both
 * through Deliver, which checks read access each time. Subscriptions are indexed by path and by
 * channel, and both indexes change under one mutex. Channels are keyed by address, so Remove must
 * run before an address is reused.
 */
#include "ListenerHub.h"

#include "platform/base/Log.h"

namespace servers::cloud {

namespace {
constexpr std::size_t kMaxSubscriptionsPerChannel = 1000;
}

// Returns false when the channel is gone or access is refused, and the subscription must then not
// be kept. Access is judged on the document's present content, so a change can end it.
bool ListenerHub::Deliver(const Subscription& sub, const std::optional<Json>& doc) {
  auto channel = sub.channel.lock();
  if (!channel) return false;
  try {
    CheckRead(sub.caller, sub.path, doc);
  } catch (const ApiError& e) {
    channel->Send(Json{{"op", "error"}, {"id", sub.id}, {"code", e.code}, {"message", e.what()}}.dump());
    return false;
  }
  Json frame{{"op", "snap"}, {"id", sub.id}, {"exists", doc.has_value()}};
  if (doc) frame["fields"] = *doc;
  channel->Send(frame.dump());
  return true;
}

void ListenerHub::Subscribe(const std::shared_ptr<Channel>& channel, std::int64_t id, const DocumentPath& path,
                            const Caller& caller) {
  // Held across the read and the registration: a Changed call arriving in between waits, then
  // finds the new subscription.
  std::lock_guard lock(mutex);
  auto& mine = byChannel[channel.get()];
  if (auto same = mine.find(id); same != mine.end()) {
    if (same->second == path.text) return;  // sent twice around a reconnection
    channel->Send(Json{{"op", "error"}, {"id", id}, {"code", codes::InvalidArgument}, {"message", "id in use"}}.dump());
    return;
  }
  if (mine.size() >= kMaxSubscriptionsPerChannel) {
    channel->Send(
        Json{{"op", "error"}, {"id", id}, {"code", codes::RateLimited}, {"message", "too many listeners"}}.dump());
    return;
  }
  Subscription sub{channel, channel.get(), id, caller, path};
  if (!Deliver(sub, service.GetStore().Get(path.text))) return;
  mine[id] = path.text;
  byPath[path.text].push_back(std::move(sub));
}

void ListenerHub::Unsubscribe(Channel* channel, std::int64_t id) {
  std::lock_guard lock(mutex);
  auto it = byChannel.find(channel);
  if (it == byChannel.end()) return;
  auto sub = it->second.find(id);
  if (sub == it->second.end()) return;
  auto& list = byPath[sub->second];
  std::erase_if(list, [&](const Subscription& s) { return s.raw == channel && s.id == id; });
  // The path is erased before the channel's entry, because sub->second still supplies the key.
  if (list.empty()) byPath.erase(sub->second);
  it->second.erase(sub);
}

void ListenerHub::RegisterPush(const std::shared_ptr<Channel>& channel, const std::string& token) {
  std::lock_guard lock(mutex);
  // A channel has one token, while a token may have several channels, so the old link goes first.
  if (auto old = tokenOf.find(channel.get()); old != tokenOf.end()) {
    pushByToken[old->second].erase(channel.get());
    if (pushByToken[old->second].empty()) pushByToken.erase(old->second);
  }
  tokenOf[channel.get()] = token;
  pushByToken[token][channel.get()] = channel;
}

void ListenerHub::Remove(Channel* channel) {
  std::lock_guard lock(mutex);
  if (auto it = byChannel.find(channel); it != byChannel.end()) {
    for (auto& [id, path] : it->second) {
      auto& list = byPath[path];
      std::erase_if(list, [&](const Subscription& s) { return s.raw == channel; });
      if (list.empty()) byPath.erase(path);
    }
    byChannel.erase(it);
  }
  if (auto it = tokenOf.find(channel); it != tokenOf.end()) {
    auto& channels = pushByToken[it->second];
    channels.erase(channel);
    if (channels.empty()) pushByToken.erase(it->second);
    tokenOf.erase(it);
  }
}

void ListenerHub::CloseAll() {
  std::lock_guard lock(mutex);
  byPath.clear();
  byChannel.clear();
  pushByToken.clear();
  tokenOf.clear();
}

void ListenerHub::Changed(const std::string& path) {
  std::lock_guard lock(mutex);
  auto it = byPath.find(path);
  if (it == byPath.end()) return;
  std::optional<Json> doc;
  try {
    // Read once for all listeners. If it fails they stay subscribed, and the next change tries
    // again.
    doc = service.GetStore().Get(path);
  } catch (const std::exception& e) {
    platform::Log::Error("cloud: listener read of a changed document failed: ", e.what());
    return;
  }
  std::vector<Subscription>& list = it->second;
  for (std::size_t i = 0; i < list.size();) {
    if (Deliver(list[i], doc)) {
      ++i;
      continue;
    }
    // The id leaves the channel's index too, which frees it for a new Subscribe. i stays put, as
    // the next element moves into this slot.
    if (auto channel = byChannel.find(list[i].raw); channel != byChannel.end()) channel->second.erase(list[i].id);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (list.empty()) byPath.erase(it);
}

void ListenerHub::Push(const std::string& token, const Json& message) {
  std::lock_guard lock(mutex);
  auto it = pushByToken.find(token);
  if (it == pushByToken.end()) return;
  std::string frame = Json{{"op", "push"}, {"message", message}}.dump();
  for (auto& [raw, weak] : it->second)
    if (auto channel = weak.lock()) channel->Send(frame);
}

std::size_t ListenerHub::SubscriptionCount() {
  std::lock_guard lock(mutex);
  std::size_t count = 0;
  // Includes subscriptions whose channel is gone but which neither Remove nor Changed has dropped
  // yet.
  for (auto& [path, list] : byPath) count += list.size();
  return count;
}

}  // namespace servers::cloud
