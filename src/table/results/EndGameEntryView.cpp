/*
 * Writes one player's results into a row of labels and works out which of them show from the
 * caller's flags, the economy type and the rank. Texts are set even on labels that end up hidden;
 * visibility is decided separately.
 */
#include "table/results/EndGameEntryView.h"

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "game/BaseGameClient.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

namespace {
void SetText(tk::Label* label, const std::string& text) {
  if (label) label->SetText(text);
}
void ShowLabel(tk::Label* label, bool shown) {
  if (label) label->GetNode().SetActive(shown);
}
}  // namespace

// An override is returned as it is, without the right-to-left conversion, so the caller has to
// pass it ready for display.
std::string EndGameEntryView::DisplayName(const BaseGameClient& client, const std::string& clientNameOverride) {
  if (!clientNameOverride.empty()) return clientNameOverride;
  return RTLHelper::GetRTLString(client.PlayersName.value_or(""), false);
}

void EndGameEntryView::Fill(const BaseGameClient& client, bool showPoints, bool showCoins,
                            const std::string& clientNameOverride) {
  // With no settings instance this is false: the premium points label is used, and experience and
  // coins stay hidden.
  const bool coinEconomy =
      BaseGameSettings::Instance && BaseGameSettings::Instance->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  // EndOfGameRank counts from 0, so the winner's 0 is shown as 1.
  SetText(RankText, std::to_string(client.EndOfGameRank + 1));
  SetText(PlayerNameText, DisplayName(client, clientNameOverride));
  const std::string points = InvariantFormat::GroupedNumber(client.EndOfGameScore);
  SetText(GamePointsEarnedText, points);
  SetText(PremiumGamePointsEarnedText, points);
  // Both labels hold the same number, and at most one of them shows.
  ShowLabel(GamePointsEarnedText, showPoints && coinEconomy);
  ShowLabel(PremiumGamePointsEarnedText, showPoints && !coinEconomy);
  SetText(XPPointsEarnedText, InvariantFormat::GroupedNumber(client.EndOfGameXP));
  ShowLabel(XPPointsEarnedText, coinEconomy);
  SetText(CoinsEarnedText, InvariantFormat::GroupedNumberOrEmpty(client.EndOfGameCoins));
  const bool first = client.EndOfGameRank == 0;
  for (tk::Label* text : TextComponentsToColor)
    if (text) text->SetColor(first ? GOLDEN_COLOR : tk::Color::White());
  // Coins appear on the winner's row alone, icon and amount together.
  const bool coins = first && showCoins && coinEconomy;
  if (CoinIcon) CoinIcon->GetNode().SetActive(coins);
  ShowLabel(CoinsEarnedText, coins);
}
