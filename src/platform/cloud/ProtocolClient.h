#pragma once
// The CloudClient both implementations share: it turns calls into requests and frames of the
// service's protocol and replies into results; a CloudTransport carries them.
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/cloud/CloudClient.h"
#include "platform/cloud/CloudTransport.h"

namespace platform::cloud {

class ProtocolClient : public CloudClient {
public:
  explicit ProtocolClient(std::unique_ptr<CloudTransport> transport);
  ~ProtocolClient() override;

  Readiness GetReadiness() const override { return _readiness; }
  CloudHandle SignUp(const std::string& email, const std::string& password) override;
  CloudHandle SignIn(const std::string& email, const std::string& password) override;
  void SignOut() override;
  std::string CurrentUserId() const override;
  CloudHandle Get(const std::string& documentPath) override;
  CloudHandle Set(const std::string& documentPath, const Fields& fields) override;
  CloudHandle Add(const std::string& collectionPath, const Fields& fields) override;
  CloudHandle Update(const std::string& documentPath, const Fields& fields) override;
  CloudHandle QueryEqual(const std::string& collectionPath, const std::string& field, const std::string& text) override;
  CloudHandle List(const std::string& collectionPath) override;
  CloudHandle LogAnalytics(const Value::List& events) override;
  CloudHandle Call(const std::string& function, const Fields& request) override;
  ListenerId Listen(const std::string& documentPath, SnapshotCallback callback) override;
  void StopListening(ListenerId id) override;
  void StopAllListeners() override;
  void SetPushCallbacks(std::function<void(const std::string&)> onToken,
                        std::function<void(const PushMessage&)> onMessage) override;
  void Service() override;

  const std::string& PushToken() const { return _pushToken; }

private:
  enum class Reply { Auth, Document, Write, Add, Query, Function, List };
  CloudHandle Send(const std::string& target, std::string body, Reply kind, bool withSession = true);
  void EnsureChannel();
  void OnFrame(std::string frame);
  void OnChannelState(bool up);
  std::string SubscribeFrame(ListenerId id, const std::string& path, const std::string& bearer) const;

  std::unique_ptr<CloudTransport> _transport;
  Readiness _readiness = Readiness::Checking;
  std::string _pushToken;

  mutable std::mutex _mutex;  // guards everything below (workers and the caller share it)
  std::string _token, _userId;
  struct Listener {
    std::string path;
    std::string bearer;
    SnapshotCallback callback;
    bool dead = false;  // refused by the service: not sent again
  };
  std::map<ListenerId, Listener> _listeners;
  ListenerId _nextListener = 1;
  bool _channelStarted = false;
  bool _channelUp = false;
  std::deque<DocumentSnapshot> _snapshots;  // with the listener id in front
  std::deque<ListenerId> _snapshotIds;
  std::deque<PushMessage> _pushes;
  std::function<void(const std::string&)> _onToken;
  std::function<void(const PushMessage&)> _onMessage;
  bool _tokenAnnounced = false;
};

// The wire code of an error reply as a CloudError (unknown codes are Internal).
CloudError ErrorFromCode(const std::string& code);

}  // namespace platform::cloud
