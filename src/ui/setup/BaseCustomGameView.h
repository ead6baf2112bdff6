#pragma once
// The base of the game set-up screens (custom table, private game, invitational game): the option
// labels, the economy's decorations and the start event. Every choice is a stored preference of the
// settings, so it survives restarts; every text is recomputed from the preferences.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"

class BaseGameSettings;
class BasePreGameData;
namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class BaseCustomGameView : public platform::Component {
public:
  // Scene data.
  BaseGameSettings* GameSettingsRef = nullptr;  // none: the published settings
  platform::toolkit::Label* TimeLimitButtonTranslatableText = nullptr;
  platform::toolkit::Label* EntryFeeButtonTranslatableText = nullptr;
  platform::toolkit::Image* TableImageComponent = nullptr;
  std::vector<platform::toolkit::NodeRef> CoinsActiveObjects;
  std::vector<platform::toolkit::NodeRef> CoinsInactiveObjects;

  Event<std::shared_ptr<BasePreGameData>> EStartGame;

  virtual void Init();
  virtual void InitLocal();
  virtual void UpdateCoinTextsAndSprites();
  virtual void UpdateButtonTexts();
  virtual void UpdateTableColor() {}
  virtual void GameBetAmountClicked();
  virtual void SetGameValueIndex() = 0;
  virtual void TurnTimeClicked();
  virtual void SetTurnTimeIndex(std::int32_t position) = 0;
  virtual std::shared_ptr<BasePreGameData> CreatePreGameData(const std::vector<std::string>& inviteesFB);
  void FireGameStartEvent(std::shared_ptr<BasePreGameData> preGameData);

protected:
  BaseGameSettings& Settings() const;
  bool IsCoinEconomy() const;
  void WriteButtonTexts(std::int32_t turnTimeIndex, std::int32_t gameValueIndex);
  // The position of the stored index in the allowed list, stepped to the next one (0 when the stored
  // index is not allowed); -1 when nothing is allowed.
  static std::int32_t NextAllowedPosition(const std::vector<std::int32_t>& allowed, std::int32_t stored);
  // (index + 1) mod the number of game values; the index itself when there are none.
  std::int32_t NextGameValueIndex(std::int32_t index) const;

private:
  EventSubscription _languageChanged;
};
