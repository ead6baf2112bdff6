/*
 * Merges property changes into a table and gives stages, states and disconnect causes their text
 * names. Only causes are also read back from text: that lookup runs each entry of kCauses through
 * ToString, so both directions share one set of spellings.
 */
#include "platform/realtime/Types.h"

namespace platform::realtime {

// Keys that the changes don't mention keep their values. For example, {a:1, b:2} with a set to 5
// and b without a value becomes {a:5}.
void ApplyChanges(PropertyTable& table, const PropertyChanges& changes) {
  for (const auto& [key, value] : changes) {
    // Erasing a key the table lacks does nothing, so a repeated removal is harmless.
    if (value) table[key] = *value;
    else table.erase(key);
  }
}

const char* ToString(ServerStage stage) {
  switch (stage) {
    case ServerStage::None: return "None";
    case ServerStage::NameServer: return "NameServer";
    case ServerStage::MatchmakingServer: return "MatchmakingServer";
    case ServerStage::GameServer: return "GameServer";
  }
  // Reached only by a number outside the cases above, such as one cast from an integer.
  return "?";
}

const char* ToString(ClientState state) {
  switch (state) {
    case ClientState::PeerCreated: return "PeerCreated";
    case ClientState::ConnectingToNameServer: return "ConnectingToNameServer";
    case ClientState::Authenticating: return "Authenticating";
    case ClientState::ConnectingToMatchmaking: return "ConnectingToMatchmaking";
    case ClientState::ConnectedToMatchmaking: return "ConnectedToMatchmaking";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
    case ClientState::Disconnected: return "Disconnected";
  }
  return "?";
}

namespace {
// A cause left out here would still print through ToString but could not be parsed back.
constexpr DisconnectCause kCauses[] = {
    DisconnectCause::None,          DisconnectCause::ClientRequest,  DisconnectCause::ConnectFailed,
    DisconnectCause::ClientTimeout, DisconnectCause::ServerTimeout,  DisconnectCause::ConnectionLost,
    DisconnectCause::ServerClosed,  DisconnectCause::AuthenticationFailed,
};
}  // namespace

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientRequest: return "ClientRequest";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ServerClosed: return "ServerClosed";
    case DisconnectCause::AuthenticationFailed: return "AuthenticationFailed";
  }
  return "?";
}

// The match is exact and case-sensitive. "None" yields DisconnectCause::None, which differs from
// the empty result for an unknown name such as "none" or "?".
std::optional<DisconnectCause> DisconnectCauseFromString(const std::string& name) {
  for (DisconnectCause cause : kCauses) {
    if (name == ToString(cause)) return cause;
  }
  return std::nullopt;
}

}  // namespace platform::realtime
