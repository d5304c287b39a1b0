#pragma once
// The one conversion between world units (reference-canvas units, y up) and
// the solver's metres. The solver is tuned for bodies of 0.1 to 10 metres; at
// 100 units a metre the screen is 16 metres wide and a letter about one.
namespace eng::physics {

inline constexpr float kUnitsPerMetre = 100.0f;
inline constexpr float to_metres(float units) { return units / kUnitsPerMetre; }
inline constexpr float to_units(float metres) { return metres * kUnitsPerMetre; }
inline constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
inline constexpr float to_radians(float degrees) { return degrees * kRadiansPerDegree; }
inline constexpr float to_degrees(float radians) { return radians / kRadiansPerDegree; }

}  // namespace eng::physics
