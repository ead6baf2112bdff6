#pragma once
// A display block for one player record: picture, name, coins, score and XP with a level bar. The
// profile strip owns one; other screens use further ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"

class PlayerData;
namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class BasePlayerDataView : public platform::Component {
public:
  enum class PlayerIntegerDataTypes : std::int32_t { XP = 0, Score = 1, Coins = 2, Level = 3 };

  // One numeric slot of the block, set in the scene.
  class PlayerIntegerData {
  public:
    virtual ~PlayerIntegerData() = default;
    PlayerIntegerDataTypes IntegerDataType = PlayerIntegerDataTypes::XP;
    platform::toolkit::Label* DataTextComponent = nullptr;
    bool IsProgressBarEnabled = false;
    platform::toolkit::Image* ProgressBarImageComponent = nullptr;  // its rect is the bar's fill

    virtual void FillSingleIntData(const std::string& text);
  };

  // Scene data.
  platform::toolkit::Image* PlayerImage = nullptr;
  platform::toolkit::Label* PlayerNameText = nullptr;  // none: no name shown
  platform::toolkit::NodeRef CoinsContainer;           // none: no coin box
  std::vector<std::shared_ptr<PlayerIntegerData>> PlayerIntegerDataObjects;
  // The slot type whose level bar also fills the Level slot.
  PlayerIntegerDataTypes LevelDecider = PlayerIntegerDataTypes::XP;

  virtual const std::vector<std::shared_ptr<PlayerIntegerData>>& PlayerIntegerDataObjectsProp() const;
  virtual void Fill(const PlayerData& playerData, bool isOffline);
  virtual void FillPlayerImage(const std::string& imageUrl);
  virtual void FillName(const std::string& name);
  virtual std::int32_t GoldCoinsVal() const { return _goldCoins; }
  virtual void SetGoldCoinsVal(std::int32_t value);
  virtual std::int32_t ScoreVal() const { return _score; }
  virtual void SetScoreVal(std::int32_t value);
  virtual std::int32_t XPVal() const { return _xp; }
  virtual void SetXPVal(std::int32_t value);
  // The text of a value with a level bar: "current/target" (1,250/3,000), the target shortened to
  // "150k" or "2.5m" when large.
  virtual std::string FullXPString(std::int32_t level, std::int32_t currentXP) const;

protected:
  void FillPlayerIntData(std::int32_t value, PlayerIntegerDataTypes type);

private:
  std::int32_t _goldCoins = 0;
  std::int32_t _score = 0;
  std::int32_t _xp = 0;
};

template <> struct EnumNames<BasePlayerDataView::PlayerIntegerDataTypes> {
  using T = BasePlayerDataView::PlayerIntegerDataTypes;
  static constexpr EnumMember<T> Members[] = {{T::XP, "XP"}, {T::Score, "Score"}, {T::Coins, "Coins"}, {T::Level, "Level"}};
};
