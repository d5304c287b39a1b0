// The libraries the program loads when first needed: each loads with every
// function its table names (a misspelt or missing name would leave the whole
// program without pictures, text or sound), and one that cannot be loaded is
// reported with what runs without it.
#include "platform/library.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_library.h"
#include "platform/image_library.h"
#include "platform/log.h"
#include "platform/mixer.h"

namespace {

// One lazily loaded library seen without its type, so that tables of different structs can share
// the same test.
struct Loaded {
  const char* name;
  // A plain function pointer, which the lambdas in the list below convert to because they capture
  // nothing. Calling it is what loads the library.
  const void* (*table)();
  std::size_t functions;  // pointers in the table
};

class LibraryTable : public ::testing::TestWithParam<Loaded> {};

// Walks the table as an array of pointers. This holds only while the struct contains nothing but
// function pointers of the size of void*; another kind of member would be read as a function.
TEST_P(LibraryTable, LoadsWithEveryFunction) {
  const Loaded& l = GetParam();
  const void* table = l.table();
  // Stops before the null table is read below, and prints the kept log, where a failed load is
  // reported.
  ASSERT_NE(table, nullptr) << l.name << " did not load: " << ::testing::PrintToString(platform::log_lines());
  const auto* fns = static_cast<void* const*>(table);
  for (std::size_t i = 0; i < l.functions; ++i) EXPECT_NE(fns[i], nullptr) << l.name << " function " << i;
  EXPECT_EQ(l.table(), table) << "a second call gives the same table";
}

// The counts come from the struct sizes, so a function added to a table is checked without
// touching this list.
INSTANTIATE_TEST_SUITE_P(
    Libraries, LibraryTable,
    ::testing::Values(Loaded{"mixer", [] { return static_cast<const void*>(platform::mixer()); },
                             sizeof(platform::Mixer) / sizeof(void*)},
                      Loaded{"images", [] { return static_cast<const void*>(platform::image_library()); },
                             sizeof(platform::ImageLibrary) / sizeof(void*)},
                      Loaded{"fonts", [] { return static_cast<const void*>(platform::font_library()); },
                             sizeof(platform::FontLibrary) / sizeof(void*)}),
    [](const auto& info) { return std::string(info.param.name); });

// Quiet mode must still keep the lines, since they are read back afterwards. It is switched off
// before the first check, so a failed assertion can't leave it on.
TEST(Library, OneThatCannotBeLoadedIsReportedWithWhatRunsWithout) {
  platform::log_set_quiet(true);
  platform::log_clear();
  void* lib = platform::open_library("libtalvesh-no-such-library.so.0", "nothing is lost");
  platform::log_set_quiet(false);
  EXPECT_EQ(lib, nullptr);
  // Exactly one line, and a fatal check because front() needs one to exist.
  ASSERT_EQ(platform::log_lines().size(), 1u);
  const std::string& line = platform::log_lines().front();
  EXPECT_NE(line.find("libtalvesh-no-such-library.so.0"), std::string::npos) << line;
  EXPECT_NE(line.find("nothing is lost"), std::string::npos) << line;
  // A lookup in a library that didn't load gives null, so callers needn't test the handle first.
  EXPECT_EQ(platform::library_symbol(nullptr, "IMG_Load"), nullptr);
}

// Uses a library that does load, so a null result can only come from the function name.
TEST(Library, FindFunctionNamesEveryMissingOne) {
  void* lib = platform::open_library("libSDL2_image-2.0.so.0", "pictures stay empty");
  ASSERT_NE(lib, nullptr);
  void (*fn)() = nullptr;
  std::string missing;
  // A name that is found leaves the list of missing ones untouched.
  platform::find_function(lib, "IMG_Load", fn, missing);
  EXPECT_NE(fn, nullptr);
  EXPECT_EQ(missing, "");
  platform::find_function(lib, "IMG_NoSuchFunction", fn, missing);
  platform::find_function(lib, "IMG_NorThisOne", fn, missing);
  // fn held IMG_Load until the failed lookups, so null here shows that a miss overwrites the old
  // pointer.
  EXPECT_EQ(fn, nullptr);
  // Misses are appended in call order with a comma between them, so one message can name them all.
  EXPECT_EQ(missing, "IMG_NoSuchFunction, IMG_NorThisOne");
}

}  // namespace
