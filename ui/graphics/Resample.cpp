// Separable filtering with the "is not a hole" weight folded in like premultiplied alpha: the
// horizontal pass sums weight * colour and the weight itself, the vertical pass the same, and
// the colour is their quotient. A hole then adds nothing to its neighbours.
#include "ui/graphics/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace ui {

namespace {

constexpr double kLobes = 3;

double Lanczos(double t) {
  t = std::fabs(t);
  if (t < 1e-9) return 1;
  if (t >= kLobes) return 0;
  const double pt = std::numbers::pi * t;
  return kLobes * std::sin(pt) * std::sin(pt / kLobes) / (pt * pt);
}

struct Taps {
  int first = 0;
  std::vector<float> weights;  // for source indices first, first + 1, ... (clamped at the edges)
};

// The filter taps of each of outN samples over inN source samples.
std::vector<Taps> TapsFor(int inN, int outN) {
  const double scale = double(inN) / outN;
  const double widen = std::max(1.0, scale);
  const double support = kLobes * widen;
  std::vector<Taps> all(static_cast<std::size_t>(outN));
  for (int i = 0; i < outN; ++i) {
    const double centre = (i + 0.5) * scale - 0.5;
    const int lo = int(std::floor(centre - support)) + 1;
    const int hi = int(std::floor(centre + support));
    Taps& t = all[std::size_t(i)];
    t.first = std::clamp(lo, 0, inN - 1);
    const int last = std::clamp(hi, 0, inN - 1);
    t.weights.assign(std::size_t(last - t.first + 1), 0.f);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
      const double w = Lanczos((j - centre) / widen);
      t.weights[std::size_t(std::clamp(j, 0, inN - 1) - t.first)] += float(w);
      sum += w;
    }
    if (sum != 0)
      for (float& w : t.weights) w = float(w / sum);
  }
  return all;
}

using Sample = std::array<float, 4>;  // weight * r, weight * g, weight * b, weight

std::uint8_t Channel(double v) {
  return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Pixels Resample(const Pixels& src, int width, int height, std::optional<Rgb> key) {
  Pixels out;
  if (src.Empty() || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.argb.resize(std::size_t(width) * std::size_t(height));

  const bool onOffAlpha = std::all_of(src.argb.begin(), src.argb.end(), [](std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    return a == 0 || a == 255;
  });
  const bool sharpHoles = key.has_value() || onOffAlpha;
  auto isHole = [&](std::uint32_t p) {
    return key ? (p & 0xFFFFFF) == *key : (onOffAlpha && (p >> 24) == 0);
  };
  auto weightOf = [&](std::uint32_t p) {
    if (isHole(p)) return 0.f;
    return key ? 1.f : float(p >> 24) / 255.f;
  };

  // Horizontal pass: src.height rows of width samples.
  const std::vector<Taps> across = TapsFor(src.width, width);
  std::vector<Sample> rows(std::size_t(width) * std::size_t(src.height));
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < width; ++x) {
      const Taps& t = across[std::size_t(x)];
      Sample s{};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const std::uint32_t p = src.At(t.first + int(k), y);
        const float w = t.weights[k] * weightOf(p);
        s[0] += w * float((p >> 16) & 0xFF);
        s[1] += w * float((p >> 8) & 0xFF);
        s[2] += w * float(p & 0xFF);
        s[3] += w;
      }
      rows[std::size_t(y) * std::size_t(width) + std::size_t(x)] = s;
    }

  // Vertical pass and the result.
  const std::vector<Taps> down = TapsFor(src.height, height);
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[std::size_t(y)];
    const int sy = std::min(src.height - 1, int((y + 0.5) * src.height / height));
    for (int x = 0; x < width; ++x) {
      Sample s{};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const Sample& r = rows[std::size_t(t.first + int(k)) * std::size_t(width) + std::size_t(x)];
        for (std::size_t c = 0; c < 4; ++c) s[c] += t.weights[k] * r[c];
      }
      const int sx = std::min(src.width - 1, int((x + 0.5) * src.width / width));
      const std::uint32_t nearest = src.At(sx, sy);
      std::uint32_t& o = out.argb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      if (sharpHoles && isHole(nearest)) {
        o = nearest;
        continue;
      }
      // Too little weight to divide by (a lone pixel among holes): keep the nearest one.
      if (s[3] < (sharpHoles ? 0.05f : 1e-4f)) {
        o = sharpHoles ? nearest : 0;
        continue;
      }
      const std::uint32_t alpha = sharpHoles ? nearest >> 24 : Channel(s[3] * 255.0);
      std::uint32_t rgb = (std::uint32_t(Channel(s[0] / s[3])) << 16) |
                          (std::uint32_t(Channel(s[1] / s[3])) << 8) | Channel(s[2] / s[3]);
      if (key && rgb == *key) rgb ^= 1;  // one step of blue away: not a hole
      o = (alpha << 24) | rgb;
    }
  }
  return out;
}

}  // namespace ui
