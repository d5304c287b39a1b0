#pragma once
// Interface controls: images, text labels, buttons, toggles, drop-downs.
#include <memory>
#include <string>
#include <vector>

#include "engine/binding.h"
#include "engine/component.h"
#include "engine/geometry.h"
#include "platform/resources.h"

namespace eng {

/// Draws a sprite (or, with `fill`, a flat rectangle) in the object's rectangle,
/// tinted by `color`. Shown only while `shown` and the object is active.
class Image : public Component {
 public:
  static constexpr std::string_view kind_name = "Image";
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

  std::shared_ptr<platform::Sprite> sprite;  // may be null or empty: draws nothing
  Color color{};
  bool shown = true;
  bool fill = false;            // draw the colour as a rectangle when there is no sprite
  float corner_radius = 0;      // rounded corners of a fill, in local units
  bool preserve_aspect = true;  // fit the sprite inside the rectangle
  bool raycast = true;          // blocks taps to what lies beneath
  bool cover = false;           // fills the whole screen, cropping to keep the aspect (backgrounds)

  std::string sprite_name() const { return sprite ? sprite->name : std::string(); }
};

/// A text label. The text is drawn as given, left to right: Arabic must come
/// already shaped into display order.
class Text : public Component {
 public:
  static constexpr std::string_view kind_name = "Text";
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }

  std::string text;
  Color color{40, 40, 60, 255};
  int px = 48;    // font size in local units
  int align = 0;  // -1 left, 0 centre, 1 right
  bool bold = true;
  bool shown = true;
  bool raycast = false;
};

/// Pointer handling shared by the controls: the control that got the press
/// receives the release; a release over it counts as a click.
class Pressable : public Component {
 public:
  bool interactable = true;
  Bindings on_down;  // press on the control
  Bindings on_up;    // release of a press that began on it
  virtual void click() = 0;
};

class Button : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Button";
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
  Bindings on_click;
  void click() override { invoke_all(on_click); }
};

/// On/off control. Setting the value by code also reports the change (when it changes).
class Toggle : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Toggle";
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }

  bool is_on() const { return m_on; }
  void set_on(bool on);
  /// Sets the value without reporting it (scene load).
  void set_on_silently(bool on);
  void click() override { set_on(!m_on); }

  Bindings on_change;
  Object* checkmark = nullptr;  // shown while on
 private:
  bool m_on = false;
};

/// A list of options with one chosen; a tap opens the list, a tap on an entry chooses it.
/// Setting the value by code also reports the change (when it changes).
class Dropdown : public Pressable {
 public:
  static constexpr std::string_view kind_name = "Dropdown";
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Dropdown>(*this); }

  int value() const { return m_value; }
  void set_value(int v);
  void set_value_silently(int v) { m_value = v; }
  void click() override { open = !open; }

  std::vector<std::string> options;  // display-order texts
  Bindings on_change;
  Text* caption = nullptr;  // shows the chosen option
  bool open = false;        // the list is shown
  int item_px = 44;

 private:
  int m_value = 0;
};

}  // namespace eng
