/*
 * Connects the room chat to the seats on screen. Init subscribes to incoming messages, and
 * PrepareChat then rebuilds, from each running game state, the list that ties a player ID to a
 * seat view and an on-screen index. Receiving, muting and the mute display all work from that
 * list, so PrepareChat has to run before they have any effect on seats. Who is muted is held by
 * the chat master, not here; this view only asks, changes and shows it.
 */
#include "table/chat/BaseChatView.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/engine/Engine.h"
#include "session/BaseChatMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/PopupData.h"
#include "table/BaseGameSeatView.h"
#include "table/SeatNumberConverter.h"

namespace {
// Without a popup manager the notice is silently dropped.
void ShowToast(const char* contentKey) {
  if (!IPopupManager::Instance) return;
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = contentKey;
  IPopupManager::Instance->ShowPopup(std::move(toast), false);
}

BaseGameSettings* Settings() { return BaseGameSettings::Instance; }
}  // namespace

void BaseChatView::Init() {
  _lastSuccessfulMessageSendTime.reset();
  _chatSeatDatas.clear();
  if (ChatMasterRef)
    _chatMessage = ChatMasterRef->EChatMessage.Attach(
        [this](const std::string& sender, const std::string& key) { ChatMessageReceived(sender, key); });
}

double BaseChatView::MonotonicNow() const { return GetEngine().GetClock().RealtimeSinceStartup(); }

void BaseChatView::PrepareChat(const BaseGameData& gameData, const std::string& playerID,
                               const std::vector<BaseGameSeatView*>& seats) {
  // A finished game or round still reaches the chat master, but the seat list, the local player's
  // ID and the mutes stay as they were, so chat goes on with the last seats.
  _isGameOver = gameData.State == BaseGameData::GameState::Ended ||
                gameData.State == BaseGameData::GameState::EndOfRound;
  if (ChatMasterRef) ChatMasterRef->SetGameState(gameData, playerID);
  if (_isGameOver) return;

  _lastKnownPlayerID = playerID;
  _chatSeatDatas.clear();
  const auto me = gameData.ClientsByIDs.find(playerID);
  // A local player who is not in the state leaves the seat list empty, as there is no seat to
  // count the others from.
  if (me == gameData.ClientsByIDs.end() || !me->second) return;
  const std::int32_t mySeat = me->second->Seat;

  // The state is const, so pointers are sorted instead of its own client list. They point into the
  // state and are not kept past this call.
  std::vector<const BaseGameClient*> clients;
  for (const auto& client : gameData.Clients)
    if (client) clients.push_back(client.get());
  std::stable_sort(clients.begin(), clients.end(),
                   [](const BaseGameClient* a, const BaseGameClient* b) { return a->Seat < b->Seat; });
  for (const BaseGameClient* client : clients) {
    const std::int32_t visual = SeatNumberConverter::LogicSeatToVisualSeatOf(gameData, mySeat, client->Seat);
    // A client without a matching seat view still gets an entry, with a null view, so that it can
    // be muted; users of the list must check for null.
    BaseGameSeatView* seat =
        visual >= 0 && static_cast<std::size_t>(visual) < seats.size() ? seats[static_cast<std::size_t>(visual)] : nullptr;
    _chatSeatDatas.push_back({client->IDKey(), seat, visual});
  }

  BaseGameSettings* settings = Settings();
  // With persistence on, the stored choice is applied again on each running state and overrides
  // mutes of single seats. Otherwise mutes are cleared only while the turn number is negative, and
  // later states leave the player's choices alone.
  if (settings && settings->ChatMutePersistBetweenSessions)
    SetAllSeatsMuteState(ChatMutePersistent());
  else if (gameData.CurrentTurnNum < 0)
    SetAllSeatsMuteState(false);
}

bool BaseChatView::IsMuted(const std::string& playerID) const {
  if (!ChatMasterRef) return false;
  const std::vector<std::string>& muted = ChatMasterRef->MutedPlayers();
  return std::find(muted.begin(), muted.end(), playerID) != muted.end();
}

// The local player is skipped, so their own ID is not sent to the chat master. The seat views are
// refreshed last, because they read the mute state just changed.
void BaseChatView::SetAllSeatsMuteState(bool mute) {
  for (const ChatSeatData& entry : _chatSeatDatas)
    if (entry.PlayerID != _lastKnownPlayerID && ChatMasterRef) ChatMasterRef->MutePlayer(mute, entry.PlayerID);
  BaseGameSettings* settings = Settings();
  if (settings && settings->ChatMutePersistBetweenSessions) SetChatMutePersistent(mute);
  UpdateSeatsViewMuteState();
}

