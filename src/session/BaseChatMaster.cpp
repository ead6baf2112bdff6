/*
 * Carries chat keys between the room and the game and lets computer players answer them. A remote
 * call enters through OnRpc, which checks its shape, and goes on to ChatMessage, which checks key,
 * sender and mute list before raising EChatMessage. On the master client ReplyRoutine then picks
 * responders and DelayedSend sends each answer through SendRoomChat. SetGameState has to be called
 * with new states, because the responder list and the check on computer senders both rest on the
 * last one it was given.
 */
#include "session/BaseChatMaster.h"

#include <algorithm>
#include <sstream>

#include "core/BaseGameSettings.h"
#include "core/RandomHelper.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/Engine.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"

using platform::Log;
namespace rt = platform::realtime;

namespace {
constexpr double kTicksPerSecond = 1e7;
}

// The value labelled ChatPercentage is ChatIgnoreRatio, so a higher number means fewer answers.
std::string BaseChatMaster::AIChatClient::ToString() const {
  std::ostringstream text;
  text << "ClientID: " << ClientID << ", ChatPercentage: " << ChatIgnoreRatio << ", ChatEnthusiasm: " << ChatEnthusiasm;
  return text.str();
}

void BaseChatMaster::Init() {
  rt::RealtimeClient* client = MultiplayerMasterRef ? MultiplayerMasterRef->RealtimeClient() : nullptr;
  // Calling Init again with the same client changes nothing, which keeps one registration per
  // client; a new client takes over from the old one. Without a client the current registration
  // stays.
  if (client && client != _registeredClient) {
    if (_registeredClient) _registeredClient->RemoveCallbackTarget(this);
    client->AddCallbackTarget(this);
    _registeredClient = client;
  }
}

void BaseChatMaster::OnDestroy() {
  // The stored pointer is used only while the multiplayer master still returns the same client,
  // since otherwise the object behind it may be gone.
  if (_registeredClient && MultiplayerMasterRef && MultiplayerMasterRef->RealtimeClient() == _registeredClient)
    _registeredClient->RemoveCallbackTarget(this);
  _registeredClient = nullptr;
}

BaseGameSettings& BaseChatMaster::Settings() const {
  // Either GameSettingsRef or BaseGameSettings::Instance must be set, as the result is
  // dereferenced without a check.
  return GameSettingsRef ? *GameSettingsRef : *BaseGameSettings::Instance;
}

bool BaseChatMaster::IsMessageLegal(const std::string& key) const {
  // An empty PossibleChatMessages makes every key illegal, which blocks both sending and
  // receiving.
  return std::find(PossibleChatMessages.begin(), PossibleChatMessages.end(), key) != PossibleChatMessages.end();
}

BaseChatMaster::AIChatClient* BaseChatMaster::FindResponder(const std::string& id) {
  // The pointer leads into the vector, so adding, erasing or clearing responders can invalidate
  // it. Look it up again after a wait instead of keeping it.
  for (AIChatClient& responder : _aiChatClients)
    if (responder.ClientID == id) return &responder;
  return nullptr;
}

bool BaseChatMaster::IsComputerPlayerOfLastState(const std::string& id) const {
  // Without a state, or with an id that is absent or null in it, the answer is no, so the master
  // client cannot speak for that id.
  if (!_lastKnownGameData) return false;
  const auto it = _lastKnownGameData->ClientsByIDs.find(id);
  return it != _lastKnownGameData->ClientsByIDs.end() && it->second &&
         it->second->ActivityState == BaseGameClient::ClientState::ActiveAI;
}

// ---- responders ------------------------------------------------------------------------------------

