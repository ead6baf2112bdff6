/*
 * Fill passes a player record to one setter per value, and each numeric setter writes its slot
 * through FillPlayerIntData and then keeps the number for its getter. A slot with a progress bar
 * shows its value against a target and moves the bar, provided the level converter exists;
 * otherwise it shows the plain grouped number. The slot type named by LevelDecider also passes its
 * level on to the Level slot, through a second call of the same method.
 */
#include "ui/screens/BasePlayerDataView.h"

#include <charconv>
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/XPToLevelConverter.h"
#include "platform/base/Log.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/PlayerData.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;
using Type = BasePlayerDataView::PlayerIntegerDataTypes;

namespace {

// The shortest decimal text that reads back as the same float: 150, 2.5, 123.456.
std::string ShortestDecimal(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built from the returned end pointer.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

void BasePlayerDataView::PlayerIntegerData::FillSingleIntData(const std::string& text) {
  if (DataTextComponent) DataTextComponent->SetText(text);
}

const std::vector<std::shared_ptr<BasePlayerDataView::PlayerIntegerData>>& BasePlayerDataView::PlayerIntegerDataObjectsProp()
    const {
  return PlayerIntegerDataObjects;
}

void BasePlayerDataView::Fill(const PlayerData& playerData, bool isOffline) {
  if (tk::Node* coins = CoinsContainer.Get()) {
    const BaseGameSettings* settings = BaseGameSettings::Instance;
    // Without settings the coin box stays visible.
    coins->SetActive(!settings || settings->TypeOfEconomy == BaseGameSettings::EconomyType::Coin);
  }
  FillName(playerData.FullName);
  SetGoldCoinsVal(playerData.GoldCoins);
  SetXPVal(playerData.XP);
  SetScoreVal(playerData.Score);
  // Offline, the picture already on show is left as it is.
  if (!isOffline) FillPlayerImage(playerData.ImageUrl);
}

void BasePlayerDataView::FillPlayerImage(const std::string& imageUrl) {
  if (PlayerImage) ImageURLLoader::LoadImage(imageUrl, PlayerImage, true);
}

void BasePlayerDataView::FillName(const std::string& name) {
  // A name is the player's own text: shown as written, never read as markup.
  if (PlayerNameText) PlayerNameText->SetPlainText(RTLHelper::GetRTLString(name, false));
}

void BasePlayerDataView::SetGoldCoinsVal(std::int32_t value) {
  FillPlayerIntData(value, Type::Coins);
  // Kept even when no slot shows coins, so GoldCoinsVal still answers with the last value set.
  _goldCoins = value;
}

void BasePlayerDataView::SetScoreVal(std::int32_t value) {
  FillPlayerIntData(value, Type::Score);
  _score = value;
}

void BasePlayerDataView::SetXPVal(std::int32_t value) {
  FillPlayerIntData(value, Type::XP);
  _xp = value;
}

void BasePlayerDataView::FillPlayerIntData(std::int32_t value, Type type) {
  const std::vector<std::shared_ptr<PlayerIntegerData>>& slots = PlayerIntegerDataObjectsProp();
  PlayerIntegerData* slot = nullptr;
  // The first slot of the type wins; further slots of the same type are not filled.
  for (const auto& candidate : slots)
    if (candidate && candidate->IntegerDataType == type) {
      slot = candidate.get();
      break;
    }
  if (!slot) return;
  const XPToLevelConverter* converter = XPToLevelConverter::Instance;
  if (!slot->IsProgressBarEnabled || !converter) {
    slot->FillSingleIntData(InvariantFormat::GroupedNumber(value));
    return;
  }
  // The whole part is the level and the rest is the progress within it: 4.5 means level 4, half
  // way through.
  const float fractional = converter->GetLevelFromXP(value);
  const std::int32_t level = static_cast<std::int32_t>(std::floor(fractional));
  slot->FillSingleIntData(FullXPString(level, value));
  // The Level slot itself never decides, or it would fill itself again.
  if (type == LevelDecider && type != Type::Level) FillPlayerIntData(level, Type::Level);
  if (slot->ProgressBarImageComponent) {
    tk::RectTransform& bar = slot->ProgressBarImageComponent->GetNode().Rect();
    // The fill's right edge runs from 15% to 100% of the parent's width, so the bar is visible
    // even at the start of a level. Level 4.5 gives 0.15 + 0.85 * 0.5 = 0.575.
    bar.SetAnchorMax({0.15f + 0.85f * (fractional - static_cast<float>(level)), 1});
    // A zero offset puts the edge exactly on the anchor, whatever offset the scene had set.
    bar.SetOffsetMax({0, 0});
  }
}

std::string BasePlayerDataView::FullXPString(std::int32_t level, std::int32_t currentXP) const {
  const float target = XPToLevelConverter::Instance ? XPToLevelConverter::Instance->GetXPFromLevel(level - 1) : 0;
  std::string targetText;
  // Targets below 99,999 are written in full. From there 150000 becomes "150k" and 123456 becomes
  // "123.456k", since no digits are rounded away; from 999,999 on the unit is millions, so 2500000
  // becomes "2.5m".
  if (target < 99999)
    targetText = InvariantFormat::GroupedNumberOrEmpty(std::llround(target));
  else if (target < 999999)
    targetText = ShortestDecimal(target / 1000) + "k";
  else
    targetText = ShortestDecimal(target / 1000000) + "m";
  const std::string currentText = currentXP == 0 ? "0" : InvariantFormat::GroupedNumberOrEmpty(currentXP);
  return currentText + "/" + targetText;
}
