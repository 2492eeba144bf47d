// gaussmesh's parts: one element's share and the vertex numbering.
#include <gtest/gtest.h>

#include <rezirevi/extended.h>
#include <rezirevi/vertices.h>
#include "element_contribution.h"
#include "mesh_run.h"

using namespace rezirevi;
using namespace gaussmesh;

namespace {

// The eight vertices of one unit element: the unit cube, numbered as a mesh
// run numbers them.
class UnitElement : public ::testing::Test {
 protected:
  void SetUp() override {
    Alpha = 3.5;
    ElementsPerSide = 1;
    ASSERT_TRUE(ResizeVertices(8));
    for (int c = 0; c < 8; ++c) Vertices[c] = MakeVector(c & 1, (c >> 1) & 1, (c >> 2) & 1);
  }
  void TearDown() override { ReleaseVertices(); }

  double Share(Vector3 offset) {
    ElementVertices e;
    for (int c = 0; c < 8; ++c) e.v[c] = c;
    double sum = 0;
    ElementContribution(e, AddVectors({0.5, 0.5, 0.5}, offset), sum);
    return sum;
  }
};

TEST_F(UnitElement, SharesAtTheOffsetsOfTheMesh) {
  struct {
    Vector3 offset;
    double share;
  } const cases[] = {
      {{0, 0, 0}, 0.033508967393617084},  {{1, 0, 0}, 0.02417411600452608},
      {{1, 1, 1}, 0.01258142160012409},   {{2, 0, 0}, 0.009076517986680322},
      {{9, 9, 9}, 1.162046157027034e-36},
  };
  for (const auto& c : cases) {
    const double share = Share(c.offset);
    EXPECT_NEAR(share, c.share, c.share * 2e-16) << c.offset.x << c.offset.y << c.offset.z;
    // The share depends on p - m alone, and on its sign not at all.
    EXPECT_EQ(Share(ScaleVector(c.offset, -1)), share);
  }
}

TEST_F(UnitElement, AddsAndNeverOverwrites) {
  ElementVertices e;
  for (int c = 0; c < 8; ++c) e.v[c] = c;
  double sum = 0;
  ElementContribution(e, {0.5, 0.5, 0.5}, sum);
  const double once = sum;
  ElementContribution(e, {0.5, 0.5, 0.5}, sum);
  EXPECT_EQ(sum, RoundToDouble(ToExtended(once) + once));
  double start = 1;
  ElementContribution(e, {0.5, 0.5, 0.5}, start);
  EXPECT_EQ(start, RoundToDouble(ToExtended(1) + once));
}

TEST(VertexIndex, CornersOfTheBuiltInGrid) {
  ElementsPerSide = 19;
  EXPECT_EQ(VertexIndex(0, 0, 0), 0);
  EXPECT_EQ(VertexIndex(1, 0, 0), 1);
  EXPECT_EQ(VertexIndex(0, 1, 0), 20);
  EXPECT_EQ(VertexIndex(0, 0, 1), 400);
  EXPECT_EQ(VertexIndex(19, 19, 19), 7999);
}

}  // namespace