void BaseChatMaster::SetGameState(const BaseGameData& gameData, const std::string& /*playerID*/) {
  // Other kinds of game have no responders, but the state is still kept for the sender check.
  if (gameData.PlayersType != BaseGameData::GamePlayersType::Multiplayer) {
    _aiChatClients.clear();
    _lastKnownGameData = gameData.Clone();
    return;
  }
  // The responders stay for four more seconds after the end. A reply due after 3 s can still go
  // out, while one due after 5 s finds its responder gone.
  if (gameData.State == BaseGameData::GameState::Ended)
    Invoke(std::string(TURN_OFF_AI_CHAT_RESPONSES), TurnOffDelaySec, [this] { TurnOffAIChatResponses(); });

  // A seat that is no longer ActiveAI loses its responder before new ones are added. Responders
  // that remain keep their ratio, history and last send time, because FindResponder skips them in
  // the loop below.
  std::erase_if(_aiChatClients, [&](const AIChatClient& responder) {
    const auto it = gameData.ClientsByIDs.find(responder.ClientID);
    return it == gameData.ClientsByIDs.end() || !it->second ||
           it->second->ActivityState != BaseGameClient::ClientState::ActiveAI;
  });
  for (const auto& client : gameData.Clients) {
    if (!client || client->ActivityState != BaseGameClient::ClientState::ActiveAI || FindResponder(client->IDKey())) continue;
    AIChatClient responder;
    responder.ClientID = client->IDKey();
    responder.ChatEnthusiasm =
        1.0f - (RandomHelperRef ? RandomHelperRef->GetRandomPositionOnBellCurve() : platform::CurrentRandom().Value01());
    // A draw of 0.2 gives a ratio of 0.55, so the responder answers when the message's draw is
    // above that. A draw of 0.7 gives 1.05, which a draw between 0 and 1 cannot exceed, so that
    // responder stays silent.
    responder.ChatIgnoreRatio = platform::CurrentRandom().Value01() + CHAT_BIAS;
    _aiChatClients.push_back(std::move(responder));
  }
  // The clone keeps later changes to the caller's data from reaching the sender check and the
  // reply logic.
  _lastKnownGameData = gameData.Clone();
}

void BaseChatMaster::TurnOffAIChatResponses() { _aiChatClients.clear(); }

void BaseChatMaster::MutePlayer(bool doMute, const std::string& playerID) {
  // Muting twice adds one entry, so a single unmute is enough.
  const auto it = std::find(_mutedPlayers.begin(), _mutedPlayers.end(), playerID);
  if (doMute && it == _mutedPlayers.end()) _mutedPlayers.push_back(playerID);
  if (!doMute && it != _mutedPlayers.end()) _mutedPlayers.erase(it);
}

// ---- sending and receiving ---------------------------------------------------------------------------

bool BaseChatMaster::SendRoomChat(const std::string& senderID, const std::string& message) {
  if (!IsMessageLegal(message)) {
    Log::Debug("This message is illegal: ", message);
    return false;
  }
  rt::RealtimeClient* client = MultiplayerMasterRef ? MultiplayerMasterRef->RealtimeClient() : nullptr;
  // Nothing is shown from here; EChatMessage is raised only when a call arrives in ChatMessage.
  // Without a client the message is not sent, yet the method still returns true, since false is
  // kept for illegal keys.
  if (client) client->Rpc(std::string(RPC_CHANNEL), std::string(RPC_CHAT_MESSAGE), rt::RpcTarget::All, {senderID, message});
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendChatEvent(message, std::any_of(_aiChatClients.begin(), _aiChatClients.end(),
                                                                      [&](const AIChatClient& r) { return r.ClientID == senderID; }));
  return true;
}

bool BaseChatMaster::OnRpc(const rt::RpcCall& call) {
  // False leaves the call to others; true means it was meant for this class, even if it was
  // malformed and dropped.
  if (call.channel != RPC_CHANNEL) return false;
  if (call.method != RPC_CHAT_MESSAGE) return false;
  // The count is tested before the arguments are touched, and get_if gives null for another type,
  // so a wrong call ends in the warning below. A key of 64 characters passes this stage, one of 65
  // does not.
  const std::string* senderID = call.args.size() == 2 ? std::get_if<std::string>(&call.args[0]) : nullptr;
  const std::string* message = call.args.size() == 2 ? std::get_if<std::string>(&call.args[1]) : nullptr;
  if (!senderID || !message || message->size() > MaxMessageKeyLength) {
    Log::Warning("BaseChatMaster: malformed ChatMessage from actor ", call.sender.ActorNumber());
    return true;
  }
  ChatMessage(*senderID, *message, call.sender);
  return true;
}

