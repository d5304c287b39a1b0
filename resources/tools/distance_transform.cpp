/*
 * Computes an exact distance image by running a one-dimensional transform over all columns and
 * then over all rows of a padded grid. The grid starts with 0 for outside and a huge value for
 * inside, and holds squared distances until the end. The column pass must finish before the row
 * pass, which takes its results as input. For an outside pixel 3 across and 4 down, the columns
 * supply 16, the rows add 9, and the root of 25 gives 5.
 */
#include "distance_transform.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace respack {
namespace {

// Large but finite: with infinity, subtracting two inside samples in cross would give NaN.
constexpr double k_far = 1e20;

// Lower envelope of parabolas (Felzenszwalb & Huttenlocher): squared distance
// along one line, given squared distances f of the line's samples.
void squared_distance_1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                         std::vector<double>& z) {
  const int n = static_cast<int>(f.size());
  auto at = [](auto& c, int i) -> auto& { return c[static_cast<std::size_t>(i)]; };
  // Where the parabolas rooted at p and q meet. With f = 0 at both 0 and 4 this is 16 / 8 = 2, the
  // midpoint. The callers keep p below q, so the divisor is not zero.
  auto cross = [&](int q, int p) { return ((at(f, q) + q * q) - (at(f, p) + p * p)) / (2.0 * (q - p)); };
  int k = 0;
  at(v, 0) = 0;
  // v holds the roots of the envelope's parabolas, and z[k] to z[k + 1] is the stretch where v[k]
  // is lowest. The minus infinity stops the popping loop at k = 0; the plus infinity stops the
  // later walk at the last parabola.
  at(z, 0) = -std::numeric_limits<double>::infinity();
  at(z, 1) = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s = cross(q, at(v, k));
    // If the new parabola wins before the top one's stretch even begins, the top one is lowest
    // nowhere and is dropped.
    while (s <= at(z, k)) {
      --k;
      s = cross(q, at(v, k));
    }
    ++k;
    at(v, k) = q;
    at(z, k) = s;
    at(z, k + 1) = std::numeric_limits<double>::infinity();
  }
  k = 0;
  // q only grows, so k never has to go back and the whole read-out takes linear time.
  for (int q = 0; q < n; ++q) {
    while (at(z, k + 1) < q) ++k;
    const int p = at(v, k);
    at(d, q) = (q - p) * (q - p) + at(f, p);
  }
}

}  // namespace

grey_image distance_to_outside(const std::vector<bool>& inside, int width, int height) {
  // The signs are checked before the product, because a negative size would turn into a huge value
  // in the cast.
  if (width <= 0 || height <= 0 || inside.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("distance_to_outside: mask size does not match width x height");

  // Pad by one pixel of "outside" so a mask that touches or fills the image
  // still measures distance to the border.
  const int pw = width + 2;
  const int ph = height + 2;
  std::vector<double> grid(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)])
        grid[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x + 1)] = k_far;

  const int longest = pw > ph ? pw : ph;
  std::vector<double> f(static_cast<std::size_t>(longest)), d(static_cast<std::size_t>(longest));
  std::vector<int> v(static_cast<std::size_t>(longest));
  // One longer than the line, since adding the n-th parabola writes the end of its stretch at
  // z[n].
  std::vector<double> z(static_cast<std::size_t>(longest) + 1);

  for (int x = 0; x < pw; ++x) {
    // squared_distance_1d takes the line's length from f, so f and d must match it exactly; v and
    // z may stay longer.
    f.resize(static_cast<std::size_t>(ph));
    d.resize(static_cast<std::size_t>(ph));
    for (int y = 0; y < ph; ++y)
      f[static_cast<std::size_t>(y)] =
          grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)];
    squared_distance_1d(f, d, v, z);
    for (int y = 0; y < ph; ++y)
      grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)] =
          d[static_cast<std::size_t>(y)];
  }
  for (int y = 0; y < ph; ++y) {
    f.resize(static_cast<std::size_t>(pw));
    d.resize(static_cast<std::size_t>(pw));
    for (int x = 0; x < pw; ++x)
      f[static_cast<std::size_t>(x)] =
          grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)];
    squared_distance_1d(f, d, v, z);
    for (int x = 0; x < pw; ++x)
      grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)] =
          d[static_cast<std::size_t>(x)];
  }

  grey_image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = static_cast<float>(std::sqrt(
          grid[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x + 1)]));
  return out;
}

}  // namespace respack
