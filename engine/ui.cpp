#include "engine/ui.h"

#include "engine/binding.h"
#include "engine/component_kind.h"
#include "engine/object.h"
#include "platform/arabic_shaper.h"

namespace eng {

namespace {
constexpr int kMinPx = 4, kMaxPx = 400;  // text sizes, local units
constexpr Choice kAligns[] = {{"left", -1}, {"center", 0}, {"right", 1}};
// Declared fields the dump also writes on the object itself.
constexpr std::string_view kImageSummary[] = {"sprite", "color", "shown"};
constexpr std::string_view kTextSummary[] = {"text"};
constexpr std::string_view kToggleSummary[] = {"on"};
constexpr std::string_view kDropdownSummary[] = {"value"};
}  // namespace

const ComponentKind Image::description{"Image", "image", false, &make_component<Image>, nullptr, kImageSummary};
const ComponentKind Text::description{"Text", "text", false, &make_component<Text>, nullptr, kTextSummary};
const ComponentKind Button::description{"Button", "button", false, &make_component<Button>, nullptr, {}};
const ComponentKind Toggle::description{"Toggle", "toggle", false, &make_component<Toggle>, nullptr, kToggleSummary};
const ComponentKind Dropdown::description{"Dropdown", "dropdown",      false, &make_component<Dropdown>,
                                          nullptr,    kDropdownSummary};

void Image::fields(FieldVisitor& f) {
  f.sprite("sprite", sprite);
  f.value("color", color);
  f.value("shown", shown);
  f.value("fill", fill);
  f.value("radius", corner_radius, kAtLeastZero);
  f.value("preserve_aspect", preserve_aspect);
  f.value("raycast", raycast);
  f.value("cover", cover);
}

void Text::fields(FieldVisitor& f) {
  f.value("text", text);
  f.value("arabic", arabic);
  f.value("px", px, {kMinPx, kMaxPx, ""});
  f.value("color", color);
  f.choice("align", align, kAligns);
  f.value("bold", bold);
  f.value("shown", shown);
  f.value("raycast", raycast);
}

void Text::loaded() {
  if (arabic) text = platform::shape_arabic(text, false, false);
}

void Pressable::pressable_fields(FieldVisitor& f) {
  f.bindings("on_down", on_down);
  f.bindings("on_up", on_up);
  f.value("interactable", interactable);
}

void Button::fields(FieldVisitor& f) {
  f.bindings("on_click", on_click);
  pressable_fields(f);
}

void Toggle::fields(FieldVisitor& f) {
  f.value("on", m_on);
  f.bindings("on_change", on_change);
  pressable_fields(f);
  f.child("checkmark", checkmark);
}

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

void Dropdown::fields(FieldVisitor& f) {
  f.texts("options", options);
  f.value("arabic", arabic);
  // One of the options (0 while there are none).
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  f.value("value", m_value, {0, last, "an integer 0.." + std::to_string(last) + ", one of the options"});
  f.bindings("on_change", on_change);
  pressable_fields(f);
  f.child("caption", caption);
  f.value("item_px", item_px, {kMinPx, kMaxPx, ""});
}

void Dropdown::loaded() {
  if (arabic)
    for (auto& o : options) o = platform::shape_arabic(o, false, false);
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
