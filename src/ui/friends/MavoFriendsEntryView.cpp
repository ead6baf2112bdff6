/*
 * Draws a friend row that also has a head-to-head score and a selection highlight; Fill in the
 * base class reaches it through FillLocal, while scores and highlight are set by separate calls.
 */
#include "ui/friends/MavoFriendsEntryView.h"

#include "core/BaseGameSettings.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

// Replaces the base drawing completely and does not call SetIncompatibleVersion, so the name
// colours are chosen here. A change to the base version has no effect on these rows.
void MavoFriendsEntryView::FillLocal(const FriendStatus& friendStatus) {
  if (FriendNameText) {
    FriendNameText->SetPlainText(RTLHelper::GetRTLString(friendStatus.Name, false));
    FriendNameText->SetColor(friendStatus.Status == FriendsOnlineStatus::IncompatibleVersion
                                 ? tk::Color::FromBytes(150, 150, 150)
                                 : tk::Color::FromBytes(51, 51, 51));
  }
  if (OnlineStatus && BaseGameSettings::Instance)
    OnlineStatus->SetColor(BaseGameSettings::Instance->GetOnlineIndicatorColorByStatus(friendStatus.Status));
  // Without database ids the picture would come from the social network, which this build has not.
  const bool byDatabaseID = !BaseGameSettings::Instance || BaseGameSettings::Instance->ConnectUsingDatabaseID;
  if (byDatabaseID) ImageURLLoader::LoadImage(friendStatus.ImageURL, FriendImage, true);
}

void MavoFriendsEntryView::SetScores(const PvPCompetitionData* line) {
  if (!CompetitionStateText) return;
  // The opponent's score comes first: 2 for them and 5 for the player reads "2 : 5".
  CompetitionStateText->SetPlainText(
      line ? std::to_string(line->OpponentScore) + " : " + std::to_string(line->MyScore) : std::string("0 : 0"));
}

// Changes only the look of the row; the selection mark in the base class is not touched.
void MavoFriendsEntryView::ValueChanged(bool selected) {
  if (auto* node = EntrySelected.Get()) node->SetActive(selected);
  if (IncompatibleVersionIcon)
    IncompatibleVersionIcon->SetColor(selected ? tk::Color::FromBytes(212, 67, 67) : tk::Color::White());
}
