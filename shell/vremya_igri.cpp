#include "shell/vremya_igri.h"

#include "engine/engine.h"
#include "shell/zhurnal.h"

namespace talvesh {

std::span<const eng::Op> vremya_igri::ops() const { return {}; }

vremya_igri::~vremya_igri() {
  if (started()) zhurnal::zapis().save_soon();
}

void vremya_igri::update() {
  const eng::Ticks now = engine().now();
  const double dt = m_proshloe < 0 ? 0 : static_cast<double>(now - m_proshloe) / 1e6;
  m_proshloe = now;
  const eng::InputState& in = engine().input();
  if (in.primary_held || in.primary_down || !in.touches.empty())
    m_bez_kasaniya = 0;
  else
    m_bez_kasaniya += dt;
  zhurnal::zapis().play(m_bez_kasaniya < kBezKasaniya ? dt : 0);
}

}  // namespace talvesh
