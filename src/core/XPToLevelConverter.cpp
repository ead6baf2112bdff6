/*
 * Turns XP into a fractional level by finding the table interval it falls in, and a level back
 * into XP by index. At or past the table's end both directions go through virtual methods, which
 * share one linear rule and differ between the two classes only in the XP step. The two directions
 * have to stay each other's inverse.
 */
#include "core/XPToLevelConverter.h"

#include <algorithm>

#include "platform/base/Log.h"

XPToLevelConverter* XPToLevelConverter::Instance = nullptr;

namespace {

// The rules beyond the table; products in 64 bits so that absurd levels cannot overflow.
float LevelBeyondTable(const std::vector<std::int32_t>& levels, std::int32_t xp, std::int32_t step) {
  const std::int64_t last = levels.back();
  const std::int64_t count = static_cast<std::int64_t>(levels.size());
  // With levels {100, 300} and a step of 5000, 300 XP gives 3 and 2800 XP gives 3.5.
  return static_cast<float>(static_cast<double>(xp - last) / step + static_cast<double>(count + 1));
}

float XPBeyondTable(const std::vector<std::int32_t>& levels, std::int32_t level, std::int32_t step) {
  const std::int64_t count = static_cast<std::int64_t>(levels.size());
  // With the same table and step, level 2 gives (2 - 2 + 1) * 5000 + 300 = 5300, which
  // LevelBeyondTable reads as 4.
  return static_cast<float>((static_cast<std::int64_t>(level) - count + 1) * step + levels.back());
}

}  // namespace

XPToLevelConverter::~XPToLevelConverter() {
  // A converter published later stays in place when an older one is destroyed.
  if (Instance == this) Instance = nullptr;
}

void XPToLevelConverter::Init() {
  Instance = this;
  if (Levels.empty()) {
    platform::Log::Error("XPToLevelConverter: the level table is empty; every XP reads as level 1");
  } else if (std::adjacent_find(Levels.begin(), Levels.end(), std::greater_equal<>()) != Levels.end()) {
    platform::Log::Error("XPToLevelConverter: the level table is not strictly ascending");
  }
}

float XPToLevelConverter::GetLevelFromXP(std::int32_t xp) const {
  if (Levels.empty()) return 1.0f;
  // XP equal to the last entry goes this way too, so in an ascending table upper_bound below finds
  // an entry to dereference.
  if (xp >= Levels.back()) return GetLevelFromXPLargerThanList(xp);
  const auto above = std::upper_bound(Levels.begin(), Levels.end(), xp);  // first entry > xp
  const std::int64_t i = above - Levels.begin();
  const std::int64_t previous = i == 0 ? 0 : Levels[i - 1];
  const std::int64_t span = static_cast<std::int64_t>(*above) - previous;
  if (span <= 0) return static_cast<float>(i + 1);  // a table that is not ascending
  // For {100, 300} and 200 XP, i is 1, previous is 100 and span is 200, so the level is 2 + 100 /
  // 200 = 2.5.
  return static_cast<float>(static_cast<double>(i + 1) + static_cast<double>(xp - previous) / span);
}

float XPToLevelConverter::GetXPFromLevel(std::int32_t level) const {
  if (Levels.empty() || level < 0) {
    platform::Log::Warning("XPToLevelConverter: no XP for level ", level, " (table of ", Levels.size(),
                           " entries); reading 0");
    return 0.0f;
  }
  if (level <= static_cast<std::int64_t>(Levels.size()) - 1) return static_cast<float>(Levels[level]);
  return GetXPFromLevelLargerThanList(level);
}

float XPToLevelConverter::GetLevelFromXPLargerThanList(std::int32_t xp) const {
  return LevelBeyondTable(Levels, xp, MAXIMUM_XP_STEPS_AT_HIGH_LEVELS);
}

float XPToLevelConverter::GetXPFromLevelLargerThanList(std::int32_t level) const {
  return XPBeyondTable(Levels, level, MAXIMUM_XP_STEPS_AT_HIGH_LEVELS);
}

float MavoXPToLevelConverter::GetLevelFromXPLargerThanList(std::int32_t xp) const {
  return LevelBeyondTable(Levels, xp, MavoXPSteps);
}

float MavoXPToLevelConverter::GetXPFromLevelLargerThanList(std::int32_t level) const {
  return XPBeyondTable(Levels, level, MavoXPSteps);
}
