/*
 * Fills the waiting list of a game about to start and switches the containers and buttons around
 * it. Fill gathers one record per player, orders them, resets the rows to waiting, and then marks
 * those who have joined by looking up the PlayerID it has just stored in each row. It ends by
 * calling SetPrivateGameOrInvitational with loading off, so a loading display lasts until the next
 * Fill. That method and FillInvitationalData both switch InvitationalGameContainer, so the later
 * call decides whether it is seen.
 */
#include "table/view2d/PrivateGameStartingView.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "core/XPToLevelConverter.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/widgets/ButtonUtil.h"
#include "ui/widgets/EllipsisAnimation.h"

namespace tk = platform::toolkit;

namespace {
void Show(tk::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
void ShowButton(ButtonUtil* button, bool shown) {
  if (button) button->Object().SetActive(shown);
}
std::string Lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes outside ASCII.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
void SetStatusColor(TranslateText* text, const tk::Color& color) {
  if (!text) return;
  if (tk::Node* node = SceneNode::Of(text->Object()))
    if (tk::Label* label = node->Get<tk::Label>()) label->SetColor(color);
}
}  // namespace

void PrivateGameStartingView::PrivateGamePlayerEntryView::SetActiveState(bool activeState,
                                                                          const tk::Color& waitingTextColor) {
  Show(ActivePlayerDataViewRef, activeState);
  Show(InactivePlayerDataViewRef, !activeState);
  SetStatusColor(WaitingTextRef, waitingTextColor);
}

void PrivateGameStartingView::Fill(const std::optional<std::vector<PlayerData>>& players,
                                   const std::map<std::string, std::string>& userIDsByClientIDs,
                                   const BaseGameData* gameData, const std::string& inviterID, bool isPrivateGame) {
  std::vector<PlayerData> records;
  // A list that is present but empty still counts as given and leaves all rows hidden; only a
  // missing list is rebuilt from the state.
  if (players) {
    records = *players;
  } else if (gameData) {
    for (const auto& [clientID, userID] : userIDsByClientIDs) {
      const auto client = gameData->ClientsByIDs.find(clientID);
      if (client == gameData->ClientsByIDs.end() || !client->second) continue;
      PlayerData record;
      record.DatabaseID = userID;
      record.FullName = client->second->PlayersName.value_or("");
      record.ImageUrl = client->second->PlayersImageURL.value_or("");
      if (XPToLevelConverterRef) {
        const auto x = static_cast<std::int32_t>(XPToLevelConverterRef->GetXPFromLevel(client->second->PlayersLevel));
        const auto y = static_cast<std::int32_t>(XPToLevelConverterRef->GetXPFromLevel(client->second->PlayersLevel + 1));
        // Puts the score midway between the thresholds of this level and the next, so it falls
        // well inside the level: 1000 and 1500 give 1250.
        record.Score = x + (y - x) / 2;
      }
      records.push_back(std::move(record));
    }
  }

  // Of several records with one id the last stays.
  std::set<std::string> seen;
  // Walks from the back so that the first record met for an id is the last one in the list; A, B,
  // A becomes B, A. A reverse iterator's base lies one element further on, hence std::next to
  // reach the record itself, and the iterator returned by erase carries on with the record before
  // it.
  for (auto it = records.rbegin(); it != records.rend();) {
    if (!seen.insert(it->DatabaseID).second)
      it = std::reverse_iterator(records.erase(std::next(it).base()));
    else
      ++it;
  }

  std::vector<std::string> joined;
  if (gameData) {
    const bool returning = gameData->State == BaseGameData::GameState::WaitingForReturningPlayers;
    // While waiting for returning players, expected players without an entry in the mapping are
    // dropped.
    if (returning)
      std::erase_if(records, [&](const PlayerData& record) {
        return std::none_of(userIDsByClientIDs.begin(), userIDsByClientIDs.end(),
                            [&](const auto& entry) { return entry.second == record.DatabaseID; });
      });
    for (const auto& client : gameData->Clients) {
      // Only active humans count as joined, and during a return only those waiting to play again.
      if (!client || client->ActivityState != BaseGameClient::ClientState::ActiveHuman) continue;
      if (returning && !client->IsPendingToPlayAgain) continue;
      const auto mapped = userIDsByClientIDs.find(client->IDKey());
      if (mapped != userIDsByClientIDs.end()) joined.push_back(mapped->second);
    }
  } else {
    // Without a state everyone in the mapping counts as joined.
    for (const auto& entry : userIDsByClientIDs) joined.push_back(entry.second);
  }
  auto rank = [&](const PlayerData& record) {
    if (record.DatabaseID == inviterID) return 0;
    return std::find(joined.begin(), joined.end(), record.DatabaseID) != joined.end() ? 1 : 2;
  };
  // Names are compared only among those who have not joined, ignoring case, so "ann" comes before
  // "Bob". The others keep their incoming order because the sort is stable.
  std::stable_sort(records.begin(), records.end(), [&](const PlayerData& a, const PlayerData& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return ra == 2 && Lower(a.FullName) < Lower(b.FullName);
  });

  // The number of rows is fixed: records beyond it are not shown, and spare rows lose their id so
  // that the pass below cannot match an old player.
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    PrivateGamePlayerEntryView& row = Entries[i];
    if (i >= records.size()) {
      row.PlayerID.clear();
      Show(row.EntryContainer, false);
      continue;
    }
    row.PlayerID = records[i].DatabaseID;
    for (tk::Label* name : {row.ActivePlayerName, row.InactivePlayerName})
      if (name) name->SetText(records[i].FullName);
    Show(row.EntryContainer, true);
    if (row.WaitingTextRef) row.WaitingTextRef->TranslatableTextProp().SetKey("waitingfor", true);
    if (row.WaitingTextEllipsisAnimation) {
      row.WaitingTextEllipsisAnimation->SetEnabled(true);
      row.WaitingTextEllipsisAnimation->Init();
    }
    // Rows are reused between calls, so each starts as waiting, even if its player had joined
    // before.
    row.SetActiveState(false, WaitingForPlayerTextColor);
  }
  for (const std::string& id : joined) {
    // An empty id is refused because it would match a spare row, whose PlayerID was cleared above.
    const auto row = std::find_if(Entries.begin(), Entries.end(),
                                  [&](const PrivateGamePlayerEntryView& e) { return !id.empty() && e.PlayerID == id; });
    if (row == Entries.end()) continue;
    row->SetActiveState(true, PlayerJoinedTextColor);
    if (row->WaitingTextEllipsisAnimation) row->WaitingTextEllipsisAnimation->SetEnabled(false);
    if (row->WaitingTextRef) {
      TranslatableText& text = row->WaitingTextRef->TranslatableTextProp();
      // Replaces the suffix instead of appending to it, so repeated fills do not pile up
      // exclamation marks.
      text.After.assign(1, '!');
      text.SetKey("joined", false);
    }
  }
  const bool showInviteCode = gameData && gameData->PlayersType == BaseGameData::GamePlayersType::Invitational &&
                              gameData->State != BaseGameData::GameState::WaitingForReturningPlayers;
  SetPrivateGameOrInvitational(false, isPrivateGame, showInviteCode);
}

