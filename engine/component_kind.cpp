/*
 * Holds one constant table of pointers to the kinds' static descriptions and finds entries in it
 * by scene-file key or by kind name. Both lookups scan from the start and return the first match,
 * so a key or name listed twice would hide the later entry.
 */
#include "engine/component_kind.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/body.h"
#include "engine/circle_collider.h"
#include "engine/layout.h"
#include "engine/line_renderer.h"
#include "engine/particles/particle_effect.h"
#include "engine/polygon_collider.h"
#include "engine/ui.h"

namespace eng {

namespace {
// One line per kind, in the order an object's keys are read.
const ComponentKind* const kKinds[] = {
    &Image::description,    &Text::description,           &Button::description,          &Toggle::description,
    &Dropdown::description, &AudioSource::description,    &Animator::description,        &ParticleEffect::description,
    &Body::description,     &CircleCollider::description, &PolygonCollider::description, &LineRenderer::description,
    &Layout::description,
};
}  // namespace

// The span views the table itself, so callers may keep it for as long as the program runs.
std::span<const ComponentKind* const> component_kinds() { return kKinds; }

const ComponentKind* component_kind_by_key(std::string_view key) {
  for (const ComponentKind* k : kKinds)
    if (k->key == key) return k;
  return nullptr;
}

const ComponentKind* component_kind_by_name(std::string_view name) {
  for (const ComponentKind* k : kKinds)
    if (k->name == name) return k;
  return nullptr;
}

}  // namespace eng
