#pragma once
// Internal to servers/cloud: live listeners and push registrations of every channel. One mutex
// is held while a snapshot is read and handed to its channel, so snapshots of one document leave
// in the order its writes committed, and a subscription sees every change after its first one.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ServiceInternal.h"

namespace servers::cloud {

struct ListenerHub {
  explicit ListenerHub(CloudService& service) : service(service) {}

  void Subscribe(const std::shared_ptr<Channel>& channel, std::int64_t id, const DocumentPath& path, const Caller& caller);
  void Unsubscribe(Channel* channel, std::int64_t id);
  void RegisterPush(const std::shared_ptr<Channel>& channel, const std::string& token);
  void Remove(Channel* channel);
  void CloseAll();

  // From the store, after a commit.
  void Changed(const std::string& path);
  void Push(const std::string& token, const Json& message);

  std::size_t SubscriptionCount();

private:
  struct Subscription {
    std::weak_ptr<Channel> channel;
    Channel* raw = nullptr;
    std::int64_t id = 0;
    Caller caller;
    DocumentPath path;
  };
  // Sends the document's current state, or an error frame when the rules now refuse it (the
  // subscription is then dropped: returns false).
  bool Deliver(const Subscription& sub, const std::optional<Json>& doc);

  CloudService& service;
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<Subscription>> byPath;
  std::unordered_map<Channel*, std::map<std::int64_t, std::string>> byChannel;
  std::unordered_map<std::string, std::map<Channel*, std::weak_ptr<Channel>>> pushByToken;
  std::unordered_map<Channel*, std::string> tokenOf;
};

}  // namespace servers::cloud
