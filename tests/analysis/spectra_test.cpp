// tests/analysis/spectra_test.cpp - interval and density spectra, correlations, spectrogram.
#include "analysis/spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <vector>

#include "analysis/density.h"
#include "analysis/fft.h"
#include "interval_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "progress_recorder.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using testing::IntervalTest;
using testing::ProgressRecorder;

constexpr double kPi = std::numbers::pi;

// Panel 5 transforms what panel 1 holds.
class SpectrumTest : public IntervalTest {
 protected:
  // Panel 1's Y series gets f(i SDDt) for the samples i < n.
  void Density(std::int32_t n, const std::function<double(double)>& f) {
    // Writes only Y and its count; X keeps what it held, so the correlation tests use their own
    // fill functions.
    Panel& src = panel(1);
    for (std::int32_t i = 0; i < n; ++i) src.y[i] = f(i * ws().params.sample_step);
    src.y_count = n;
  }
  void Sequence(const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      panel(1).y[static_cast<std::ptrdiff_t>(i)] = values[i];
    panel(1).y_count = static_cast<std::int32_t>(values.size());
  }
  // Returns the index of the largest value, the first one if several are equal.
  std::int32_t PeakBin(int p = 5) {
    const std::vector<double> y = Y(p);
    return static_cast<std::int32_t>(std::max_element(y.begin(), y.end()) - y.begin());
  }
  NoProgress quiet_;
};

struct PeakCase {
  double spectrum_min_frequency, spectrum_step;
  bool hanning;
  std::int32_t bins, peak;
};
void PrintTo(const PeakCase& c, std::ostream* os) {
  test_support::PrintFields(os, "spectrum_min_frequency", c.spectrum_min_frequency, "spectrum_step",
                            c.spectrum_step, "hanning", c.hanning, "bins", c.bins, "peak", c.peak);
}

class SinePeakTest : public SpectrumTest, public ::testing::WithParamInterface<PeakCase> {};

TEST_P(SinePeakTest, TwoHertzPeaksAtItsBin) {
  const PeakCase& c = GetParam();
  ws().params.spectrum_min_frequency = c.spectrum_min_frequency;
  ws().params.spectrum_step = c.spectrum_step;
  ws().options.hanning_window = c.hanning;
  panel(5).fourier_mode = fourier_mode::kAmplitude;
  // At 0.025 s per sample, 4000 samples are 100 s, or 200 whole periods of 2 Hz. The sine rides on
  // an offset of 10, which must not win over it in the lowest bins.
  Density(4000, [](double t) { return 10.0 + 4.0 * std::sin(2 * kPi * 2.0 * t); });
  EXPECT_TRUE(DensitySpectrum(ws(), 5, 0, 4000, quiet_));
  EXPECT_EQ(panel(5).y_count, c.bins);
  EXPECT_EQ(PeakBin(), c.peak);
  EXPECT_DOUBLE_EQ(panel(5).display_first, c.spectrum_min_frequency);
  EXPECT_DOUBLE_EQ(panel(5).display_last, c.spectrum_min_frequency + 3.5);
}

INSTANTIATE_TEST_SUITE_P(Grids, SinePeakTest,
                         ::testing::Values(PeakCase{0.05, 0.005, false, 700, 390},
                                           PeakCase{0.05, 0.005, true, 700, 390},
                                           PeakCase{1.0, 0.01, false, 350, 100}));

// The sum of 1000 tens and its mean are exact in floating point, so each sample less the mean is
// exactly 0 and the bins can be compared with 0.0 without a tolerance.
TEST_F(SpectrumTest, ConstantLessItsMeanIsZeroInAmplitudeAndPower) {
  Density(1000, [](double) { return 10.0; });
  for (const int mode : {fourier_mode::kAmplitude, fourier_mode::kPower}) {
    panel(5).fourier_mode = mode;
    DensitySpectrum(ws(), 5, 0, 1000, quiet_);
    const std::vector<double> y = Y(5);
    ASSERT_EQ(y.size(), 700u);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](double v) { return v == 0.0; })) << mode;
  }
}

