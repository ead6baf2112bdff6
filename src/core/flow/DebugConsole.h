#pragma once
// The on-screen console of development builds: the diagnostic lines with their time and colour,
// filtered by colour and with repeats merged, its size switch, and the test buttons (coins, clearing the
// preference store, preset hands, game speed).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/DebugAndTest.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/CardTestUtil.h"

class DatabaseMaster;

// The preset hands the host deals in debug games, one per seat.
class ConsoleCardTestUtil : public CardTestUtil {
public:
  std::vector<TestHand> Hands;
  std::vector<TestHand> TestHands() const override { return Hands; }
};

class DebugConsole : public DebugAndTest {
public:
  enum class DisplayState : std::int32_t { Closed = 0, Minimal = 1, Full = 2 };
  struct ButtColorCombination {
    MessageType MessageTypeRef = MessageType::Red;
    platform::toolkit::Color ColorRef;
  };

  // Scene data.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  platform::toolkit::NodeRef DebugText;  // a Label
  std::vector<ButtColorCombination> ButtColorCombinations;
  ConsoleCardTestUtil* cardTestUtilRef = nullptr;
  CardTestUtil::TestHand WinningHand;
  CardTestUtil::TestHand LosingHand;

  // What the console shows now.
  const std::string& Text() const { return _text; }
  DisplayState State() const { return _displayState; }
  const std::string& AltTesterButtonText() const { return _altText; }

  void SwitchSize();
  void ShowDecimal(bool isDecimal);
  void ClearAll();
  void SetFilters(bool value, MessageType filter);
  void SetAllFilters(bool value);
  void SetCoinsTo100();
  void ClearLocalStorage();
  void AltTestButton();
  std::vector<std::string> FillSpecificGameTurnOptions(std::int32_t availableTurns) const;
  // A key pressed; with left shift held Q, W, E and R set the game speed.
  void KeyPressed(char key, bool leftShiftHeld);
  void Refresh();
  // Forgets the process-wide lines (tests).
  static void ResetForTests();

protected:
  void Init() override;
  void Update() override;

private:
  std::string Draw(const std::vector<DebugMessage>& lines) const;

  std::map<MessageType, platform::toolkit::Color> _buttColors;
  std::array<bool, 4> _activeFilters{true, true, true, true};
  DisplayState _displayState = DisplayState::Closed;
  std::string _timeFormat = "HH:mm:ss";
  int _testTilesState = 0;  // 0 off, 1 losing, 2 winning
  std::string _altText = "TEST OFF";
  std::string _text;
};
