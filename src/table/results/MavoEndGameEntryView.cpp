/*
 * Fills a standings row with name and total score; rank and background come from separate calls
 * that Fill does not make.
 */
#include "table/results/MavoEndGameEntryView.h"

#include "core/InvariantFormat.h"
#include "game/MavoGameClient.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"

namespace tk = platform::toolkit;

void MavoEndGameEntryView::Fill(const BaseGameClient& client, bool /*showPoints*/, bool /*showCoins*/,
                                const std::string& clientNameOverride) {
  if (EntryNameText) EntryNameText->SetText(DisplayName(client, clientNameOverride));
  // A client of another type is shown with 0.
  const auto* mavo = dynamic_cast<const MavoGameClient*>(&client);
  if (EntryScoreText) EntryScoreText->SetText(InvariantFormat::GroupedNumber(mavo ? mavo->TotalScore() : 0));
}

void MavoEndGameEntryView::updateGrayedBackground(bool isGrayedBackground) {
  // The plain row's image stays active but fully transparent.
  if (BackgroundImage) BackgroundImage->SetColor(isGrayedBackground ? tk::Color{1, 1, 1, 0.2f} : tk::Color{1, 1, 1, 0});
}

// Shown as given, so the caller counts from 1.
void MavoEndGameEntryView::SetRank(int rank) {
  if (EntryRankText) EntryRankText->SetText(std::to_string(rank));
}