// Sums that are zero have neither a logarithm nor a phase. The count 5 and the value 7.0 are
// marks: they must survive the exception, so the check has to come before the first write to the
// panel.
TEST_F(SpectrumTest, LogAndPhaseOfZeroSumsAreRefusedBeforeAnythingChanges) {
  Density(1000, [](double) { return 10.0; });
  for (const int mode : {fourier_mode::kLnPower, fourier_mode::kPhase}) {
    panel(5).fourier_mode = mode;
    panel(5).y[0] = 7.0;
    panel(5).y_count = 5;
    EXPECT_THROW(DensitySpectrum(ws(), 5, 0, 1000, quiet_), ComputationError) << mode;
    EXPECT_EQ(panel(5).y_count, 5);
    EXPECT_EQ(panel(5).y[0], 7.0);
  }
}

TEST_F(SpectrumTest, PhaseOfACosineIsZeroAndEveryPhaseWithinNinetyDegrees) {
  panel(5).fourier_mode = fourier_mode::kPhase;
  // Not a whole number of periods: no frequency of the grid has sums that
  // vanish exactly, where the phase would be refused.
  Density(3990, [](double t) { return 10.0 + 4.0 * std::cos(2 * kPi * 2.0 * t); });
  DensitySpectrum(ws(), 5, 0, 3990, quiet_);
  // Bin 390 is 0.05 + 390 x 0.005 = 2 Hz. The window of 3990 samples holds 199.5 periods, so
  // neighbouring frequencies leak in a little, which the tolerance of 0.1 degrees takes up.
  EXPECT_NEAR(panel(5).y[390], 0.0, 0.1);
  for (const double v : Y(5)) {
    EXPECT_GE(v, -90.0);
    EXPECT_LE(v, 90.0);
  }
}

TEST_F(SpectrumTest, SpectralAreaIsTheTrapezoidIntegralOfTheAmplitudeOnly) {
  Density(2000, [](double t) { return 5.0 + std::sin(2 * kPi * 1.3 * t); });
  panel(5).fourier_mode = fourier_mode::kAmplitude;
  DensitySpectrum(ws(), 5, 0, 2000, quiet_);
  double area = 0.0;
  // 700 bins make 699 trapezoids, each one frequency step of 0.005 Hz wide.
  for (std::int32_t k = 0; k + 1 < panel(5).y_count; ++k)
    area += (panel(5).y[k] + panel(5).y[k + 1]) * 0.005 / 2.0;
  EXPECT_GT(area, 0.0);
  EXPECT_DOUBLE_EQ(ws().spectral_area, area);
  panel(5).fourier_mode = fourier_mode::kPower;
  DensitySpectrum(ws(), 5, 0, 2000, quiet_);
  // The amplitude run left a positive area, so a power run has to reset it to 0 and not just leave
  // it alone.
  EXPECT_EQ(ws().spectral_area, 0.0);
}

TEST_F(SpectrumTest, StoppingKeepsTheBinsComputedSoFar) {
  Density(2000, [](double t) { return 5.0 + std::sin(2 * kPi * 1.3 * t); });
  panel(5).fourier_mode = fourier_mode::kAmplitude;
  // Polls 1 to 3 let the work go on and poll 4 stops it. As each frequency is polled before its
  // bin is written, bins 0 to 2 are filled and the rest of the 700 stay zero.
  ProgressRecorder progress(3);
  EXPECT_FALSE(DensitySpectrum(ws(), 5, 0, 2000, progress));
  EXPECT_EQ(progress.polls, 4);
  for (std::ptrdiff_t k = 0; k < 3; ++k) EXPECT_GT(panel(5).y[k], 0.0) << k;
  for (std::ptrdiff_t k = 3; k < 700; ++k) ASSERT_EQ(panel(5).y[k], 0.0) << k;
}

TEST_F(SpectrumTest, ProgressMovesInStepsOfFivePercentAndPollsEveryFrequency) {
  Density(500, [](double t) { return 5.0 + std::sin(t); });
  panel(5).fourier_mode = fourier_mode::kAmplitude;
  ProgressRecorder progress;
  DensitySpectrum(ws(), 5, 0, 500, progress);
  EXPECT_EQ(progress.polls, 700);
  // The reports are 0, 5, ... 95, one for every 35 of the 700 frequencies; 100 is not reported.
  ASSERT_EQ(progress.percents.size(), 20u);
  for (std::size_t i = 0; i < progress.percents.size(); ++i)
    EXPECT_EQ(progress.percents[i], static_cast<int>(5 * i));
}

