/*
 * Turns the logged messages into one coloured text for a label and carries out the console's test
 * buttons. The messages are shared by the process, while filters, colours and the drawn text
 * belong to one console. Refresh filters, merges and draws; the buttons call it directly, and
 * Update calls it when _filterUpdateNeeded was raised. Init loads the colours, so anything drawn
 * earlier comes out white.
 */
#include "core/flow/DebugConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/DatabaseMaster.h"
#include "core/PlayerData.h"

// Being static, it reaches only the shared state. Text that an existing console has drawn stays
// until its next Refresh.
void DebugConsole::ResetForTests() {
  _messages.clear();
  _filterUpdateNeeded = false;
  Initialized = false;
}

void DebugConsole::Init() {
  DebugAndTest::Init();
  _timeFormat = "HH:mm:ss";
  _activeFilters = {true, true, true, true};
  // If a type is listed twice, the later entry wins.
  for (const ButtColorCombination& combination : ButtColorCombinations)
    _buttColors[combination.MessageTypeRef] = combination.ColorRef;
}

void DebugConsole::Update() {
  if (!_filterUpdateNeeded) return;
  // Lowered before the redraw, so a request raised during Refresh is kept for the next Update.
  // However many requests came in since the last one, they cost a single redraw.
  _filterUpdateNeeded = false;
  Refresh();
}

void DebugConsole::Refresh() {
  std::vector<DebugMessage> lines;
  // Filtering comes before merging, so two equal lines with only a hidden one between them become
  // neighbours and are merged.
  for (const DebugMessage& message : _messages)
    if (_activeFilters[static_cast<std::size_t>(message.MsgType)]) lines.push_back(message);
  // Neighbours of one text and type become one line, its count the sum and its time the earlier one.
  std::vector<DebugMessage> merged;
  for (const DebugMessage& line : lines) {
    if (!merged.empty() && merged.back().Message == line.Message && merged.back().MsgType == line.MsgType) {
      // For example, equal neighbours with counts 1 and 2 and times 50 and 40 become one line with
      // count 3 and time 40.
      merged.back().count += line.count;
      merged.back().Time = std::min(merged.back().Time, line.Time);
    } else {
      merged.push_back(line);
    }
  }
  // The text is kept even when there is no label to show it, so Text() works without a scene.
  _text = Draw(merged);
  if (platform::toolkit::Node* node = DebugText.Get())
    if (auto* label = node->Get<platform::toolkit::Label>()) label->SetText(_text);
}

std::string DebugConsole::Draw(const std::vector<DebugMessage>& lines) const {
  std::string text;
  for (const DebugMessage& line : lines) {
    const platform::CivilTime time = platform::CivilTime::FromTicks(line.Time);
    text += _timeFormat == "HH:mm:ss.fff" ? time.TimeTextWithMilliseconds() : time.TimeText();
    const auto colour = _buttColors.count(line.MsgType) ? _buttColors.at(line.MsgType) : platform::toolkit::Color::White();
    // Room for eight hex digits, two per channel, and the closing zero.
    char hex[9];
    // The clamp keeps each channel within two digits: 0.5 gives 127.5, rounded to 128 and printed
    // as 80, and 1.5 is cut to 1 and printed as FF.
    auto channel = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", channel(colour.r), channel(colour.g), channel(colour.b),
                  channel(colour.a));
    text += "   <color=#" + std::string(hex) + ">";
    if (line.count > 1) text += std::to_string(line.count) + " ";
    text += line.Message + "</color>\n";
  }
  return text;
}

void DebugConsole::SwitchSize() {
  // Goes from Closed to Minimal to Full and round again: (2 + 1) % 3 is 0. The divisor must match
  // the number of DisplayState values.
  _displayState = static_cast<DisplayState>((static_cast<int>(_displayState) + 1) % 3);
}

void DebugConsole::ShowDecimal(bool isDecimal) {
  _timeFormat = isDecimal ? "HH:mm:ss.fff" : "HH:mm:ss";
  Refresh();
}

void DebugConsole::ClearAll() {
  _messages.clear();
  Refresh();
}

void DebugConsole::SetFilters(bool value, MessageType filter) {
  _activeFilters[static_cast<std::size_t>(filter)] = value;
  Refresh();
}

void DebugConsole::SetAllFilters(bool value) {
  _activeFilters = {value, value, value, value};
  if (value) Refresh();
}

void DebugConsole::SetCoinsTo100() {
  if (!DatabaseMasterRef || !DatabaseMasterRef->Player()) return;
  // ModifyCoins takes a difference, not a total: a player with 250 coins gets -150, one with 30
  // gets +70.
  DatabaseMasterRef->ModifyCoins(100 - DatabaseMasterRef->Player()->GoldCoins, CurrencySpendType::None, CurrencySourceType::None);
}

void DebugConsole::ClearLocalStorage() { platform::PreferenceStore()->DeleteAll(); }

void DebugConsole::AltTestButton() {
  // The first press from off selects the losing set, the second the winning set, and the third
  // switches off again.
  _testTilesState = (_testTilesState + 1) % 3;
  std::vector<CardTestUtil::TestHand> hands;
  if (_testTilesState == 1) {
    _altText = "TEST LOSE";
    hands = {LosingHand, WinningHand, LosingHand, LosingHand};
  } else if (_testTilesState == 2) {
    _altText = "TEST WIN";
    hands = {WinningHand, LosingHand, LosingHand, LosingHand};
  } else {
    _altText = "TEST OFF";
  }
  // Assigned in the off state too, where the empty list removes the hands of the previous press.
  if (cardTestUtilRef) cardTestUtilRef->Hands = hands;
}

std::vector<std::string> DebugConsole::FillSpecificGameTurnOptions(std::int32_t availableTurns) const {
  std::vector<std::string> options;
  // The options count from zero, so 3 turns give "0", "1" and "2"; zero or a negative number gives
  // an empty list.
  for (std::int32_t i = 0; i < availableTurns; ++i) options.push_back(std::to_string(i));
  return options;
}

void DebugConsole::KeyPressed(char key, bool leftShiftHeld) {
  if (!leftShiftHeld) return;
  double scale = 0;
  switch (key) {
    case 'q': case 'Q': scale = 0.1; break;
    case 'w': case 'W': scale = 1; break;
    case 'e': case 'E': scale = 10; break;
    case 'r': case 'R': scale = 100; break;
    // Leaves before the clock is touched; otherwise any other key would apply the initial scale of
    // 0 and stop game time.
    default: return;
  }
  GetEngine().GetClock().SetTimeScale(scale);
}
