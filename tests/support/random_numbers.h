// Random numbers that are the same on every machine, for the synthetic
// networks of the tests and benchmarks and for the simulations that made
// the tables of the homogeneity test.
//
// The generator is xoshiro256** (Blackman and Vigna), seeded through
// splitmix64; normal deviates come from Marsaglia's polar method.  The
// logarithm, exponential and cosine used here are computed by series from
// +, -, *, / and the exact frexp/ldexp, so that no result depends on the
// mathematical library of the machine (std::log and std::exp may differ in
// the last bit from one library to another; sqrt never does).
//
//   tovrin::testing::Random random(42);
//   const double z = random.normal();       // mean 0, standard deviation 1
//   const double u = random.uniform();      // [0, 1)
#pragma once

#include <cmath>
#include <cstdint>

namespace tovrin::testing {

// One step of splitmix64: the next state and its scrambled output.
inline std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A seed mixed from several numbers (a seed and a gauge, a size ...), so
// that each gets its own independent stream.
inline std::uint64_t mix_seed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0) {
  std::uint64_t s = a;
  std::uint64_t h = splitmix64(s);
  s = h ^ b;
  h = splitmix64(s);
  s = h ^ c;
  return splitmix64(s);
}

// ln(x) for finite x > 0 from 2^e * m, m in [sqrt(1/2), sqrt(2)), and
// ln(m) = 2 atanh((m - 1) / (m + 1)) summed until the terms vanish.
inline double portable_log(double x) {
  constexpr double kLn2 = 0.69314718055994530942;
  constexpr double kSqrtHalf = 0.70710678118654752440;
  int e = 0;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double term = s;
  double sum = 0.0;
  for (int k = 1; k < 60; k += 2) {
    const double add = term / k;
    sum += add;
    if (std::fabs(add) < 1e-18) break;
    term *= s2;
  }
  return e * kLn2 + 2.0 * sum;
}

// e^x for |x| below about 700: x = k ln 2 + r, |r| <= ln 2 / 2, the Taylor
// series of e^r, then times 2^k.
inline double portable_exp(double x) {
  constexpr double kLn2 = 0.69314718055994530942;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n < 40; ++n) {
    term *= r / n;
    sum += term;
    if (std::fabs(term) < 1e-18) break;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

// cos(x) for |x| up to a few units (angles in radians), by its Taylor series.
inline double portable_cos(double x) {
  const double x2 = x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 2; n < 80; n += 2) {
    term *= -x2 / ((n - 1) * n);
    sum += term;
    if (std::fabs(term) < 1e-18) break;
  }
  return sum;
}

// xoshiro256** with uniform and normal deviates.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    std::uint64_t s = seed;
    for (std::uint64_t& word : state_) word = splitmix64(s);
  }

  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // Uniform on [0, 1), 53 random bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // Uniform on {0, ..., n - 1}, n >= 1 (the slight bias of a modulus of a
  // 64-bit number is far below anything a test could see).
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

  // Standard normal (Marsaglia's polar method; the second deviate of each
  // pair is kept for the next call).
  double normal() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    double u = 0.0, v = 0.0, s = 0.0;
    do {
      u = 2.0 * uniform() - 1.0;
      v = 2.0 * uniform() - 1.0;
      s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * portable_log(s) / s);
    spare_ = v * factor;
    has_spare_ = true;
    return u * factor;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4];
  double spare_ = 0.0;
  bool has_spare_ = false;
};

}  // namespace tovrin::testing