// Panels 1 and 4 are refused with CapacityError by the density and the interval spectrum alike;
// the other tests put their spectra into panels 5 and 6.
TEST_F(SpectrumTest, OnlyZoomedPanelsHaveSpectra) {
  Density(100, [](double) { return 1.0; });
  EXPECT_THROW(DensitySpectrum(ws(), 1, 0, 100, quiet_), CapacityError);
  EXPECT_THROW(IsiSpectrum(ws(), 4, 0, 100, quiet_), CapacityError);
}

// Element j has the phase theta x (origin + j), so the origin turns the result without changing
// its size. The angles run from 1e-4, about 5 radians over the whole series, to pi, where the
// terms alternate in sign.
TEST(FourierSumTest, AgreesWithTheDirectSumOverLongSeries) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> value(-1.0, 3.0);
  std::vector<double> v(50003);
  for (double& x : v) x = value(rng);
  const std::int64_t origin = 12345;
  for (const double theta : {1e-4, 0.3, 2.9, kPi}) {
    long double re = 0, im = 0, scale = 0;
    for (std::size_t j = 0; j < v.size(); ++j) {
      const long double a = static_cast<long double>(theta) * (origin + static_cast<std::int64_t>(j));
      re += v[j] * std::cos(a);
      im -= v[j] * std::sin(a);
      // The tolerance scales with the sum of the magnitudes and not with the result, because the
      // terms largely cancel and a small result keeps the rounding error of the large terms.
      scale += std::fabs(v[j]);
    }
    const FourierTerms t = FourierSum(v, origin, theta);
    EXPECT_NEAR(t.re, static_cast<double>(re), 1e-12 * static_cast<double>(scale)) << theta;
    EXPECT_NEAR(t.im, static_cast<double>(im), 1e-12 * static_cast<double>(scale)) << theta;
  }
}

// The spectra of long windows, where the chirp-z evaluation takes over from
// the plain sums, against the sums as written down.
TEST_F(SpectrumTest, LongDensityWindowAgreesWithTheDirectSumsAtEveryFrequency) {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> noise(0.0, 2.0);
  Density(14000, [&](double t) { return 12.0 + 5.0 * std::sin(2 * kPi * 1.7 * t) + noise(rng); });
  panel(5).fourier_mode = fourier_mode::kAmplitude;
  // The window is half open: sample 13999, the last of the 14000, stays out. It does not start at
  // 0, so an evaluation that mixes up window and series positions shows.
  const std::int32_t first = 1234, last = 13999;
  ASSERT_TRUE(DensitySpectrum(ws(), 5, first, last, quiet_));
  const Parameters& q = ws().params;
  double mean = 0.0;
  // The mean is that of the window alone, not of the whole series.
  for (std::int32_t i = first; i < last; ++i) mean += panel(1).y[i];
  mean /= last - first;
  std::vector<double> direct;
  for (std::int32_t k = 0; k < 700; ++k) {
    const double omega = 2 * kPi * (q.spectrum_min_frequency + k * q.spectrum_step);
    double re = 0.0, im = 0.0;
    // The phase counts from sample 0 of the series and not from the window's start. For the
    // amplitude this makes no difference, since a common shift only turns the sum.
    for (std::int32_t i = first; i < last; ++i) {
      re += std::cos(omega * i * q.sample_step) * (panel(1).y[i] - mean);
      im -= std::sin(omega * i * q.sample_step) * (panel(1).y[i] - mean);
    }
    direct.push_back(std::sqrt(re * re + im * im));
  }
  // The error is measured against the largest bin: a transform spreads its rounding over all bins,
  // so a tiny bin cannot be held to its own size.
  const double largest = *std::max_element(direct.begin(), direct.end());
  ASSERT_EQ(panel(5).y_count, 700);
  for (std::size_t k = 0; k < direct.size(); ++k)
    ASSERT_NEAR(panel(5).y[static_cast<std::ptrdiff_t>(k)], direct[k], 1e-9 * largest) << k;
}

