/*
 * Stores an image as one flat vector with its size; the constructor fills it with 0 and keeps
 * pixels.size() equal to width * height, which code that changes the public fields must preserve.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace respack {

// A single-channel float image, row-major, values usually in [0, 1].
struct grey_image {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;

    grey_image() = default;
    grey_image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f) {}

    // There is no range check: an x equal to width reads the next row's first pixel.
    float& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    float at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

}  // namespace respack