// The local player's entry counts as muted, so the answer depends on the others alone. An empty
// list also gives true.
bool BaseChatView::GetAllMuted() const {
  return std::all_of(_chatSeatDatas.begin(), _chatSeatDatas.end(), [this](const ChatSeatData& entry) {
    return entry.PlayerID == _lastKnownPlayerID || IsMuted(entry.PlayerID);
  });
}

void BaseChatView::ChatMessageReceived(const std::string& sender, const std::string& messageKey) {
  // Messages from senders without a seat view are ignored, and a key missing from
  // ChatMessagesByKey shows nothing.
  const auto entry = std::find_if(_chatSeatDatas.begin(), _chatSeatDatas.end(),
                                  [&](const ChatSeatData& seat) { return seat.PlayerID == sender; });
  if (entry == _chatSeatDatas.end() || !entry->GameSeatViewRef) return;
  for (const ChatMessageByKey& message : ChatMessagesByKey)
    if (message.Key == messageKey) entry->GameSeatViewRef->ShowChatBubble(message.Message, message.Emoji);
}

bool BaseChatView::IsEnoughTimeBetweenChatMessages() const {
  // The wait does not apply once the game is over or before the first accepted message.
  if (_isGameOver || !_lastSuccessfulMessageSendTime) return true;
  const double minimum = Settings() ? Settings()->MinTimeBetweenChatMessages : 0;
  // The gap must be strictly longer than the minimum: with a minimum of 3 and the last message at
  // 10.0, a press at 13.0 is refused and one at 13.5 passes.
  return MonotonicNow() - *_lastSuccessfulMessageSendTime > minimum;
}

void BaseChatView::ChatButtonPressed(const std::string& message) {
  if (GetAllMuted()) {
    ShowToast("enablechat");
    return;
  }
  if (IsEnoughTimeBetweenChatMessages()) {
    // The time is recorded only when the send succeeds, so a failed send does not start the wait
    // and the player can try again at once.
    if (ChatMasterRef && ChatMasterRef->SendRoomChat(_lastKnownPlayerID, message))
      _lastSuccessfulMessageSendTime = MonotonicNow();
    return;
  }
  ShowToast("pleasewaitafewsecondsbetweenchatmessages");
}

void BaseChatView::MuteTogglePressed() {
  // Read before the change, since both the new state and the event name depend on it. If one of
  // three opponents is still unmuted, the press mutes all of them and reports Mute; the next press
  // reports Unmute.
  const bool allMuted = GetAllMuted();
  SetAllSeatsMuteState(!allMuted);
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendChatEvent(allMuted ? "Unmute" : "Mute", false);
}

void BaseChatView::ToggleMuteSpecificSeat(std::int32_t visualSeatIndex) {
  const auto entry = std::find_if(_chatSeatDatas.begin(), _chatSeatDatas.end(),
                                  [&](const ChatSeatData& seat) { return seat.VisualSeatIndex == visualSeatIndex; });
  // This leaves the stored mute-all choice untouched, and an index with no entry changes no mute.
  if (entry != _chatSeatDatas.end() && ChatMasterRef) ChatMasterRef->MutePlayer(!IsMuted(entry->PlayerID), entry->PlayerID);
  UpdateSeatsViewMuteState();
}

void BaseChatView::UpdateSeatsViewMuteState() {
  for (const ChatSeatData& entry : _chatSeatDatas)
    if (entry.GameSeatViewRef) entry.GameSeatViewRef->SetMute(IsMuted(entry.PlayerID));
}

bool BaseChatView::ChatMutePersistent() {
  if (!LocalStorageRef) return _chatMutePersistent;
  // The smallest integer marks an absent setting, as the setter below writes only 0 or 1. An
  // absent setting is stored as 0 on first read, so later reads find a value.
  constexpr std::int32_t kMissing = std::numeric_limits<std::int32_t>::min();
  const std::int32_t stored = LocalStorageRef->GetSetting<std::int32_t>(CHAT_MUTE_PERSISTENT_KEY, kMissing);
  if (stored == kMissing) {
    SetChatMutePersistent(false);
    return false;
  }
  _chatMutePersistent = stored == 1;
  return _chatMutePersistent;
}

void BaseChatView::SetChatMutePersistent(bool value) {
  _chatMutePersistent = value;
  if (LocalStorageRef) LocalStorageRef->SetSetting<std::int32_t>(CHAT_MUTE_PERSISTENT_KEY, value ? 1 : 0);
}
