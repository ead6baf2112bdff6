#pragma once
// The user-to-user message master, as the flow controller uses it.
#include <string>

#include "core/Event.h"

class FirebaseNetworkMessageMaster {
public:
  virtual ~FirebaseNetworkMessageMaster() = default;

  // Friends: tell a removed friend ("FriendRemoved"); a friend who removed us (their user id).
  virtual void SendFriendRemoved(const std::string& /*target*/) {}
  Event<const std::string&> EFriendRemovedReceived;
};
