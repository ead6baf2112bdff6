#pragma once
// The in-game screens (HUD) while this build has none: it accepts every call and draws nothing, so the
// session plays whole games with only the table on screen. The screens asked for are kept for tests.
#include <vector>

#include "core/flow/LaterComponent.h"
#include "game/BaseGameData.h"
#include "session/ports/IMavoGameView2D.h"

class NullGameView2D : public IMavoGameView2D {
public:
  std::vector<GameScreenName> Screens;
  int RoundOvers = 0;  // round-over and game-over screens asked for

  void SetLastKnownGameData(std::shared_ptr<const BaseGameData>, const std::string&) override { _later.Touch("drawing"); }
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                        std::shared_ptr<const BaseGameDataComparer>, std::string) override;
  void SetTimer(float, bool) override {}
  void PauseTimer() override {}
  void ShowScreen(GameScreenName screen, std::int32_t) override { Screens.push_back(screen); }
  // No start screen to press: a single-player game starts at once.
  bool SetPreGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer&) override;
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void SetPlayers(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void SetRoundOver(const BaseGameData&, const BaseGameDataComparer&, const std::string&, const PlayerData*, bool,
                    const std::optional<std::vector<std::string>>&) override {
    ++RoundOvers;
  }
  void SetRoundOverControls(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&,
                            const PlayerData*, bool) override {}
  void SetPauseEnabled(bool) override {}
  void SetGameValue(std::int32_t) override {}
  void PlayAgainPressedByClient(const BaseGameClient&) override {}
  void ResetGameView2D(bool) override {}
  void LeaveGameConfirmed() override {}
  void IllegalMove() override {}
  void PrivateGameCreated(const PrivateSingleGameData&) override {}

private:
  LaterComponent _later{"the in-game screens"};
};
