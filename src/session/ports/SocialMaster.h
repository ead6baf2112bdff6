#pragma once
// The social master, as the session uses it: deleting the invitation of a private or invitational room
// once its game starts or its lone host leaves.
#include <string>

class SocialMaster {
public:
  virtual ~SocialMaster() = default;

  virtual void DeletePrivateGameInvitation(const std::string& roomName) = 0;
  virtual void DeleteInvitationalGameInvitation(const std::string& roomName) = 0;
};
