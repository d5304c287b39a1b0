#pragma once
// Particle effects on scene objects. A `ParticleEffect` component names a
// template of the effects file; the scene's `ParticleEffects` starts it where
// its object stands once the object is active (a copy of a template object
// starts its own), moves the emission with the object, ends the emission when
// the object goes, and steps every effect once a frame after the animators.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/component_kind.h"
#include "engine/field_copy.h"
#include "engine/fields.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_template.h"

namespace eng {

class Object;

class ParticleEffect final : public Component {
 public:
  static constexpr std::string_view kind_name = "ParticleEffect";
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }
  void fields(FieldVisitor& f) override;

  std::string effect;  // template name in the effects file
  float z = 0;         // drawing depth among effects

  /// The running effect (invalid before the start and for a name the file lacks).
  particles::EffectId running() const { return m_id; }
  bool started() const { return m_started; }

 private:
  friend class ParticleEffects;
  particles::EffectId m_id;
  bool m_started = false;
};

class ParticleEffects {
 public:
  explicit ParticleEffects(std::uint32_t seed = 1) : m_seed(seed), m_system(seed) {}

  /// The effects file, read when the first effect is asked for; a missing or
  /// bad file is logged once and leaves no templates.
  void set_file(std::filesystem::path file) { m_file = std::move(file); }
  const particles::TemplateLibrary& library();

  /// Starts the effects of newly active components, moves the running ones with
  /// their objects, ends the emission of those whose object is gone, then
  /// advances every particle by dt seconds.
  void step(Object& root, float dt);
  /// As above, over the scene's effect components gathered beforehand (in
  /// hierarchy order, active or not): those under an inactive object or one
  /// about to be removed count as gone.
  void step(const std::vector<ParticleEffect*>& all, float dt);
  /// Ends every effect at once (the scene goes).
  void clear();

  const particles::ParticleSystem& system() const { return m_system; }
  void build_batch(particles::Batch& out) const { m_system.build_batch(out); }

 private:
  struct Tracked {
    std::uint64_t object;  // the owner's id: never reused, unlike an address
    particles::EffectId id;
    bool seen;
  };
  std::uint32_t m_seed;
  std::filesystem::path m_file;
  bool m_loaded = false;
  particles::ParticleSystem m_system;
  particles::TemplateLibrary m_library;
  std::vector<Tracked> m_tracked;
  std::vector<std::string> m_unknown;  // template names already reported missing
};

}  // namespace eng
