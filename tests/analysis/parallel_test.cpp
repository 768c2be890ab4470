// tests/analysis/parallel_test.cpp - work split over threads, and results that do not depend on it.
#include "analysis/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "analysis/spectra.h"
#include "interval_fixture.h"
#include "model/limits.h"

namespace qv {
namespace {

// Restores the number of threads a test changed.
class ThreadsTest : public ::testing::Test {
 protected:
  // The thread count outlives a test, so it is put back here. The destructor also runs after a
  // failed assertion has left the test body early.
  ~ThreadsTest() override { SetComputeThreads(saved_); }
  // Read while the fixture is constructed, before the test body can change the count.
  int saved_ = ComputeThreads();
};

TEST_F(ThreadsTest, EveryItemRunsExactlyOnce) {
  // 1001 items divide evenly by neither 3 nor 8, so a split that drops or repeats the remainder
  // shows up.
  for (const int threads : {1, 3, 8}) {
    SetComputeThreads(threads);
    // Atomic counters keep the count right even if two threads were to run the same item.
    std::vector<std::atomic<int>> runs(1001);
    ParallelFor(1001, [&](std::int64_t i) { runs[static_cast<std::size_t>(i)]++; });
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << threads << " " << i;
  }
  // With a count of 0 the body must not be called at all.
  ParallelFor(0, [](std::int64_t) { FAIL() << "no item to run"; });
}

TEST_F(ThreadsTest, AnItemsExceptionReachesTheCaller) {
  SetComputeThreads(4);
  try {
    // An exception that leaves a thread's own function ends the program, so ParallelFor has to
    // carry it over to the calling thread with its type and text intact.
    ParallelFor(200, [&](std::int64_t i) {
      if (i == 37) throw std::runtime_error("item 37");
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "item 37");
  }
}

class ParallelSpectrogramTest : public testing::IntervalTest {
 protected:
  ~ParallelSpectrogramTest() override { SetComputeThreads(saved_); }
  // Copies the matrix out of panel 1 row by row, because the next spectrogram is written to the
  // same place.
  std::vector<float> Matrix() {
    std::vector<float> cells(static_cast<std::size_t>(kSpectrogramRows) * kSpectrogramColumns);
    const FloatMatrixView m = panel(1).Spectrogram();
    for (int i = 0; i < kSpectrogramRows; ++i)
      for (int k = 0; k < kSpectrogramColumns; ++k)
        cells[static_cast<std::size_t>(i) * kSpectrogramColumns + static_cast<std::size_t>(k)] =
            m.get(i, k);
    return cells;
  }
  int saved_ = ComputeThreads();
};

// The rows are computed on several threads; the matrix is the same to the bit.
TEST_F(ParallelSpectrogramTest, AllCoresGiveTheMatrixOfOneCore) {
  std::mt19937_64 rng(12);
  std::exponential_distribution<double> gap(9.0);
  std::vector<double> t;
  // The added 0.002 s is the shortest gap between spikes; the mean gap is about 0.113 s, giving
  // some ten thousand spikes.
  for (double s = 0.02; s < 1200.0; s += gap(rng) + 0.002) t.push_back(s);
  // A last spike at exactly 1200 s fixes the length of the recording, on which the number of
  // windows depends.
  t.push_back(1200.0);
  Load({t});
  ws().params.spectrogram_window = 30.0;  // floor((1200 - 30) / 6) = 195 windows
  ws().options.hanning_window = true;
  NoProgress quiet;
  SetComputeThreads(1);
  ASSERT_TRUE(SdfSpectrogram(ws(), 1, quiet));
  ASSERT_TRUE(ws().calculation_succeeded);
  const std::vector<float> one = Matrix();
  SetComputeThreads(6);
  ASSERT_TRUE(SdfSpectrogram(ws(), 1, quiet));
  const std::vector<float> many = Matrix();
  // Row 194 is the last of the 195 windows. A positive value there shows that the matrix was
  // filled to its end, so the comparison is not one of empty cells.
  EXPECT_GT(one[static_cast<std::size_t>(194) * kSpectrogramColumns + 10], 0.0f);
  // Comparing bytes is stricter than comparing values: 0.0 and -0.0 would count as different.
  EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(float)), 0);
}

// The chirp of a long window is made on all cores; the spectrum is that of one.
TEST_F(ParallelSpectrogramTest, DensitySpectrumOfAllCoresIsThatOfOne) {
  std::mt19937_64 rng(13);
  std::normal_distribution<double> noise(10.0, 3.0);
  // The density is written straight into panel 1, with no spikes behind it, and the spectrum goes
  // to panel 5.
  for (std::int32_t i = 0; i < 60000; ++i) panel(1).y[i] = noise(rng);
  panel(1).y_count = 60000;
  panel(5).fourier_mode = 1;
  NoProgress quiet;
  SetComputeThreads(1);
  ASSERT_TRUE(DensitySpectrum(ws(), 5, 100, 59000, quiet));
  // Copied before the second run overwrites panel 5.
  const std::vector<double> one = Y(5);
  SetComputeThreads(6);
  ASSERT_TRUE(DensitySpectrum(ws(), 5, 100, 59000, quiet));
  const std::vector<double> many = Y(5);
  ASSERT_EQ(one.size(), 700u);
  EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0);
}

}  // namespace
}  // namespace qv
