// tests/model/float_matrix_test.cpp - writing a row of a map matrix in one piece.
#include <gtest/gtest.h>

#include <array>

#include "model/errors.h"
#include "model/workspace.h"

namespace qv {
namespace {

TEST(FloatMatrixView, SetRowWritesOnlyItsCellsAndRefusesCellsPastTheRow) {
  Workspace ws;
  FloatMatrixView map = ws.panel(2).ColourMap();
  for (int c = 0; c < 768; ++c) map.set(3, c, -1.0f);
  map.set(4, 0, -1.0f);
  const std::array<float, 5> cells = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  map.SetRow(3, 763, cells);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(map.get(3, 763 + k), cells[static_cast<std::size_t>(k)]);
  EXPECT_EQ(map.get(3, 762), -1.0f);
  EXPECT_EQ(map.get(4, 0), -1.0f);  // the next row starts right after column 767

  EXPECT_THROW(map.SetRow(3, 764, cells), CapacityError);
  EXPECT_EQ(map.get(3, 764), 2.0f);  // nothing written
  EXPECT_THROW(map.SetRow(768, 0, cells), CapacityError);
  EXPECT_THROW(map.SetRow(-1, 0, cells), CapacityError);
  map.SetRow(3, 0, std::span<const float>());  // no cells: nothing to check or write
}

}  // namespace
}  // namespace qv
