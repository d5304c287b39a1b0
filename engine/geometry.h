#pragma once
// Small value types shared by the engine: world units are reference-canvas units, y up.
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(Vec3, Vec3) = default;
};

/// RGBA with 8-bit channels.
/// Where an object is in the world: its position, scale and rotation (degrees, counter-clockwise).
struct Placement {
  Vec3 position;
  Vec2 scale;
  float rotation = 0;
};

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color, Color) = default;
};

}  // namespace eng
