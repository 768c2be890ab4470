// tests/app/directory_scan_test.cpp - stepping through the data files of a folder.
#include "app/directory_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// The .QVF files of the folder in the order the file system lists them.
std::vector<std::string> ListedQvf(const TempFolder& f) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(f.path()))
    if (e.is_regular_file() && e.path().extension() == ".QVF")
      names.push_back(e.path().filename().string());
  return names;
}

TEST(DirectoryScan, StepsThroughTheFilesWithTheSameExtensionAndThenCloses) {
  TempFolder f;
  for (const char* n : {"rec1.QVF", "rec2.QVF", "rec3.DAT"}) std::ofstream(f.File(n)) << "x";
  std::filesystem::create_directory(f.File("old.QVF"));  // a folder is no data file
  const std::vector<std::string> order = ListedQvf(f);
  ASSERT_EQ(order.size(), 2u);

  DirectoryScan scan;
  ASSERT_TRUE(scan.Restart(f.File(order[0])));
  EXPECT_EQ(scan.Next(), order[1]);
  EXPECT_TRUE(scan.positioned());
  EXPECT_EQ(scan.Next(), std::nullopt);
  EXPECT_FALSE(scan.positioned());
  EXPECT_EQ(scan.Next(), std::nullopt);
}

TEST(DirectoryScan, NamesAndExtensionsMatchWithoutRegardToCase) {
  TempFolder f;
  std::ofstream(f.File("rec1.QVF")) << "x";
  std::ofstream(f.File("rec2.qvf")) << "x";
  DirectoryScan scan;
  ASSERT_TRUE(scan.Restart(f.File("REC1.qvf")));
  // rec2.qvf comes next when the file system lists it after rec1.QVF.
  const bool rec1_first =
      std::filesystem::directory_iterator(f.path())->path().filename() == "rec1.QVF";
  EXPECT_EQ(scan.Next(), rec1_first ? std::optional<std::string>("rec2.qvf") : std::nullopt);
  EXPECT_FALSE(scan.Restart(f.File("rec9.QVF")));
  EXPECT_FALSE(scan.positioned());
  EXPECT_EQ(scan.Next(), std::nullopt);
}

TEST(DirectoryScan, SameTextIgnoringCase) {
  EXPECT_TRUE(SameTextIgnoringCase("rec1.QVF", "REC1.qvf"));
  EXPECT_FALSE(SameTextIgnoringCase("rec1.QVF", "rec1.QV"));
}

}  // namespace
}  // namespace qv
