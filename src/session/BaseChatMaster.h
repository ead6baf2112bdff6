#pragma once
// The in-game quick chat: predefined message keys sent to everyone in the room over the remote call
// "ChatMessage", a local mute list, and, on the host of a public game, replies of the computer
// players after a human-like delay. Free text is never sent: a key outside PossibleChatMessages is
// neither sent nor shown. The sender of a received message is the member the service stamped (its
// "i"), or, from the master client, one of the computer players of the last known state; the id
// written in the message is never taken on trust. The card game's subclass is MavoChatMaster.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "game/BaseGameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/realtime/RealtimeClient.h"

class RandomHelper;
class BaseGameSettings;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}

class BaseChatMaster : public platform::Component, public platform::realtime::RealtimeCallbacks {
public:
  static constexpr float CHAT_BIAS = 0.35f;
  static constexpr std::string_view RPC_CHANNEL = "Chat";
  static constexpr std::string_view RPC_CHAT_MESSAGE = "ChatMessage";
  static constexpr std::string_view TURN_OFF_AI_CHAT_RESPONSES = "TurnOffAIChatResponses";
  static constexpr double TurnOffDelaySec = 4;
  static constexpr float MinReplyDelaySec = 2.5f;
  static constexpr float MaxReplyDelaySec = 6.0f;
  static constexpr std::size_t MaxMessageKeyLength = 64;

  // One computer responder.
  class AIChatClient {
  public:
    std::string ClientID;
    float ChatIgnoreRatio = 0;  // a message is answered only when its draw is above this
    float ChatEnthusiasm = 0;
    std::vector<std::string> PreviousMessages;
    std::int64_t LastSuccessfulMessageSendTime = 0;  // wall-clock ticks (100 ns) of its last reply
    std::string LastMessageResponded;
    std::string ToString() const;
  };

  // ---- scene data
  RandomHelper* RandomHelperRef = nullptr;  // null: a plain uniform draw for the enthusiasm
  BaseGameSettings* GameSettingsRef = nullptr;  // null: BaseGameSettings::Instance
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  std::vector<std::string> PossibleChatMessages;

  // senderID, message key: every accepted message.
  Event<const std::string&, const std::string&> EChatMessage;

  // Registers for the room's remote calls through the room session's client.
  void Init();

  virtual void SetGameState(const BaseGameData& gameData, const std::string& playerID);
  bool SendRoomChat(const std::string& senderID, const std::string& message);
  // The receiver of "ChatMessage"; sender is the member the service stamped.
  void ChatMessage(const std::string& senderID, const std::string& message, const platform::realtime::Player& sender);
  void MutePlayer(bool doMute, const std::string& playerID);
  std::vector<std::string>& MutedPlayers() { return _mutedPlayers; }
  void TurnOffAIChatResponses();
  bool IsMessageLegal(const std::string& key) const;
  // The reply table: empty when the responder is on turn or the key gets no reply.
  std::string GetResponse(const std::string& message, bool isClientsTurn) const;

  const std::vector<AIChatClient>& AIChatClients() const { return _aiChatClients; }

  bool OnRpc(const platform::realtime::RpcCall& call) override;

protected:
  void OnDestroy() override;

private:
  platform::Routine ReplyRoutine(std::string message, std::string senderID);
  platform::Routine DelayedSend(std::string clientID, std::string reply, std::string answered, float delay);
  AIChatClient* FindResponder(const std::string& id);
  bool IsComputerPlayerOfLastState(const std::string& id) const;
  BaseGameSettings& Settings() const;

  std::vector<std::string> _mutedPlayers;
  std::vector<AIChatClient> _aiChatClients;
  std::unique_ptr<BaseGameData> _lastKnownGameData;
  platform::realtime::RealtimeClient* _registeredClient = nullptr;
};