// Shows exactly one of the three containers, with loading taking precedence. The time and
// share-code rows appear only along with the invitational container.
void PrivateGameStartingView::SetPrivateGameOrInvitational(bool loading, bool isPrivateGame, bool showInviteCode) {
  Show(LoadingContainer, loading);
  Show(PrivateGameContainer, isPrivateGame && !loading);
  Show(InvitationalGameContainer, !loading && !isPrivateGame);
  const bool rows = showInviteCode && !loading && !isPrivateGame;
  Show(TimeLeftHorizontalLayoutGroup, rows);
  Show(ShareCodeHorizontalLayoutGroup, rows);
}

// The initiator gets the start and leave buttons, a guest only the centred leave button. canStart
// is applied even while the start button is hidden.
void PrivateGameStartingView::SetButtons(bool isGameInitiator, bool canStart) {
  if (PopupBackgroundImage) {
    PopupBackgroundImage->SetColor(isGameInitiator ? tk::Color{1, 1, 1, 1} : tk::Color{0, 0, 0, 0.2f});
    PopupBackgroundImage->SetSprite(isGameInitiator ? InitiatorPopupBackgroundSprite : NonInitiatorPopupBackgroundSprite);
  }
  ShowButton(StartGameButton, isGameInitiator);
  if (StartGameButton) StartGameButton->SetInteractable(canStart);
  ShowButton(LeaveGameButton, isGameInitiator);
  ShowButton(LeaveGameCenteredButton, !isGameInitiator);
}

void PrivateGameStartingView::FillInvitationalData(bool active, const std::string& roomCode) {
  Show(InvitationalGameContainer, active);
  // When inactive the old code stays in the label, hidden with its container.
  if (active && InvitationalRoomCodeText) InvitationalRoomCodeText->SetText(roomCode);
}
