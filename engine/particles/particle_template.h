#pragma once
// Particle effects as data: what an effect emits, how each particle lives, and
// which effects it starts with it or where its particles die (fireworks shells).
// Templates are read from JSON into a library that resolves those links.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace eng::particles {

enum class Blend { Alpha, Additive };

/// A value drawn evenly from min to max for each particle.
struct FloatRange {
  float min = 0, max = 0;
  friend bool operator==(FloatRange, FloatRange) = default;
};

struct SizeKey {
  float t = 0;      // 0 at birth, 1 at death
  float scale = 1;  // times the particle's drawn size
};
struct ColourKey {
  float t = 0;
  Color colour;
};

struct ParticleTemplate;

/// Another effect started by this one; chance 0..1.
struct ChildEffect {
  std::string name;
  float chance = 1;
  const ParticleTemplate* resolved = nullptr;  // set by the library
};

struct ParticleTemplate {
  std::string name;
  std::string texture;  // sprite path in the resource pack; empty for flat squares
  // Flat-coloured squares instead of a picture ("shape": "square"): the cheapest
  // particle to draw, every pixel of it showing (confetti).
  bool flat = false;
  Blend blend = Blend::Alpha;

  // Emission: `burst` particles at once, then `rate` a second for `duration` seconds.
  int burst = 0;
  float rate = 0;
  float duration = 0;

  // Each particle. Angles are degrees counter-clockwise from the effect's own
  // rotation (0 = along +x, 90 = up); sizes are world units.
  FloatRange lifetime{1, 1};
  FloatRange speed{100, 100};
  FloatRange angle{0, 360};
  FloatRange size{32, 32};
  FloatRange spin{0, 0};      // degrees per second
  FloatRange rotation{0, 0};  // at birth
  float spread = 0;           // particles start within this radius of the origin
  Vec2 gravity;               // units per second squared, y up
  float drag = 0;             // velocity loss per second

  std::vector<SizeKey> size_over_life{{0, 1}, {1, 1}};
  std::vector<ColourKey> colour_over_life{{0, {}}, {1, {}}};
  std::vector<Color> palette;  // a tint drawn from these, empty = white
  bool palette_per_effect = false;

  std::vector<ChildEffect> with;      // started together with this effect
  std::vector<ChildEffect> on_death;  // started where each particle dies
};

/// Linear interpolation between keys (clamped at the ends).
float size_at(const ParticleTemplate& t, float life);
Color colour_at(const ParticleTemplate& t, float life);

/// The templates of one file; children are resolved to templates of the same
/// library. Moving keeps them valid; the library must outlive its effects.
class TemplateLibrary {
 public:
  TemplateLibrary() = default;
  TemplateLibrary(TemplateLibrary&&) = default;
  TemplateLibrary& operator=(TemplateLibrary&&) = default;

  /// Reads {"format": 1, "templates": {"name": {...}, ...}}. Errors are
  /// "label: name.key: what"; on any error the library is left empty.
  bool parse(const nlohmann::json& j, std::string_view label, std::vector<std::string>& errors);
  /// parse() of a file; a missing or unreadable file is one error.
  bool load(const std::filesystem::path& file, std::vector<std::string>& errors);

  const ParticleTemplate* find(std::string_view name) const;
  std::size_t size() const { return m_templates.size(); }
  std::vector<std::string> names() const;

 private:
  std::vector<std::unique_ptr<ParticleTemplate>> m_templates;  // by name
};

/// Reads one template (its children stay unresolved); errors name "path.key".
bool parse_template(const nlohmann::json& j, std::string_view path, ParticleTemplate& out,
                    std::vector<std::string>& errors);

}  // namespace eng::particles
