#pragma once
// The records and the rules read the game settings object itself: the one BaseGameSettings::Init
// published. There is no copy of any value here, so what the host charges and what the rules pay can
// never come from two places.
class BaseGameSettings;

namespace RecordSettings {

// The published settings object. Reading a record before start-up published the settings is a fault of
// the start-up order, not of the data: std::logic_error.
const BaseGameSettings& Get();

}  // namespace RecordSettings
