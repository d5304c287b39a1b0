// When the window draws in software: where the display's GL would be drawn by the CPU.
#include "app/display_probe.h"

#include <gtest/gtest.h>

namespace talvesh {
namespace {

struct Case {
  DisplayFacts facts;
  bool software;
  const char* why;
};

TEST(DisplayProbe, SoftwareOnlyWhereGlIsDrawnByTheCpu) {
  const Case cases[] = {
      {{false, true, false}, true, "an X display without direct rendering (a virtual or remote one)"},
      {{false, true, true}, false, "an X display with a graphics driver"},
      {{true, true, true}, true, "GL asked for its software rasteriser"},
      {{true, false, false}, true, "GL asked for its software rasteriser, on any display"},
      {{false, false, false}, false, "a display that could not be asked is trusted"},
  };
  for (const Case& c : cases) EXPECT_EQ(gl_drawn_by_cpu(c.facts), c.software) << c.why;
}

TEST(DisplayProbe, NoWindowIsNoXDisplay) {
  const DisplayFacts f = probe_display(nullptr);
  EXPECT_FALSE(f.x11);
  EXPECT_FALSE(f.direct_rendering);
}

}  // namespace
}  // namespace talvesh