TEST_F(SpectrumTest, LongIntervalSequenceAgreesWithTheDirectSumsAtEveryFrequency) {
  std::mt19937_64 rng(6);
  std::gamma_distribution<double> gap(4.0, 0.01);
  std::vector<double> values(6001);
  for (double& v : values) v = gap(rng);
  Sequence(values);
  panel(5).fourier_mode = fourier_mode::kPower;
  const std::int32_t first = 7, last = 6001;  // 5994 intervals, 2997 frequencies
  ASSERT_TRUE(IsiSpectrum(ws(), 5, first, last, quiet_));
  // The frequencies are k x 0.5 / a cycles per interval, here k / 5994, up to half a cycle at k =
  // a = 2997. Each k makes a whole number of cycles over the 5994 intervals, so their mean drops
  // out without being subtracted.
  const std::int32_t a = (last - first) / 2;
  std::vector<double> direct(static_cast<std::size_t>(a + 1));
  for (std::int32_t k = 1; k <= a; ++k) {
    const double w = 2 * kPi * k * (0.5 / a);
    double re = 0.0, im = 0.0;
    for (std::int32_t i = first; i < last; ++i) {
      re += std::cos(i * w) * values[static_cast<std::size_t>(i)];
      im -= std::sin(i * w) * values[static_cast<std::size_t>(i)];
    }
    direct[static_cast<std::size_t>(k)] = re * re + im * im;
  }
  const double largest = *std::max_element(direct.begin(), direct.end());
  // Bin 0 would hold the squared sum of the intervals; it is kept at 0.
  EXPECT_EQ(panel(5).y[0], 0.0);
  // Runs up to and including a, the bin of half a cycle per interval.
  for (std::int32_t k = 1; k <= a; ++k)
    ASSERT_NEAR(panel(5).y[k], direct[static_cast<std::size_t>(k)], 1e-9 * largest) << k;
}

// Phases of up to 10^9 turns (the chirp of the longest density) are reduced
// without losing the sums' digits.
TEST(ChirpZTest, LongestSeriesAgreesWithLongDoubleSums) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> value(-1.0, 3.0);
  std::vector<double> v(393215);
  for (double& x : v) x = value(rng);
  const double first = 0.05 * 0.025, step = 0.37 * 0.025;  // cycles per sample
  // Output k is the sum at first + k x step cycles per sample, with the phase counted from element
  // 0. With this step of 0.00925, the chirp's phase of step x j x j / 2 reaches about 7 x 10^8
  // turns at the last element. Doubles of that size are about 10^-7 of a turn apart, far too
  // coarse for the tolerance of 1e-12 below.
  const ChirpZ chirp(static_cast<std::int64_t>(v.size()), 6, first, step);
  std::vector<std::complex<double>> out(6);
  chirp.Transform(v, out);
  long double scale = 0;
  for (const double x : v) scale += std::fabs(x);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const long double turns = static_cast<long double>(first) + k * static_cast<long double>(step);
    long double re = 0, im = 0;
    for (std::size_t j = 0; j < v.size(); ++j) {
      // The reference drops the whole turns before it multiplies by 2 pi, so the cosine and sine
      // get an argument below 2 pi and no digits go into turns that have no effect.
      const long double a = 2 * std::numbers::pi_v<long double> * std::fmod(turns * j, 1.0L);
      re += v[j] * std::cos(a);
      im -= v[j] * std::sin(a);
    }
    EXPECT_NEAR(out[k].real(), static_cast<double>(re), 1e-12 * static_cast<double>(scale)) << k;
    EXPECT_NEAR(out[k].imag(), static_cast<double>(im), 1e-12 * static_cast<double>(scale)) << k;
  }
}

// The top value is the sum at half a cycle per interval, where the signs alternate: 50 x 1 - 50 x
// 2 = -50, so the amplitude is 50 and the power 2500. For ln power the expected value is 0 and not
// ln 2500, and for the phase it is 0 too.
struct IsiCase {
  int mode;
  double top;  // Y[a] of the 1, 2, 1, 2 ... sequence
};
void PrintTo(const IsiCase& c, std::ostream* os) {
  test_support::PrintFields(os, "mode", c.mode, "top", c.top);
}

class IsiSpectrumTest : public SpectrumTest, public ::testing::WithParamInterface<IsiCase> {};

