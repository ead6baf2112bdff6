#pragma once
// The social-network sign-in, as the room session reads it.
#include <string>

class FacebookMaster {
public:
  virtual ~FacebookMaster() = default;
  // The signed-in user's social-network id; empty when nobody is signed in that way.
  virtual std::string UserID() const = 0;
};
