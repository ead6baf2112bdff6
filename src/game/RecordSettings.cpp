#include "game/RecordSettings.h"

RecordSettings RecordSettings::Instance;

int RecordSettings::GetGameValue(int index) const {
  if (GameValuesLowToHigh.empty()) return 0;
  if (index < 0 || index >= static_cast<int>(GameValuesLowToHigh.size())) index = 0;
  return GameValuesLowToHigh[static_cast<std::size_t>(index)];
}