TEST_P(IsiSpectrumTest, AlternatingIntervalsPeakAtHalfACyclePerInterval) {
  std::vector<double> values(100);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 2 == 0 ? 1.0 : 2.0;
  Sequence(values);
  panel(5).fourier_mode = GetParam().mode;
  // A mark that must be gone afterwards: bin 0 is set to 0, not skipped.
  panel(5).y[0] = 9.0;
  IsiSpectrum(ws(), 5, 0, 100, quiet_);
  EXPECT_EQ(panel(5).y_count, 50);
  EXPECT_EQ(panel(5).y[0], 0.0);
  // The last bin lies just beyond the Y count.
  EXPECT_NEAR(panel(5).y[50], GetParam().top, 1e-9);
  // The sequence is a constant 1.5 plus an alternation of 0.5. Over 100 intervals the constant
  // cancels at each of these frequencies, and the alternation shows in bin 50 alone.
  for (std::ptrdiff_t k = 1; k < 50; ++k) EXPECT_NEAR(panel(5).y[k], 0.0, 1e-9) << k;
  // The axis begins at bin 1, 0.5 / 50 = 0.01 cycles per interval, and not at the empty bin 0.
  EXPECT_DOUBLE_EQ(panel(5).display_first, 0.01);
  EXPECT_DOUBLE_EQ(panel(5).display_last, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Modes, IsiSpectrumTest,
                         ::testing::Values(IsiCase{fourier_mode::kAmplitude, 50.0},
                                           IsiCase{fourier_mode::kPower, 2500.0},
                                           IsiCase{fourier_mode::kLnPower, 0.0},
                                           IsiCase{fourier_mode::kPhase, 0.0}));

class CorrelationTest : public SpectrumTest {
 protected:
  // Y holds a rhythm; X the same rhythm `shift` samples later.
  void Densities(std::int32_t n, std::int32_t shift) {
    const auto f = [](std::int32_t i) { return 20.0 + 8.0 * std::sin(0.37 * i) + (i % 7); };
    for (std::int32_t i = 0; i < n; ++i) {
      panel(1).y[i] = f(i);
      // Below i = shift the remainder in f turns negative, so the first few X samples do not
      // continue the rhythm. The tests that shift start their window at sample 10, past the shift
      // of 3, and never read them.
      panel(1).x[i] = f(i - shift);
    }
    panel(1).y_count = panel(1).x_count = n;
  }
};

// 100 samples give a quarter a = 25, so the lags run from -25 to 25. These are 51 values, of which
// the panel counts 50; the mark in y[50] shows that the last one is still written.
TEST_F(CorrelationTest, HundredSamplesGiveLagsToTwentyFiveAndFiftyPoints) {
  Densities(200, 0);
  panel(5).y[50] = -1.0;
  Correlation(ws(), 5, 10, 110, quiet_);
  EXPECT_EQ(panel(5).y_count, 50);
  EXPECT_DOUBLE_EQ(panel(5).display_first, -25 * ws().params.sample_step);
  EXPECT_DOUBLE_EQ(panel(5).display_last, 25 * ws().params.sample_step);
  double zero_lag = 0.0;
  // The Y window is the middle half, from 10 + 25 to 10 + 75 with both ends included. That makes
  // 51 products, yet the sum is divided by 50, half the length.
  for (std::ptrdiff_t j = 35; j <= 85; ++j) zero_lag += panel(1).y[j] * panel(1).y[j];
  EXPECT_NEAR(panel(5).y[25], zero_lag / 50.0, 1e-12 * zero_lag / 50.0);
  EXPECT_GT(panel(5).y[50], 0.0);  // the 51st value, just beyond the count
}

TEST_F(CorrelationTest, NormalisedAutocorrelationIsOneAtLagZero) {
  ws().options.normalized_correlation = true;
  Densities(200, 0);
  Correlation(ws(), 5, 10, 110, quiet_);
  EXPECT_NEAR(panel(5).y[25], 1.0, 1e-12);
  // A correlation coefficient cannot exceed 1 in size; the small margin is for rounding.
  for (std::ptrdiff_t k = 0; k <= 50; ++k) EXPECT_LE(std::abs(panel(5).y[k]), 1.0 + 1e-12);
}

TEST_F(CorrelationTest, NormalisedCrossCorrelationPeaksAtTheDelay) {
  ws().options.normalized_correlation = true;
  Densities(200, 3);
  Correlation(ws(), 5, 10, 110, quiet_);
  // Lag i pairs x[j + i] with y[j]. As X runs 3 samples late, x[j + 3] equals y[j], so the
  // coefficient is 1 at lag +3, which is bin 25 + 3.
  EXPECT_NEAR(panel(5).y[25 + 3], 1.0, 1e-12);
  EXPECT_EQ(PeakBin(), 25 + 3);
}

// The correlation as its definition reads, one lag after the other.
std::vector<double> DirectCorrelation(const Panel& src, std::int32_t first, std::int32_t last,
                                      bool normalised) {
  // The Y window stays fixed at d = 2a + 1 samples while the X window slides by -a to a. For a
  // length of 100, half is 50, a is 25 and d is 51. X is read up to first + 4a, which is sample
  // last itself when the length divides by 4, so the series must reach one sample beyond the
  // window.
  const std::int32_t length = last - first, half = length / 2, a = length / 4, d = 2 * a + 1;
  double sy = 0.0, syy = 0.0;
  for (std::int32_t j = first + a; j <= first + 3 * a; ++j) {
    sy += src.y[j];
    syy += src.y[j] * src.y[j];
  }
  std::vector<double> c;
  for (std::int32_t i = -a; i <= a; ++i) {
    double sx = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::int32_t j = first + a; j <= first + 3 * a; ++j) {
      sx += src.x[j + i];
      sxx += src.x[j + i] * src.x[j + i];
      sxy += src.x[j + i] * src.y[j];
    }
    if (!normalised) {
      // Divides by half the length and not by the d products summed.
      c.push_back(sxy / half);
    } else {
      const double h = d * sxy - sx * sy;
      // A constant window makes h zero, which is answered with 0 so that 0 / 0 never arises. The
      // absolute values keep the root real when rounding pushes a variance that is almost zero
      // below it.
      c.push_back(h == 0.0 ? 0.0
                           : h / std::sqrt(std::abs(d * sxx - sx * sx) * std::abs(d * syy - sy * sy)));
    }
  }
  return c;
}

