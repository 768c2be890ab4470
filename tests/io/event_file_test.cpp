// tests/io/event_file_test.cpp - the spike event statistics file.
#include "io/event_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/errors.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// Compares the text, path and file written for spike events with exact strings. The text is built
// from event times, event values and one flat jitter list, and the last test sends the same kind
// of data to disk. This helper reads the file in binary, so the CR LF line ends are compared as
// stored.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SpikeEventFile, TakesTheDataFileNameWithTheExtensionQves) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/rec.txt", "/data/rec.qves"},
      {"/data/rec.v2.ASC", "/data/rec.v2.qves"},
      {"/da.ta/rec", "/da.ta/rec.qves"},  // a dot in a folder is not the extension
      {"C:\\da.ta\\rec.asc", "C:\\da.ta\\rec.qves"},
  };
  for (const auto& [data, events] : cases) EXPECT_EQ(SpikeEventFilePath(data), events) << data;
}

// The jitter list runs trial by trial with one value per event: four values for two events make
// two lines, numbered from the first centre trial, 4. A jitter of 0.0 prints as two dashes, and
// 0.21602 is rounded to 0.2160.
TEST(SpikeEventFile, WritesEventsThenOneLinePerCentreTrial) {
  const std::vector<double> times = {0.091, 0.4905};
  const std::vector<double> values = {45.0, 50.0};
  const std::vector<double> jitter = {0.21602, 0.0, 0.0, 1.5};
  EXPECT_EQ(SpikeEventFileText(times, values, 4, jitter),
            "EvTim         0.0910    0.4905\r\n"
            "EvPSDF       45.0000   50.0000\r\n"
            "\r\n"
            "         4    0.2160        --\r\n"
            "         5        --    1.5000\r\n");
  // Without events there is no text at all, not even the blank line.
  EXPECT_EQ(SpikeEventFileText({}, {}, 4, {}), "");
}

// 12345.6789 takes all ten characters of its column, so a space is put before it and the line
// grows.
TEST(SpikeEventFile, ValuesThatFillTheirFieldStayApart) {
  const std::vector<double> times = {0.091, 0.4905};
  const std::vector<double> values = {12345.6789, 23456.7891};
  const std::vector<double> jitter = {0.5, 0.25};
  EXPECT_EQ(SpikeEventFileText(times, values, 4, jitter),
            "EvTim         0.0910    0.4905\r\n"
            "EvPSDF     12345.6789 23456.7891\r\n"
            "\r\n"
            "         4    0.5000    0.2500\r\n");
}

TEST(SpikeEventFile, ReplacesAnOldFileAndNeverWritesANonNumber) {
  test_support::TempFolder folder;
  const std::string path = folder.File("rec.qves");
  // The unnamed stream closes at the end of this statement, so the old text is on disk before the
  // write is tried.
  std::ofstream(path) << "old";
  const std::vector<double> times = {0.5}, values = {10.0};
  const std::vector<double> bad = {std::nan("")};
  // The refusal must leave the old file whole.
  EXPECT_THROW(WriteSpikeEventFile(path, times, values, 4, bad), ComputationError);
  EXPECT_EQ(Contents(path), "old");

  WriteSpikeEventFile(path, times, values, 4, std::vector<double>{2.0});
  EXPECT_EQ(Contents(path),
            "EvTim         0.5000\r\nEvPSDF       10.0000\r\n\r\n         4    2.0000\r\n");
  // The temporary file is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace qv
