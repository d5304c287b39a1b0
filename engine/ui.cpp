/*
 * Draws the interface controls, declares their fields to a visitor and applies changes of value.
 * Drawing is const and reads only what loading or a setter has already prepared. Texts are looked
 * up beforehand by the refresh methods, which loading and the message and value setters call, and
 * which have to run again after a change of language. Drop-down drawing takes its geometry from
 * the same layout that answers which row lies under a point, so the picture and the hit test
 * agree.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/binding.h"
#include "engine/component_kind.h"
#include "engine/engine.h"
#include "engine/object.h"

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

// Each name in a summary list is spelled as in that control's fields(), so renaming a field means
// changing both. Button has no summary fields and passes an empty list.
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
  f.value("outline", outline, kAtLeastZero);
  f.value("outline_color", outline_color);
  f.value("preserve_aspect", preserve_aspect);
  f.value("raycast", raycast);
  f.value("cover", cover);
  f.value("directional", directional);
}

void Image::draw(DrawList& list) const {
  const DrawFrame& f = list.frame();
  if (!f.visible || !shown) return;
  const float ppu = list.pixels_per_unit();
  const Vec2 ws = f.scale;
  // Lengths in local units become pixels through the vertical scale alone, and its absolute value
  // keeps them positive on a flipped object.
  const float radius = corner_radius * ppu * std::abs(ws.y);
  platform::Sprite* s = sprite.get();
  if (!s || s->empty()) {
    if (!fill) return;
    // Half the shorter side is the limit, so the inset rectangle never gets a negative size: in a
    // 100 by 40 box an edge of 30 becomes 20, leaving an inner height of 0.
    const float edge = std::min(outline * ppu * std::abs(ws.y), std::min(f.box.w, f.box.h) / 2);
    if (edge > 0 && outline_color.a > 0) {
      // The edge is the whole rectangle in its colour, the fill inset over it.
      list.fill(f.box, outline_color, radius, f.alpha);
      const ScreenRect inner{f.box.x + edge, f.box.y + edge, f.box.w - 2 * edge, f.box.h - 2 * edge};
      // Taking the edge off the radius keeps the inner corners concentric with the outer ones, so
      // the edge has an even width around them.
      list.fill(inner, color, std::max(0.0f, radius - edge), f.alpha);
      return;
    }
    list.fill(f.box, color, radius, f.alpha);
    return;
  }
  ScreenRect dst = f.box;
  const Vec2 centre = f.centre;
  if (cover) {
    // The whole screen, cropped to keep the picture's aspect: at the reference size a 1:1 copy.
    const float sw = static_cast<float>(list.screen_w()), sh = static_cast<float>(list.screen_h());
    // The larger ratio leaves no bare strip. A 1000 by 1000 sprite on a 1600 by 900 screen gets k
    // = 1.6 and is drawn 1600 by 1600 from y = -350, cut equally above and below.
    const float k = std::max(sw / s->w, sh / s->h);
    dst = {(sw - s->w * k) / 2, (sh - s->h * k) / 2, s->w * k, s->h * k};
  } else if (dst.w <= 0 || dst.h <= 0) {
    // An object without a size takes the sprite's own, one sprite pixel per local unit, centred on
    // the object.
    dst.w = s->w * std::abs(ws.x) * ppu;
    dst.h = s->h * std::abs(ws.y) * ppu;
    dst.x = centre.x - dst.w / 2;
    dst.y = centre.y - dst.h / 2;
  } else if (preserve_aspect) {
    // The smaller ratio keeps the whole sprite inside: a 50 by 50 sprite in a 200 by 100 box gets
    // k = 2 and is drawn 100 by 100.
    const float k = std::min(dst.w / s->w, dst.h / s->h);
    const float w = s->w * k, h = s->h * k;
    dst = {centre.x - w / 2, centre.y - h / 2, w, h};
  }
  // Only the alpha is scaled by the frame's; the clamp keeps the product within a byte before the
  // cast, which drops the fraction.
  const Color tint{color.r, color.g, color.b, static_cast<std::uint8_t>(std::clamp(color.a * f.alpha, 0.0f, 255.0f))};
  // An arrow whose place is mirrored for reading order points the other way, to where it now leads.
  const bool turned = directional && owner() && owner()->in_mirrored_row();
  // Bit 1 flips horizontally and bit 2 vertically. A negative x scale and a mirrored place cancel
  // out, so an arrow with both is drawn unflipped.
  const auto flip = static_cast<std::uint8_t>(((ws.x < 0) != turned ? 1 : 0) | (ws.y < 0 ? 2 : 0));
  if (fill)
    list.sprite_or_fill(s, dst, tint, -f.rotation, flip, f.box, radius);
  else
    list.sprite(s, dst, tint, -f.rotation, flip);
}

namespace {
// The direction a message is drawn in: its language's.
int message_direction() { return platform::messages().right_to_left() ? 1 : -1; }
}  // namespace

// A label in a mirrored row (a toggle's caption, a panel's paragraph) is aligned
// to the side the row now starts from.
void Text::draw(DrawList& list) const {
  const DrawFrame& f = list.frame();
  if (!f.visible || !shown) return;
  // Negating swaps left and right, while centre, being 0, stays as it is.
  const int side = owner() && owner()->in_mirrored_row() ? -align : align;
  list.text(text, text_box(f.box), px, std::abs(f.scale.y), color, bold, side, f.alpha, m_direction);
}

bool Text::caption() const {
  const Object* parent = owner() ? owner()->parent() : nullptr;
  return parent && (parent->get<Button>() || parent->get<Dropdown>());
}

ScreenRect Text::text_box(ScreenRect box) const {
  if (!caption()) return box;
  // The quarter-width limit leaves narrow captions at least half their box. At 400 by 100 the
  // margin is 15 and the text gets 370; at 40 by 100 it is 10 and the text gets 20.
  const float margin = std::min(kCaptionMargin * box.h, box.w / 4);
  return {box.x + margin, box.y, box.w - 2 * margin, box.h};
}

void Text::set_message(std::string_view name, std::initializer_list<platform::MessageArg> args) {
  message = std::string(name);
  m_args.clear();
  // The caller's argument list lasts only for the call, so owned copies are kept for later lookups
  // by refresh().
  for (const platform::MessageArg& a : args) m_args.emplace_back(std::string(a.name), a.value);
  refresh();
}

void Text::set_text(std::string s) {
  // Without a message name, a later refresh() returns early and cannot overwrite the given text.
  message.clear();
  m_args.clear();
  m_direction = 0;
  text = std::move(s);
}

void Text::refresh() {
  if (message.empty()) return;
  std::vector<platform::MessageArg> args;
  for (const auto& [name, value] : m_args) args.push_back({name, value});
  text = platform::messages().text(message, args);
  m_direction = message_direction();
}

void Text::fields(FieldVisitor& f) {
  f.value("text", text);
  f.value("message", message);
  f.value("px", px, {kMinPx, kMaxPx, ""});
  f.value("color", color);
  f.choice("align", align, kAligns);
  f.value("bold", bold);
  f.value("shown", shown);
  f.value("raycast", raycast);
}

// A label loaded with a message name has its loaded text replaced by the lookup.
void Text::loaded() { refresh(); }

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
  // Stopping here on an unchanged value also ends the recursion when a handler of on_change sets
  // the same value again.
  if (on == m_on) return;
  // The value and the checkmark are updated before the bindings run, so handlers see the new
  // state.
  m_on = on;
  if (checkmark) checkmark->set_active(on);
  invoke_all(on_change);
}

void Toggle::set_on_silently(bool on) {
  // There is no early return here: the checkmark is brought into line even when the value is
  // unchanged.
  m_on = on;
  if (checkmark) checkmark->set_active(on);
}

void Dropdown::fields(FieldVisitor& f) {
  f.texts("options", options);
  f.texts("messages", messages);
  // One of the options (0 while there are none).
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  f.value("value", m_value, {0, last, "an integer 0.." + std::to_string(last) + ", one of the options"});
  f.bindings("on_change", on_change);
  pressable_fields(f);
  f.child("caption", caption);
  f.value("item_px", item_px, {kMinPx, kMaxPx, ""});
}

void Dropdown::loaded() { refresh(); }

const std::string& Dropdown::shown_option(int i) const {
  // A reference is returned, so the empty result needs storage that outlives the call.
  static const std::string none;
  if (i < 0 || i >= static_cast<int>(options.size())) return none;
  const auto k = static_cast<std::size_t>(i);
  // An option added since the last refresh() has no looked-up text yet and is shown as given.
  return k < messages.size() && !messages[k].empty() && k < m_shown.size() ? m_shown[k] : options[k];
}

void Dropdown::refresh() {
  // Both lists are rebuilt to the number of options; entries without a message keep an empty text
  // and direction 0.
  m_shown.assign(options.size(), std::string());
  m_directions.assign(options.size(), 0);
  for (std::size_t i = 0; i < options.size() && i < messages.size(); ++i) {
    if (messages[i].empty()) continue;
    const platform::MessageArg arg{"option", options[i]};
    m_shown[i] = platform::messages().text(messages[i], {&arg, 1});
    m_directions[i] = message_direction();
  }
  if (!caption || m_value < 0) return;
  const auto v = static_cast<std::size_t>(m_value);
  // The caption receives the message's name and argument, not the finished text, so its own
  // refresh() can look it up again.
  if (v < messages.size() && !messages[v].empty())
    caption->set_message(messages[v], {{"option", options[v]}});
  else
    caption->set_text(v < options.size() ? options[v] : std::string());
}

int DropdownLayout::row_at(Vec2 px) const {
  for (std::size_t i = 0; i < rows; ++i) {
    const ScreenRect r = row(i);
    // The lower edge is excluded, so a point on the border of two rows belongs to the lower one:
    // with top 100 and rows of 50, y = 150 is row 1.
    if (px.x >= r.x && px.x <= r.x + r.w && px.y >= r.y && px.y < r.y + r.h) return static_cast<int>(i);
  }
  return -1;
}

DropdownLayout Dropdown::layout(const Engine& e) const {
  const Object& o = *owner();
  const Vec3 wp = o.world_position();
  const Vec2 ws = o.world_scale();
  const float ppu = e.pixels_per_unit();
  const float w = o.size().x * ws.x * ppu, h = o.size().y * ws.y * ppu;
  const Vec2 c = e.world_to_screen({wp.x, wp.y});
  DropdownLayout l;
  l.left = c.x - w / 2;
  // Window y grows downwards, so adding half the height gives the control's bottom edge, where the
  // list starts.
  l.top = c.y + h / 2;
  l.width = w;
  l.row_h = item_px * 1.6f * ws.y * ppu;
  l.rows = options.size();
  l.scale = ws.y;
  return l;
}

void Dropdown::draw(DrawList& list) const {
  if (!open) return;
  const DropdownLayout l = layout(list.engine());
  const float ppu = list.pixels_per_unit();
  list.set_layer(DrawList::kOverlayLayer);
  list.fill(l.list(), {90, 90, 120, 255}, 18 * ppu, 1);
  const Text plain;  // the options' look: a label's default colour and weight
  for (std::size_t i = 0; i < l.rows; ++i) {
    ScreenRect r = l.row(i);
    // Only the drawn plate is shortened; row_at() uses the full pitch, so a tap in the gap still
    // chooses the row above it.
    r.h -= 2;
    const bool chosen = static_cast<int>(i) == value();
    list.fill(r, chosen ? Color{255, 214, 102, 255} : Color{255, 255, 255, 255}, 14 * ppu, 1);
    const int direction = i < m_directions.size() ? m_directions[i] : 0;
    list.text(shown_option(static_cast<int>(i)), r, item_px, l.scale, plain.color, plain.bold, plain.align, 1,
              direction);
  }
}

void Dropdown::set_value(int v) {
  // The list closes before the comparison, so tapping the option already chosen also dismisses it.
  open = false;
  if (v == m_value) return;
  m_value = v;
  // The caption is updated before on_change is reported, so handlers find it showing the new
  // option.
  refresh();
  invoke_all(on_change);
}

}  // namespace eng
