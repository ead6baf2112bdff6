/*
 * Keeps the picker in its loading state until Fill has delivered the friends and a score pass has
 * run while the view was active. Two flags track this: Fill clears the first and raises
 * EGetPvPDataRequested, then ScoresRoutine clears the second once the rows have their scores. An
 * empty friends list ends the loading without waiting for scores. StartScoresRoutine takes the
 * score lines, whether they come from outside or from LocalFill. Enabling the view sets both flags
 * again, so the wait starts over.
 */
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/Toggle.h"
#include "session/ports/IPopupManager.h"
#include "ui/friends/MavoFriendsEntryView.h"
#include "ui/popups/BasePopupView.h"

void MavoPrivateGameInviteFriendsView::Init() {
  PrivateGameInviteFriendsView::Init();
  for (FriendsEntryView* entry : _entries) {
    auto* row = dynamic_cast<MavoFriendsEntryView*>(entry);
    if (row && row->ToggleComponent) row->ToggleComponent->OnValueChanged().Add([row](bool on) { row->ValueChanged(on); });
  }
  _waitingForFriendsData = true;
  _waitingForPVPData = true;
  SetLoading();
  SetSelectedCounterText(0);
}

void MavoPrivateGameInviteFriendsView::OnEnable() {
  PrivateGameInviteFriendsView::OnEnable();
  _waitingForFriendsData = true;
  _waitingForPVPData = true;
  SetLoading();
}

std::int32_t MavoPrivateGameInviteFriendsView::FriendSelected(FriendsEntryView& entry) {
  return PrivateGameInviteFriendsView::FriendSelected(entry);
}

void MavoPrivateGameInviteFriendsView::Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) {
  PrivateGameInviteFriendsView::Fill(friends, doSelectAll);
  // Cleared before the event below is raised, so a ScoresRoutine started in answer to it finds the
  // friends ready and does not wait.
  _waitingForFriendsData = false;
  if (!_waitingForPVPData) {
    SetNoFriends(friends.empty());
  } else if (friends.empty()) {
    SetNoFriends(true);
  } else {
    EGetPvPDataRequested.Raise();
    SetLoading();
  }
}

void MavoPrivateGameInviteFriendsView::LocalFill(const std::vector<FriendStatus>&, bool) {
  // Ignores the friends passed in and only rewrites the scores, from the lines already held or
  // from an empty list when no source is set.
  StartScoresRoutine(HeldPvPCompetitionDatas ? HeldPvPCompetitionDatas() : std::vector<PvPCompetitionData>{});
}

void MavoPrivateGameInviteFriendsView::StartScoresRoutine(std::vector<PvPCompetitionData> lines) {
  if (!IsActiveAndEnabled()) {
    // Hidden: no frames run here; scores are written now and the list state waits for the next show.
    for (FriendsEntryView* entry : _fullEntries)
      if (auto* row = dynamic_cast<MavoFriendsEntryView*>(entry)) row->SetScores(nullptr);
    for (const auto& line : lines)
      for (FriendsEntryView* entry : _fullEntries)
        if (entry->UserID == line.OpponentID) {
          if (auto* row = dynamic_cast<MavoFriendsEntryView*>(entry)) row->SetScores(&line);
          break;
        }
    return;
  }
  StartRoutine(ScoresRoutine(std::move(lines)));
}

// Takes the lines by value: the coroutine can stay suspended for several frames, and the caller's
// vector may be gone by then.
platform::Routine MavoPrivateGameInviteFriendsView::ScoresRoutine(std::vector<PvPCompetitionData> lines) {
  while (_waitingForFriendsData) co_await platform::NextFrame{};
  // Blanks the rows first, so a friend without a line does not keep the score of an earlier pass.
  for (FriendsEntryView* entry : _fullEntries)
    if (auto* row = dynamic_cast<MavoFriendsEntryView*>(entry)) row->SetScores(nullptr);
  for (const auto& line : lines) {
    for (FriendsEntryView* entry : _fullEntries) {
      if (entry->UserID != line.OpponentID) continue;
      if (auto* row = dynamic_cast<MavoFriendsEntryView*>(entry)) row->SetScores(&line);
      break;
    }
  }
  if (_waitingForPVPData) {
    SetNoFriends(_fullEntries.empty());
    _waitingForPVPData = false;
  }
}

void MavoPrivateGameInviteFriendsView::ShowPrivateGameInfoPopup() {
  if (PrivateGameInfoPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*PrivateGameInfoPopup, false);
}
