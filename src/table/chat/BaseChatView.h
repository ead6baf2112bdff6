#pragma once
// The in-game quick chat on top of the room chat: predefined messages sent to the table, each received one
// shown for a few seconds as a bubble on the sender's seat, mute-all and mute-one-seat, and a mute-all
// choice that may be kept between sessions. Sending is rate-limited on a monotonic clock, so a device
// clock set backwards never blocks chat.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"

class BaseChatMaster;
class BaseLocalStorage;
class BaseGameData;
class BaseGameSeatView;

class BaseChatView : public platform::Component {
public:
  static constexpr std::string_view CHAT_MUTE_PERSISTENT_KEY = "ChatMutePersistent";

  struct ChatSeatData {
    std::string PlayerID;
    BaseGameSeatView* GameSeatViewRef = nullptr;
    std::int32_t VisualSeatIndex = 0;
  };
  struct ChatMessageByKey {
    std::string Key;      // sent to the room
    std::string Message;  // shown in the bubble
    std::string Emoji;    // picture shown in the bubble
  };

  // Scene settings.
  BaseChatMaster* ChatMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  std::vector<ChatMessageByKey> ChatMessagesByKey;

  virtual void Init();
  // seats: the seat views by on-screen seat.
  virtual void PrepareChat(const BaseGameData& gameData, const std::string& playerID,
                           const std::vector<BaseGameSeatView*>& seats);
  virtual void ChatMessageReceived(const std::string& sender, const std::string& messageKey);
  virtual void ChatButtonPressed(const std::string& message);
  virtual void MuteTogglePressed();
  void ToggleMuteSpecificSeat(std::int32_t visualSeatIndex);
  virtual void UpdateSeatsViewMuteState();

  bool ChatMutePersistent();
  void SetChatMutePersistent(bool value);

  const std::vector<ChatSeatData>& ChatSeatDatas() const { return _chatSeatDatas; }

protected:
  void SetAllSeatsMuteState(bool mute);
  bool GetAllMuted() const;
  bool IsEnoughTimeBetweenChatMessages() const;
  bool IsMuted(const std::string& playerID) const;
  double MonotonicNow() const;

  std::string _lastKnownPlayerID;
  std::vector<ChatSeatData> _chatSeatDatas;
  std::optional<double> _lastSuccessfulMessageSendTime;  // none: no message accepted yet
  bool _isGameOver = false;
  bool _chatMutePersistent = false;

private:
  EventSubscription _chatMessage;
};
