// tests/model/parameter_table_test.cpp - parameter IDs, defaults, limits, groups and list rows.
#include "model/parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "model/errors.h"

namespace qv {
namespace {

// The defaults exist twice, in the table and as initial values of Parameters, so a change to one
// has to be made in the other as well. IDs and codes must be unique.
TEST(ParameterTable, DefaultsAgreeWithTheParameterRecord) {
  const Parameters defaults;
  std::set<int> ids;
  std::set<std::string_view> codes;
  for (const ParameterInfo& info : ParameterTable()) {
    EXPECT_TRUE(ids.insert(info.id).second) << info.code;
    EXPECT_TRUE(codes.insert(info.code).second) << info.code;
    EXPECT_EQ(ParameterValue(defaults, info.id), info.default_value) << info.code;
    EXPECT_LE(info.min, info.max) << info.code;
    // Comparing addresses shows that the lookup returns the table's own row and not an equal one
    // elsewhere, and that no earlier row answers to the same ID.
    EXPECT_EQ(FindParameter(info.id), &info);
  }
  // Adding or removing a parameter changes this count on purpose; IDs that share a row with
  // another are not counted.
  EXPECT_EQ(ids.size(), 34u);
}

TEST(ParameterTable, LimitsTypesAndTexts) {
  struct Case {
    int id;
    const char* code;
    ParameterType type;
    double min, max;
  };
  const Case cases[] = {
      {1, "IOrd", ParameterType::kUint8, 1, 250},
      {2, "IHMn", ParameterType::kReal, -50, 50},
      {5, "IHDt", ParameterType::kReal, 0.00001, 10},
      {10, "ISmp", ParameterType::kInt32, 20, 1000},
      {14, "BPos", ParameterType::kInt32, 0, 250},
      {28, "YTau", ParameterType::kUint8, 1, 250},
      {23, "SHMn", ParameterType::kReal, -500, 500},
      {33, "WdSp", ParameterType::kReal, 10, 1000},
      {42, "PSDt", ParameterType::kReal, 0.0001, 0.1},
      {46, "NmEv", ParameterType::kUint8, 5, 25},
      {51, "PkNL", ParameterType::kUint8, 3, 50},
  };
  for (const Case& c : cases) {
    const ParameterInfo* info = FindParameter(c.id);
    ASSERT_NE(info, nullptr) << c.id;
    EXPECT_EQ(info->code, c.code);
    EXPECT_EQ(info->type(), c.type) << c.code;
    EXPECT_EQ(info->min, c.min) << c.code;
    EXPECT_EQ(info->max, c.max) << c.code;
  }
  EXPECT_EQ(FindParameter(21)->description, "SDWd: Window width for spike density function [s]");
  EXPECT_EQ(FindParameter(42)->description, "PSDt: Sampling resolition of the PSTH [s]");
  // PkNL has limits and a type but no description, so an empty description does not mean that the
  // ID is unknown.
  EXPECT_TRUE(FindParameter(51)->description.empty());
}

// Shared IDs resolve to one and the same row: 32 to 12, and 47 to 50 to the rows of 2 to 5. Gaps
// between the groups and numbers outside them give null, which callers must check before using the
// result.
TEST(ParameterTable, SharedRowsAndEmptyRows) {
  EXPECT_EQ(FindParameter(32), FindParameter(12));
  for (int id = 2; id <= 5; ++id) EXPECT_EQ(FindParameter(id + 45), FindParameter(id)) << id;
  for (int id : {0, -1, 16, 20, 34, 35, 40, 52, 55, 56})
    EXPECT_EQ(FindParameter(id), nullptr) << id;
}

// The order of the stored IDs matters as well as their content, so the first, the last and two
// positions between are pinned to their keys. NmEv and PkNL have an empty key and must stay out of
// the list.
TEST(ParameterTable, StoredParametersAreTheSettingsFileLines) {
  const auto& ids = StoredParameterIds();
  EXPECT_EQ(FindParameter(ids.front())->settings_key, "ISIord:");
  EXPECT_EQ(FindParameter(ids[11])->settings_key, "CMaplevel:");
  EXPECT_EQ(FindParameter(ids[26])->settings_key, "WidthSpec:");
  EXPECT_EQ(FindParameter(ids.back())->settings_key, "CoefNonl:");
  std::set<std::string_view> keys;
  for (int id : ids) EXPECT_TRUE(keys.insert(FindParameter(id)->settings_key).second) << id;
  EXPECT_EQ(keys.count(""), 0u);
  EXPECT_TRUE(FindParameter(46)->settings_key.empty());
  EXPECT_TRUE(FindParameter(51)->settings_key.empty());
}

// Writing by ID reaches the field behind a shared number, so 48 sets the ISI width and 32 is read
// back through 12. It couples nothing: the steps and typed entry of the rules do that.
TEST(ParameterTable, ValuesByIdReachTheFields) {
  Parameters p;
  EXPECT_TRUE(SetParameterValue(p, 48, 0.3));
  EXPECT_EQ(p.isi_histogram_width, 0.3);
  EXPECT_TRUE(SetParameterValue(p, 32, 55));
  EXPECT_EQ(ParameterValue(p, 12), 55);
  EXPECT_TRUE(SetParameterValue(p, 15, 7));
  EXPECT_EQ(p.burst_end, 7);
  EXPECT_TRUE(SetParameterValue(p, 51, 30));
  EXPECT_EQ(p.removed_peak_count, 30);
  // Values an integer field cannot hold are refused, never wrapped or cut.
  EXPECT_FALSE(SetParameterValue(p, 1, 256));
  EXPECT_FALSE(SetParameterValue(p, 1, -1));
  EXPECT_FALSE(SetParameterValue(p, 1, 2.5));
  EXPECT_FALSE(SetParameterValue(p, 3, std::nan("")));
  EXPECT_FALSE(SetParameterValue(p, 34, 1));
  // Still the default after three refused writes to ID 1. The two directions differ for an unknown
  // ID: the setter returns false, the getter throws.
  EXPECT_EQ(p.interval_order, 1);
  EXPECT_THROW(ParameterValue(p, 34), CapacityError);
}

// The cases sit on both sides of the points where the group changes, such as 18 and 19 or 27 and
// 28. An ID is the group's offset plus the row, so row 8 at offset 40 is 48. Row 16 gives 0 and
// not 16, because a list has 15 rows.
TEST(ParameterTable, GroupsOfGraphTypes) {
  const std::pair<int, int> cases[] = {
      {0, 0},   {1, 0},   {18, 0},  {19, 20}, {24, 20}, {25, 0},  {27, 0},  {28, 20},
      {30, 20}, {47, 20}, {49, 20}, {50, 0},  {61, 0},  {62, 20}, {63, 20}, {64, 0},
      {65, 20}, {66, 20}, {67, 0},  {69, 0},  {70, 40}, {76, 40},
  };
  for (auto [g, offset] : cases) EXPECT_EQ(ParameterGroupOf(g).offset, offset) << g;
  EXPECT_EQ(ParameterGroupOf(46).group, ParameterGroupId::kSdf);
  EXPECT_EQ(ParameterIdOfRow(75, 8), 48);
  EXPECT_EQ(ParameterIdOfRow(30, 12), 32);
  EXPECT_EQ(ParameterIdOfRow(1, 16), 0);
}

TEST(ParameterTable, ListRowsOfEachGroup) {
  Parameters p;
  // Differs from the default, so the last row proves that the values come from the record passed
  // in.
  p.burst_end = 12;
  const auto isi = ParameterListRows(p, 1);
  const char* isi_codes[] = {"IOrd", "IHMn", "IHWd", "IHBi", "IHDt", "CHMn", "CHWd", "CHBi",
                             "CHDt", "ISmp", "ITau", "CMLv", "EDim", "BPos", "BEnd"};
  for (int r = 0; r < 15; ++r) {
    EXPECT_EQ(isi[r].code, isi_codes[r]) << r;
    EXPECT_EQ(isi[r].id, r + 1);
  }
  EXPECT_EQ(isi[0].value, "1");
  EXPECT_EQ(isi[1].value, "0");
  EXPECT_EQ(isi[2].value, ".10000");
  EXPECT_EQ(isi[11].value, "100.00");
  EXPECT_EQ(isi[14].value, "12");

  const auto sdf = ParameterListRows(p, 30);
  EXPECT_EQ(sdf[0].code, "SDWd");
  // Array indexes start at 0 and rows at 1, so index 3 is row 4 and index 11 is row 12, which
  // carries the density group's own ID 32 for the shared level.
  EXPECT_EQ(sdf[3].value, "50.000");
  EXPECT_EQ(sdf[11].code, "CMLv");
  EXPECT_EQ(sdf[11].id, 32);
  EXPECT_EQ(sdf[12].code, "WdSp");
  for (int r : {13, 14}) EXPECT_TRUE(sdf[r].code.empty() && sdf[r].value.empty() && sdf[r].id == 0);

  const auto ps = ParameterListRows(p, 70);
  const char* ps_codes[] = {"PSWd", "PSDt", "LTau", "LThr", "CoNl", "NmEv",
                            "IHMn", "IHWd", "IHBi", "IHDt", "PkNL"};
  for (int r = 0; r < 11; ++r) EXPECT_EQ(ps[r].code, ps_codes[r]) << r;
  // 0.0005 is shown as .500 with the mark ^m, that is, in thousandths.
  EXPECT_EQ(ps[1].value, ".500^m");
  EXPECT_EQ(ps[7].id, 48);
  EXPECT_EQ(ps[7].value, ".10000");
  for (int r = 11; r < 15; ++r) EXPECT_TRUE(ps[r].code.empty() && ps[r].id == 0) << r;
}

}  // namespace
}  // namespace qv
