#pragma once
// Which of the table's 63 face textures a card shows. With R = colours x card numbers of the rules set
// (52) and colours Blue 0, Green 1, Red 2, Yellow 3: an ordinary or action card shows its number index +
// colour x 13; SwitchColor shows R in a hand or the stack and R + colour + 1 on the pile; SuperMavo R + 5,
// and R + colour + 6 on the pile; King R + 10. A colour outside 0-3 (none chosen yet) gives the plain face.
#include <cstdint>

#include "game/Card.h"

namespace CardFaces {

inline constexpr std::int32_t TEXTURES_NUM_PER_COLOR = 13;
inline constexpr std::int32_t FaceCount = 63;

// R: the first joker face.
std::int32_t JokerBase();
// The face in a hand or on the stack.
std::int32_t PlainFace(const Card::CardValue& value);
// The face on the pile under the current colour.
std::int32_t PileFace(const Card::CardValue& value, std::int32_t currentColor);
// The face for where the card lies.
std::int32_t FaceOf(const Card& card, std::int32_t currentColor);

}  // namespace CardFaces
