#pragma once
// The social-network connector. This build has no such sign-in: the connector stays unconnected and its
// calls end at once without a result. Only the picture address of an id is real.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Component.h"

namespace backend {

class FacebookMaster : public platform::Component {
public:
  enum class ConnectionState : std::int32_t { None = 0, Initialized = 1, Processing = 2, LoggedIn = 3, Error = 4 };
  static constexpr const char* PUBLIC_PROFILE_PERMISSION = "public_profile";
  static constexpr const char* USER_FRIENDS_PERMISSION = "user_friends";
  // Where profile pictures are served from; a setting of the build, none in this one.
  static inline std::string PictureHost;

  ConnectionState State = ConnectionState::None;
  std::string UserID;
  std::string UserName;
  bool FriendPermissionGranted = false;
  Event<> ELoggedOut;

  void ConnectAndGetData() {}
  void InviteSelected(const std::vector<std::string>&) {}
  void LogOut() { ELoggedOut(); }
  static std::string GetDataValueForKey(const std::map<std::string, std::string>& dictionary, const std::string& key);
  // None for an empty id or without a picture host; else PictureHost + "/" + id +
  // "/picture?type=large&return_ssl_resources=1".
  static std::optional<std::string> FBIDToPictureURL(const std::string& id);
};

}  // namespace backend

template <> struct EnumNames<backend::FacebookMaster::ConnectionState> {
  using E = backend::FacebookMaster::ConnectionState;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                              {E::Initialized, "Initialized"},
                                              {E::Processing, "Processing"},
                                              {E::LoggedIn, "LoggedIn"},
                                              {E::Error, "Error"}};
};