enum class Signal { kRhythm, kBursts };

// One signal, window and delay to compare with the direct sums. The name becomes part of the
// test's name, so it may hold only letters and digits.
struct AgreementCase {
  const char* name;
  Signal signal;
  std::int32_t first, length, shift;
  bool normalised;
};

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

class CorrelationAgreementTest : public CorrelationTest,
                                 public ::testing::WithParamInterface<AgreementCase> {
 protected:
  // A density-like series: a slow rhythm under noise, or bursts of activity
  // separated by silences of zeros (whose windows are constant).
  void Fill(Signal signal, std::int32_t n, std::int32_t shift) {
    // The fixed seed gives the same noise on every run. Y is the series read `shift` samples ahead
    // of X, so x[i + shift] equals y[i] and the match lies at lag +shift; shift must not be
    // negative.
    std::mt19937_64 rng(23);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<double> v(static_cast<std::size_t>(n + shift));
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double t = static_cast<double>(i);
      if (signal == Signal::kRhythm) {
        v[i] = 40.0 + 12.0 * std::sin(0.013 * t) + noise(rng);
      } else {
        // Blocks of 700 samples: one active, then two silent. Inside an active block the negative
        // halves of the sine are cut to 0 as well.
        const bool active = static_cast<std::int64_t>(i / 700) % 3 == 0;
        v[i] = active ? std::max(0.0, 60.0 * std::sin(0.02 * t) + noise(rng)) : 0.0;
      }
    }
    for (std::int32_t i = 0; i < n; ++i) {
      panel(1).y[i] = v[static_cast<std::size_t>(i + shift)];
      panel(1).x[i] = v[static_cast<std::size_t>(i)];
    }
    panel(1).y_count = panel(1).x_count = n;
  }
};

// Agreement with the direct sums within 1e-9 of the largest value, at every
// lag, on windows long enough for the transform's rounding to show.
TEST_P(CorrelationAgreementTest, AgreesWithTheDirectSumsAtEveryLag) {
  const AgreementCase& c = GetParam();
  ws().options.normalized_correlation = c.normalised;
  // The 8 extra samples cover the read at sample last, which the largest lag makes when the length
  // divides by 4.
  Fill(c.signal, c.first + c.length + 8, c.shift);
  const std::int32_t last = c.first + c.length;
  ASSERT_TRUE(Correlation(ws(), 5, c.first, last, quiet_));
  const std::vector<double> expected = DirectCorrelation(panel(1), c.first, last, c.normalised);
  double largest = 0.0;
  for (const double v : expected) largest = std::max(largest, std::abs(v));
  ASSERT_GT(largest, 0.0);
  EXPECT_EQ(panel(5).y_count, c.length / 2);
  // Compares all 2a + 1 lags, which can be one more than the panel counts: a length of 16000 gives
  // 8001 lags and a count of 8000, while 16002 gives 8001 of both.
  for (std::size_t k = 0; k < expected.size(); ++k)
    ASSERT_NEAR(panel(5).y[static_cast<std::ptrdiff_t>(k)], expected[k], 1e-9 * largest)
        << "lag " << static_cast<std::int64_t>(k) - c.length / 4;
}

