#pragma once
// The waiting room of a private or invitational game: one row per expected player (the inviter first,
// then those who joined, then the others by name), joined players marked, the room code of an
// invitational game, and the host's or a guest's buttons.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Sprite.h"
#include "core/PlayerData.h"

namespace platform::toolkit {
class Image;
class Label;
class Node;
}  // namespace platform::toolkit
class BaseGameData;
class ButtonUtil;
class EllipsisAnimation;
class TranslateText;
class XPToLevelConverter;

class PrivateGameStartingView : public platform::Component {
public:
  struct PrivateGamePlayerEntryView {
    std::string PlayerID;  // run-time: the backend id shown
    platform::toolkit::Node* EntryContainer = nullptr;
    // The player drawn as joined and as not yet joined; each shows the player's name.
    platform::toolkit::Node* ActivePlayerDataViewRef = nullptr;
    platform::toolkit::Node* InactivePlayerDataViewRef = nullptr;
    platform::toolkit::Label* ActivePlayerName = nullptr;
    platform::toolkit::Label* InactivePlayerName = nullptr;
    TranslateText* WaitingTextRef = nullptr;
    EllipsisAnimation* WaitingTextEllipsisAnimation = nullptr;

    void SetActiveState(bool activeState, const platform::toolkit::Color& waitingTextColor);
  };

  // Scene settings; every object may be absent.
  const XPToLevelConverter* XPToLevelConverterRef = nullptr;
  std::vector<PrivateGamePlayerEntryView> Entries;
  ButtonUtil* StartGameButton = nullptr;
  ButtonUtil* LeaveGameButton = nullptr;
  ButtonUtil* LeaveGameCenteredButton = nullptr;
  platform::toolkit::Node* LoadingContainer = nullptr;
  platform::toolkit::Node* PrivateGameContainer = nullptr;
  platform::toolkit::Node* InvitationalGameContainer = nullptr;
  platform::toolkit::Label* InvitationalRoomCodeText = nullptr;
  platform::toolkit::Node* TimeLeftHorizontalLayoutGroup = nullptr;
  platform::toolkit::Node* ShareCodeHorizontalLayoutGroup = nullptr;
  platform::toolkit::Color WaitingForPlayerTextColor = platform::toolkit::Color::FromBytes(200, 200, 200);
  platform::toolkit::Color PlayerJoinedTextColor = platform::toolkit::Color::FromBytes(0, 158, 115);
  platform::toolkit::Image* PopupBackgroundImage = nullptr;
  platform::toolkit::Sprite InitiatorPopupBackgroundSprite{"waiting_initiator", "waiting_initiator"};
  platform::toolkit::Sprite NonInitiatorPopupBackgroundSprite{"waiting_guest", "waiting_guest"};

  // players: the expected players, or none (then made from the state and the mapping). The caller's list
  // is never changed: the rows are built from a copy.
  void Fill(const std::optional<std::vector<PlayerData>>& players,
            const std::map<std::string, std::string>& userIDsByClientIDs, const BaseGameData* gameData,
            const std::string& inviterID, bool isPrivateGame);
  void SetPrivateGameOrInvitational(bool loading, bool isPrivateGame, bool showInviteCode);
  void SetButtons(bool isGameInitiator, bool canStart);
  void FillInvitationalData(bool active, const std::string& roomCode);
};