void BaseChatMaster::ChatMessage(const std::string& senderID, const std::string& message, const rt::Player& sender) {
  if (!IsMessageLegal(message)) {
    Log::Debug("This message is illegal: ", message);
    return;
  }
  // A member speaks for itself; only the master client speaks for the computer players.
  const std::string stamped = InfrMultiplayer::BaseMultiplayerMaster::InGameIDOf(sender);
  // The master client may send for a computer player's id, but the same call from another member
  // is dropped, as is one where the master names a human other than itself.
  if (senderID != stamped && !(sender.IsMasterClient() && IsComputerPlayerOfLastState(senderID))) {
    Log::Warning("BaseChatMaster: chat from ", stamped, " in the name of ", senderID, " dropped");
    return;
  }
  // A muted sender raises no event and also gets no computer replies, because both come after this
  // return.
  if (std::find(_mutedPlayers.begin(), _mutedPlayers.end(), senderID) != _mutedPlayers.end()) {
    Log::Debug("Chat sender was muted!");
    return;
  }
  EChatMessage(senderID, message);
  // Only the master client starts replies; otherwise each member's game would answer the same
  // message.
  if (MultiplayerMasterRef && MultiplayerMasterRef->IsMasterClient() && !_aiChatClients.empty())
    StartRoutine(ReplyRoutine(message, senderID));
}

// ---- computer replies ----------------------------------------------------------------------------------

platform::Routine BaseChatMaster::ReplyRoutine(std::string message, std::string senderID) {
  // One draw serves all responders of this message. With ratios 0.4, 0.6 and 0.9 a draw of 0.7
  // picks the first two. The sender is left out so that a computer player does not answer itself.
  const float draw = platform::CurrentRandom().Value01();
  // The list may change while replies are started; work on the ids of this moment.
  std::vector<std::string> ids;
  for (const AIChatClient& responder : _aiChatClients)
    if (responder.ClientID != senderID && draw > responder.ChatIgnoreRatio) ids.push_back(responder.ClientID);
  for (const std::string& id : ids) {
    bool turn = false;
    if (_lastKnownGameData) {
      const BaseGameClient* current = _lastKnownGameData->CurrentSeatClient();
      turn = current && current->ID == id;
    }
    std::string reply = GetResponse(message, turn);
    // Each responder gets its own delay, so several answers to one message are spread over 2.5 to
    // 6 seconds.
    if (!reply.empty())
      StartRoutine(DelayedSend(id, std::move(reply), message, platform::CurrentRandom().Range(MinReplyDelaySec, MaxReplyDelaySec)));
  }
  co_return;
}

// The strings are taken by value because the routine outlives the caller's variables while it
// waits.
platform::Routine BaseChatMaster::DelayedSend(std::string clientID, std::string reply, std::string answered, float delay) {
  co_await platform::WaitForSeconds{delay};
  // The responder is looked up only after the wait, since it may have been removed in the
  // meantime; the reply is then dropped.
  AIChatClient* responder = FindResponder(clientID);
  if (!responder) co_return;
  const std::int64_t now = GetEngine().GetClock().UtcNowTicks();
  // With a minimum of 5 s, a reply 30,000,000 ticks (3 s) after the last one is dropped, not
  // postponed. The first reply passes because the last time starts at 0.
  const double sinceLast = static_cast<double>(now - responder->LastSuccessfulMessageSendTime) / kTicksPerSecond;
  if (sinceLast <= Settings().MinTimeBetweenChatMessages) co_return;
  // Only the latest reply is compared, so a key may come back once another has been sent in
  // between.
  if (!responder->PreviousMessages.empty() && responder->PreviousMessages.back() == reply) co_return;
  responder->LastSuccessfulMessageSendTime = now;
  responder->PreviousMessages.push_back(reply);
  responder->LastMessageResponded = answered;
  SendRoomChat(clientID, reply);
}