// The lengths 16000 to 16003 cover each remainder modulo 4, on which the rounding of half and
// quarter depends. The case of 101 samples covers a short window, and each shift is smaller than
// the largest lag.
INSTANTIATE_TEST_SUITE_P(
    Windows, CorrelationAgreementTest,
    ::testing::Values(AgreementCase{"PlainRhythm16000", Signal::kRhythm, 0, 16000, 0, false},
                      AgreementCase{"PlainRhythm16001Shifted", Signal::kRhythm, 37, 16001, 90,
                                    false},
                      AgreementCase{"PlainBursts16002", Signal::kBursts, 5, 16002, 40, false},
                      AgreementCase{"NormalisedRhythm16003", Signal::kRhythm, 11, 16003, 25,
                                    true},
                      AgreementCase{"NormalisedBursts16000", Signal::kBursts, 0, 16000, 60, true},
                      AgreementCase{"NormalisedShort101", Signal::kRhythm, 3, 101, 2, true}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

TEST_F(CorrelationTest, ConstantWindowsCorrelateWithNothing) {
  ws().options.normalized_correlation = true;
  // X is silent for its first 150 samples: the windows of the lags -25 .. -16
  // lie in the silence; Y varies throughout.
  for (std::int32_t i = 0; i < 400; ++i) {
    panel(1).y[i] = 10.0 + std::sin(0.3 * i);
    panel(1).x[i] = i < 150 ? 0.0 : 10.0 + std::sin(0.3 * i);
  }
  panel(1).y_count = panel(1).x_count = 400;
  ASSERT_TRUE(Correlation(ws(), 5, 0, 100, quiet_));
  // Lag i reads X from a + i = 25 + i to 75 + i.
  for (std::ptrdiff_t k = 0; k <= 50; ++k) {
    const std::ptrdiff_t lag = k - 25;
    // The window of 100 samples gives a = 25, so even lag 25 reads X only up to sample 100, inside
    // the 150 silent ones, and the check applies at each of the 51 lags.
    if (75 + lag < 150) {
      // Asks for exactly 0: a variance that is only rounding residue would otherwise divide
      // another residue and could give a coefficient of any size.
      EXPECT_EQ(panel(5).y[k], 0.0) << "lag " << lag;
    }
  }
  // A constant Y window correlates with nothing at any lag.
  for (std::int32_t i = 0; i < 400; ++i) panel(1).y[i] = 7.5;
  ASSERT_TRUE(Correlation(ws(), 5, 0, 100, quiet_));
  for (std::ptrdiff_t k = 0; k <= 50; ++k) EXPECT_EQ(panel(5).y[k], 0.0) << k;
}

TEST_F(CorrelationTest, EscapeBeforeTheTransformLeavesTheSeries) {
  Densities(200, 0);
  panel(5).y[10] = -3.0;
  // With no polls allowed, the first one already answers stop. The mark in y[10] then shows that
  // this poll comes before the first write to the panel.
  ProgressRecorder progress(0);
  EXPECT_FALSE(Correlation(ws(), 5, 10, 110, progress));
  EXPECT_EQ(panel(5).y[10], -3.0);
  EXPECT_GE(progress.polls, 1);
}

class SpectrogramTest : public SpectrumTest {
 protected:
  // A cell firing about 8 times per second for `duration` seconds.
  void Recording(double duration) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> jitter(0.0, 0.1);
    std::vector<double> t;
    // The jitter stays below 0.1 s and the step is 0.125 s, so the spikes come out in ascending
    // order without sorting. The loop ends early enough for the final spike at `duration` to be
    // the last, and that spike fixes the length of the recording.
    for (double s = 0.05; s < duration - 0.2; s += 0.125) t.push_back(s + jitter(rng));
    t.push_back(duration);
    Load({t});
  }
  // A view of the panel's own matrix, not a copy: marks set through it before a run can be checked
  // through it afterwards.
  FloatMatrixView Matrix(int p = 1) { return panel(p).Spectrogram(); }
};

// Windows of 40 s start every 8 s, which gives (400 - 40) / 8 = 45 rows with starts from 0 to 352
// s. Row 45 is the first one beyond them, so its mark of 3 must stay.
TEST_F(SpectrogramTest, FourHundredSecondsInFortySecondWindowsGiveFortyFiveRows) {
  ws().params.spectrum_width = 1.0;  // 200 frequencies
  Recording(400.0);
  FloatMatrixView m = Matrix();
  m.set(45, 0, 3.0f);
  ProgressRecorder progress;
  EXPECT_TRUE(SdfSpectrogram(ws(), 1, progress));
  EXPECT_TRUE(ws().calculation_succeeded);
  EXPECT_EQ(panel(1).graph_type, gt::kSdfSpectrogram);
  EXPECT_EQ(panel(1).plot_type, pt::kSpectrogram);
  EXPECT_EQ(panel(1).fourier_mode, fourier_mode::kAmplitude);
  for (int i = 0; i < 45; ++i) EXPECT_GT(m.get(i, 0), 0.0f) << i;
  EXPECT_EQ(m.get(45, 0), 3.0f);
  ASSERT_EQ(progress.texts.size(), 45u);
  EXPECT_EQ(progress.texts[0], SpectrogramProgressText(0.0));
  EXPECT_EQ(progress.texts[0].substr(0, 5), "WTim\t");
  // One poll for each of the 200 frequencies of each row, against one progress text for each row.
  EXPECT_EQ(progress.polls, 45 * 200);
}

TEST_F(SpectrogramTest, EachRowIsTheSpectrumOfItsWindow) {
  ws().params.spectrum_width = 1.0;
  Recording(400.0);
  // Window 3 starts at 3 x 8 s and ends 40 s later.
  SpikeDensity(ws(), 2, 1);
  panel(6).fourier_mode = fourier_mode::kAmplitude;
  // At 0.025 s per sample, 24 s is sample 960 and 64 s is sample 2560. Panel 6 transforms panel 2,
  // as panel 5 does panel 1; this leaves panel 1 free for the spectrogram. The matrix holds
  // floats, so the reference is narrowed before it is compared.
  DensitySpectrum(ws(), 6, 960, 2560, quiet_);
  SdfSpectrogram(ws(), 1, quiet_);
  FloatMatrixView m = Matrix();
  for (int k = 0; k < 200; ++k)
    EXPECT_FLOAT_EQ(m.get(3, k), static_cast<float>(panel(6).y[k])) << k;
}

// A recording and settings that exceed one limit each. 20 Hz at steps of 0.005 Hz are 4000
// frequencies; windows of 10 s start every 2 s, so 600 s give (600 - 10) / 2 = 295 of them.
struct RefusedCase {
  double duration, spectrogram_window, spectrum_width;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
  test_support::PrintFields(os, "duration", c.duration, "spectrogram_window", c.spectrogram_window,
                            "spectrum_width", c.spectrum_width);
}

class SpectrogramLimitTest : public SpectrogramTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SpectrogramLimitTest, TooManyWindowsOrFrequenciesAreRefused) {
  const RefusedCase& c = GetParam();
  ws().params.spectrogram_window = c.spectrogram_window;
  ws().params.spectrum_width = c.spectrum_width;
  Recording(c.duration);
  Matrix().set(0, 0, 3.0f);
  SdfSpectrogram(ws(), 1, quiet_);
  // The refusal shows in calculation_succeeded and not as an exception, and the mark in the matrix
  // proves that nothing was written first.
  EXPECT_FALSE(ws().calculation_succeeded);
  EXPECT_EQ(Matrix().get(0, 0), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, SpectrogramLimitTest,
                         ::testing::Values(RefusedCase{400.0, 40.0, 20.0},    // 4000 frequencies
                                           RefusedCase{600.0, 10.0, 3.5}));  // 295 windows

TEST_F(SpectrogramTest, StoppingKeepsTheRowsComputedSoFar) {
  ws().params.spectrum_width = 1.0;
  Recording(400.0);
  // At 200 polls a row, 405 polls complete rows 0 and 1 and the bins 0 to 4 of row 2. Poll 406
  // stops the work before bin 5, and all that the test reads beyond it is zero.
  ProgressRecorder progress(200 * 2 + 5);
  EXPECT_FALSE(SdfSpectrogram(ws(), 1, progress));
  FloatMatrixView m = Matrix();
  EXPECT_GT(m.get(1, 199), 0.0f);
  EXPECT_GT(m.get(2, 4), 0.0f);
  EXPECT_EQ(m.get(2, 5), 0.0f);
  EXPECT_EQ(m.get(44, 0), 0.0f);
}

}  // namespace
}  // namespace qv
