#pragma once
// Interface controls: images, text labels, buttons, toggles, drop-downs.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/binding.h"
#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/field_copy.h"
#include "engine/fields.h"
#include "engine/geometry.h"
#include "platform/messages.h"
#include "platform/resources.h"

namespace eng {

class Engine;

/// Draws a sprite (or, with `fill`, a flat rectangle) in the object's rectangle,
/// tinted by `color`. Shown only while `shown` and the object is active.
class Image final : public Component {
 public:
  static constexpr std::string_view kind_name = "Image";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }

  std::shared_ptr<platform::Sprite> sprite;  // may be null or empty: draws nothing
  Color color{};
  bool shown = true;
  bool fill = false;        // draw the colour as a rectangle when there is no sprite
  float corner_radius = 0;  // rounded corners of a fill, in local units
  float outline = 0;        // an edge of a fill this wide, in local units, in `outline_color`
  Color outline_color{0, 0, 0, 0};
  bool preserve_aspect = true;  // fit the sprite inside the rectangle
  bool raycast = true;          // blocks taps to what lies beneath
  bool cover = false;           // fills the whole screen, cropping to keep the aspect (backgrounds)
  bool directional = false;     // points a way (an arrow): drawn mirrored while its place is mirrored

  std::string sprite_name() const { return sprite ? sprite->name : std::string(); }

  void fields(FieldVisitor& f) override;
  bool catches_taps() const override { return raycast && shown; }
  void draw(DrawList& list) const override;
};

/// A text label: a message of the catalogue (platform/messages.h) by name, or a
/// text given as it is (letters, numbers). Texts are held in logical order; the
/// rasteriser shapes and orders them for display. A message in a right-to-left
/// language is drawn right to left; in a mirrored row (Object::reading_order)
/// its alignment is mirrored too, so "left" is where the row starts.
class Text final : public Component {
 public:
  static constexpr std::string_view kind_name = "Text";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }

  std::string text;     // what is shown: the message's text once looked up, or as given
  std::string message;  // the message shown, by name; "" shows `text` as given
  Color color{40, 40, 60, 255};
  int px = 48;    // font size in local units
  int align = 0;  // -1 left, 0 centre, 1 right (mirrored in a mirrored row)
  bool bold = true;
  bool shown = true;
  bool raycast = false;

  /// Shows a message in the texts' language, its placeholders filled from `args`;
  /// it follows a change of language (refresh()).
  void set_message(std::string_view name, std::initializer_list<platform::MessageArg> args = {});
  /// Shows a text as it is (no message).
  void set_text(std::string s);
  /// Looks the message up again in the current language.
  void refresh();
  /// -1 left to right, 1 right to left (a message's language), 0 from the text's first strong letter.
  int direction() const { return m_direction; }
  /// A caption (a text on a button or a drop-down) keeps this share of its box's height
  /// clear of the text at its left and right, so that no word touches the control's edges.
  static constexpr float kCaptionMargin = 0.15f;
  /// Whether the text is a caption: its object's parent is a button or a drop-down.
  bool caption() const;
  /// The box the text is set in, within its object's box (window pixels): inset at the sides for a caption.
  ScreenRect text_box(ScreenRect box) const;

  void fields(FieldVisitor& f) override;
  void loaded() override;
  bool catches_taps() const override { return raycast && shown; }
  void draw(DrawList& list) const override;

 private:
  std::vector<std::pair<std::string, std::string>> m_args;
  int m_direction = 0;
};

/// Pointer handling shared by the controls: the control that got the press
/// receives the release; a release over it counts as a click.
class Pressable : public Component {
 public:
  bool interactable = true;
  Bindings on_down;  // press on the control
  Bindings on_up;    // release of a press that began on it
  virtual void click() = 0;
  bool catches_taps() const override { return true; }

 protected:
  /// The fields every control has, after the control's own.
  void pressable_fields(FieldVisitor& f);
};

class Button final : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Button";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }
  Bindings on_click;
  void click() override { invoke_all(on_click); }
  void fields(FieldVisitor& f) override;
};

/// On/off control. Setting the value by code also reports the change (when it changes).
class Toggle final : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Toggle";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }

  bool is_on() const { return m_on; }
  void set_on(bool on);
  /// Sets the value without reporting it (scene load).
  void set_on_silently(bool on);
  void click() override { set_on(!m_on); }

  Bindings on_change;
  Object* checkmark = nullptr;  // shown while on
  void fields(FieldVisitor& f) override;

 private:
  bool m_on = false;
};

/// Where an open drop-down's list lies on the screen, for both drawing and taps:
/// rows of `row_h` pixels hang below the control, on a backing panel.
struct DropdownLayout {
  float left = 0, top = 0, width = 0, row_h = 0;  // window pixels
  std::size_t rows = 0;
  float scale = 1;  // the control's vertical world scale, for the option texts
  /// The backing panel: the rows and a 4-pixel margin.
  ScreenRect list() const { return {left - 4, top - 4, width + 8, row_h * rows + 8}; }
  /// Row i, a whole row pitch (its drawn plate leaves a 2-pixel gap below).
  ScreenRect row(std::size_t i) const { return {left, top + row_h * i, width, row_h}; }
  /// The row under a window point, or -1.
  int row_at(Vec2 px) const;
};

/// A list of options with one chosen; a tap opens the list, a tap on an entry chooses it.
/// Setting the value by code also reports the change (when it changes).
class Dropdown final : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Dropdown";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return clone_declared(*this); }

  int value() const { return m_value; }
  void set_value(int v);
  void set_value_silently(int v) { m_value = v; }
  void click() override { open = !open; }

  /// The options as given. Where `messages` names a message for an option, the
  /// message is shown instead, with the option's text as its placeholder {option}.
  std::vector<std::string> options;
  std::vector<std::string> messages;
  Bindings on_change;
  Text* caption = nullptr;  // shows the chosen option
  bool open = false;        // the list is shown
  int item_px = 44;

  /// Option i as shown ("" outside the list).
  const std::string& shown_option(int i) const;
  std::size_t option_count() const { return options.size(); }
  /// Looks the options' messages up again and shows the chosen one on the caption.
  void refresh();

  void fields(FieldVisitor& f) override;
  void loaded() override;
  /// The open list, drawn above everything else.
  void draw(DrawList& list) const override;
  DropdownLayout layout(const Engine& e) const;

 private:
  int m_value = 0;
  std::vector<std::string> m_shown;  // the options' messages as looked up last
  std::vector<int> m_directions;     // as Text::direction() for each option
};

}  // namespace eng
