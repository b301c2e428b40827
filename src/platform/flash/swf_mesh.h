#pragma once
// Shapes turned into triangles (twips): fills tessellated with GLU under the shape's fill
// rule, strokes as strips around the flattened edges.
#include <cstdint>
#include <vector>

#include "platform/flash/swf_types.h"

namespace gameswf {

struct MeshBatch {
  uint32_t style = 0;  // 1-based index into the fills or the lines
  bool line = false;
  std::vector<Point> triangles;  // three points each
};

struct ShapeMesh {
  std::vector<MeshBatch> batches;  // fills first, then strokes
};

// Curves are flattened to within tolerance twips; strokes are at least minWidth twips wide.
ShapeMesh BuildShapeMesh(const ShapeDef& shape, float tolerance, float minWidth);

// Points of one edge after the start point, flattened to tolerance.
void FlattenEdge(const Edge& e, float tolerance, std::vector<Point>& out);

}  // namespace gameswf
