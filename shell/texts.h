#pragma once
// Texts and addresses the shell shows or opens.
#include <string_view>

namespace talvesh {

inline constexpr std::string_view kTitleLatin = "Zorvani";
inline constexpr std::string_view kTitleArabic = "Mirelta";  // passed through the Arabic shaper

/// The app's store page, a build setting.
#ifndef TALVESH_STORE_URL
#define TALVESH_STORE_URL "https://talvesh.example/app"
#endif
inline constexpr std::string_view kStoreUrl = TALVESH_STORE_URL;

}  // namespace talvesh