std::string BaseChatMaster::GetResponse(const std::string& message, bool isClientsTurn) const {
  if (isClientsTurn || message == "wellplayed" || message == "nicemove") return "";
  const float r = platform::CurrentRandom().Value01();
  // The bounds are running totals and must rise within a table. For "emoji_wow" a draw of 0.5
  // fails 0.25 and 0.45 and stops at 0.65, giving "emoji_laugh"; that step's share is the
  // difference, 0.2.
  struct Step {
    float below;
    const char* reply;
  };
  // The first step whose bound r is below gives the reply; the last bound is open.
  auto pick = [r](std::initializer_list<Step> steps) -> std::string {
    for (const Step& step : steps)
      if (r < step.below) return step.reply;
    return "";
  };
  // This lies above any draw from 0 to 1, so a table that ends with it always gives a reply.
  // Replies must also be listed in PossibleChatMessages, or SendRoomChat refuses them.
  constexpr float kAlways = 2.0f;
  if (message == "wow") return pick({{0.5f, "wow"}, {kAlways, "emoji_wow"}});
  if (message == "emoji_wow")
    return pick({{0.25f, "emoji_love"}, {0.45f, "emoji_wink"}, {0.65f, "emoji_laugh"}, {0.8f, "loveit"}, {kAlways, "bestgameofmylife"}});
  if (message == "loveit")
    return pick({{0.25f, "emoji_love"}, {0.45f, "emoji_wink"}, {0.65f, "emoji_laugh"}, {0.8f, "loveit"},
                 {0.9f, "bestgameofmylife"}, {kAlways, "goodgame"}});
  if (message == "goodgame")
    return pick({{0.25f, "goodgame"}, {0.5f, "wellplayed"}, {0.75f, "emoji_love"}, {kAlways, "bestgameofmylife"}});
  if (message == "bestgameofmylife")
    return pick({{0.35f, "bestgameofmylife"}, {0.5f, "wellplayed"}, {0.75f, "goodgame"}, {kAlways, "emoji_love"}});
  if (message == "goodluck") {
    // Without a known state the turn counts as 0 and the opening table applies. From turn 4 on, a
    // draw below 0.4 gives a wink and the rest stay unanswered.
    const int turn = _lastKnownGameData ? _lastKnownGameData->CurrentTurnNum : 0;
    if (turn <= 3) return pick({{0.5f, "goodluck"}, {0.92f, "thanks"}, {kAlways, "emoji_wink"}});
    return pick({{0.4f, "emoji_wink"}});
  }
  if (message == "thanks") return pick({{0.75f, "emoji_wink"}, {kAlways, "emoji_love"}});
  if (message == "emoji_love" || message == "emoji_blush" || message == "emoji_wink")
    return pick({{0.4f, "emoji_love"}, {0.8f, "emoji_wink"}, {kAlways, "emoji_blush"}});
  // This table and those below have no open last step, so silence is one of the outcomes: here a
  // draw of 0.8 or more gives no reply.
  if (message == "emoji_laugh") return pick({{0.4f, "emoji_laugh"}, {0.8f, "emoji_wink"}});
  if (message == "emoji_sad") return pick({{0.4f, "emoji_sad"}});
  // A draw of 0.05 gives "emoji_laugh", 0.3 gives "emoji_sad", and 0.4 or more gives nothing.
  if (message == "emoji_crushed") return pick({{0.1f, "emoji_laugh"}, {0.4f, "emoji_sad"}});
  if (message == "emoji_sleep") return pick({{0.2f, "emoji_angry"}, {0.4f, "emoji_laugh"}});
  // A legal key without a table ends here, and ReplyRoutine starts no send for an empty reply.
  return "";
}
