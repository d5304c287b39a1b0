#pragma once
// How every scene is laid out for the screen it gets, from 9:16 upright to 21:9
// sideways, and the one size every control a child touches must reach.
//
// Shape. The screen's aspect puts it in a class (screen_shape). A scene takes
// its upright layout on a screen taller than wide and its sideways layout (the
// one its scene file is written in) otherwise.
//
// Reference. Scene files are written for a 4:3 canvas. Every layout starts again
// from the scene file's placement, so that a new screen shape (a resized window,
// a turned phone) is a new layout, never a layout of a layout.
//
// What a scene file says, on each object's "layout" key (engine/layout.h), and
// what lay_out_scene() makes of it, in this order:
//  1. upright variants: on an upright screen an object takes its upright
//     position, size, anchor and role;
//  2. the canvas fit (canvas_izmenenie): the canvas stretched to the screen, and
//     the controls anchored to its edges moved out to the screen's edges;
//  3. the HUD ("hud": the top corner buttons, the star, the level label): a HUD
//     object with a child's target in it grows about its corner until the target
//     is large enough;
//  4. the bar of the other games ("bar"): it grows until its buttons are a
//     child's target; upright it stands at the bottom edge across the width,
//     sideways where the scene has it (kept inside the screen);
//  5. panels ("panel") grow about their centre until their child targets, the
//     controls a parent touches and their texts are large enough
//     (parent_target_px, parent_text_px), as far as the screen allows; upright
//     they grow to use the screen's width (their upright variants are narrow and
//     tall for it);
//  6. the play content ("play"): upright it fills the play area; sideways it
//     stays where the scene has it while it lies clear of the HUD and the bar
//     with every target large enough, and otherwise grows and moves as little
//     as it must;
//  7. colliders take the new sizes of their objects.
//
// Play area: the rectangle between the top row of HUD controls and the bar,
// either across the whole width below the top corners, or between the corner
// columns from the top (the one the content fills best). Moving things (balloons,
// craft) keep out of the HUD rectangles instead.
//
// Targets: child_target_px() is the one rule for the size of a child's target;
// parent_target_px() and parent_text_px() for the parents' panels and the notices.
#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/layout.h"

namespace eng {
class Engine;
class Object;
class Scene;
}  // namespace eng

namespace talvesh {

/// Classes of screen shape by aspect (width / height).
enum class screen_shape {
  tall,      // 9:16 and taller (phones upright): below 0.65
  upright,   // 3:4, 2:3 (tablets upright): 0.65 to 1
  sideways,  // 1:1 to 4:3 and 3:2 (tablets): 1 to 1.6
  wide,      // 16:9, 16:10 (desktops, laptops): 1.6 to 2
  widest,    // 21:9 and wider (phones sideways): 2 and more
};
screen_shape shape_of(int w, int h);
/// Whether a screen of w x h pixels takes the upright layout.
inline bool upright_screen(int w, int h) { return h > w; }

/// The shorter side, in window pixels, of every control a child touches: 9 mm.
float child_target_px(int w, int h, float pixels_per_inch);
/// The shorter side, in window pixels, of every control a parent touches in a panel: 7 mm.
float parent_target_px(int w, int h, float pixels_per_inch);
/// The least size, in window pixels, of a panel's text: capitals 2.2 mm high (0.714 of
/// the Latin face's size, and the Arabic face matches it), about 3.1 mm of type.
float parent_text_px(int w, int h, float pixels_per_inch);

/// A rectangle in world units, y up.
struct rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  eng::Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
  bool empty() const { return !(x1 > x0 && y1 > y0); }
  bool meets(const rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  rect grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  /// The smallest rectangle holding both (an empty one holds nothing).
  rect joined(const rect& o) const;
};

/// An object's rectangle where it is drawn, in world units (its turn left out).
rect world_rect(const eng::Object& o);

/// Where a HUD control is drawn, in world units: a label (a text without a
/// picture) where its letters are set, as wide and as tall as they run and
/// placed in its box as it is aligned, past the box where they overflow it;
/// empty while it shows nothing. Any other control, and a label while the
/// engine measures no text, is its rectangle.
rect drawn_rect(const eng::Engine& e, const eng::Object& o);

/// The screen as the layout sees it, in world units.
struct screen_frame {
  int w_px = 0, h_px = 0;
  float ppu = 1;  // window pixels per world unit
  bool upright = false;
  screen_shape shape = screen_shape::wide;
  rect view;                                 // the whole screen
  float target = 0;                          // a child's target side
  float parent_target = 0, parent_text = 0;  // a parent's target side and least text size
  float grow = 1;  // how much the anchored controls grow (the view's short side over the reference height)
};
screen_frame frame_of(const eng::Engine& e);

/// The scene's layout as it stands now.
struct scene_layout {
  screen_frame screen;
  rect bar;               // the bar's background; empty in a scene without one
  std::vector<rect> hud;  // the HUD controls where they are drawn and the bar, which moving things keep out of
  rect below;             // the play area across the width, below the top corners
  rect between;           // the play area between the corner columns, from the top
  /// Of the two play areas, the one in which content of this size grows most.
  const rect& play_for(eng::Vec2 content) const;
};
scene_layout layout_of(const eng::Engine& e);

/// Gaps the layout keeps, in world units: between the play content and the HUD
/// or the bar, and between the screen's edge and what stands at it.
inline constexpr float kLayoutGap = 24, kLayoutEdge = 12;

/// What a layout keeps of a scene: the scene file's placement of everything it
/// moves, taken the first time it lays the scene out, and put back before every
/// later layout.
struct layout_reference {
  struct entry {
    std::uint64_t id;
    eng::Vec3 pos;
    float rot;
    eng::Vec2 size, scale, anchor;
    bool moves;  // its position and turn are the layout's (a panel's position is its animation's)
  };
  std::vector<entry> entries;
  eng::Vec2 canvas_size;
  bool taken = false;

  /// Keeps an object's placement as it is now (once per object).
  void keep(const eng::Object& o, bool moves = true);
  /// Puts every kept object back where it was kept.
  void restore(eng::Scene& scene) const;
};

/// Lays the scene out for the screen (steps 1 to 7 above). `canvas` is the
/// scene's canvas, centred on the screen.
void lay_out_scene(eng::Engine& e, eng::Object& canvas, layout_reference& ref);

/// The placement the last layout gave the bar's background among the button's
/// siblings (the buttons follow it), or null where there is none.
const eng::Layout::Placement* bar_placement(const eng::Object& button);

}  // namespace talvesh
