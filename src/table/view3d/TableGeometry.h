#pragma once
// The 3D table's geometry (the static values of MavoGameView3D), in world units and degrees. The camera
// looks along +z: a larger z is farther away.
#include "platform/scene3d/Math3D.h"

namespace TableGeometry {

inline constexpr platform::scene3d::Vec2 cardSize{1.92f, 3.0f};  // a face-up card's width and height
inline constexpr float CardRotPivotDistanceFaceUp = 10;   // radius of a face-up fan
inline constexpr float CardRotPivotDistanceFaceDown = 5;  // radius of a face-down fan
inline constexpr float MaxFanCardRotAngleFaceUp = 6;      // between neighbouring cards of a face-up fan
inline constexpr float MaxFanTotalRotAngleFaceUp = 40;    // total spread of a face-up fan
inline constexpr float MaxFanCardRotAngleFaceDown = 5;
inline constexpr float MaxFanTotalRotAngleFaceDown = 25;
inline constexpr float CardSpiralRotAngle = 5;            // between neighbouring cards of a spiral
inline constexpr float ZShiftFactor = 0.006f;             // depth step between stacked cards

}  // namespace TableGeometry
