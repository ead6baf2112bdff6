/*
 * Supplies the card game's own label slots and texts to the base display, which does the general
 * filling.
 */
#include "ui/screens/MavoPlayerDataView.h"

#include "core/InvariantFormat.h"
#include "platform/toolkit/Label.h"
#include "session/ports/PlayerData.h"
#include "ui/widgets/RTLHelper.h"

void MavoPlayerDataView::MavoPlayerIntegerDataObjects::FillSingleIntData(const std::string& text) {
  if (TextComponent) TextComponent->SetText(text);
}

const std::vector<std::shared_ptr<BasePlayerDataView::PlayerIntegerData>>& MavoPlayerDataView::PlayerIntegerDataObjectsProp()
    const {
  return MavoPlayerIntegerDataObjectsArr;
}

void MavoPlayerDataView::Fill(const PlayerData& playerData, bool isOffline) {
  BasePlayerDataView::Fill(playerData, isOffline);
  // Comes after the base's Fill and writes the card game's own name label, with the name passed
  // through the right-to-left helper first.
  if (PlayerName) PlayerName->SetPlainText(RTLHelper::GetRTLString(playerData.FullName, false));
}

std::string MavoPlayerDataView::FullXPString(std::int32_t /*level*/, std::int32_t currentXP) const {
  // Zero is answered here, so its text does not depend on what the grouping call returns for it.
  return currentXP == 0 ? "0" : InvariantFormat::GroupedNumberOrEmpty(currentXP);
}
