#include "engine/ui.h"

#include "engine/object.h"

namespace eng {

void Toggle::set_on(bool on) {
  if (on == m_on) return;
  m_on = on;
  if (checkmark) checkmark->set_active(on);
  invoke_all(on_change);
}

void Toggle::set_on_silently(bool on) {
  m_on = on;
  if (checkmark) checkmark->set_active(on);
}

void Dropdown::set_value(int v) {
  open = false;
  if (v == m_value) return;
  m_value = v;
  if (caption)
    caption->text = (v >= 0 && v < static_cast<int>(options.size())) ? options[static_cast<std::size_t>(v)] : "";
  invoke_all(on_change);
}

}  // namespace eng
