// render/return_map_3d.h - the 3D return map on its rotatable oblique frame.
#ifndef QUORVEX_RENDER_RETURN_MAP_3D_H
#define QUORVEX_RENDER_RETURN_MAP_3D_H

#include <array>

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Oblique projection of the floor of the frame at rotation step j (30
// degrees each): 1 - cos(30 j) and -sin(30 j) / 2.
// clang-format off
inline constexpr std::array<double, 12> kProjectionA = {
    0, 0.1339745962156, 0.5, 1, 1.5, 1.866025403784,
    2, 1.866025403784, 1.5, 1, 0.5, 0.1339745962156};
inline constexpr std::array<double, 12> kProjectionB = {
    0, -0.25, -0.4330127018922, -0.5, -0.4330127018922, -0.25,
    0, 0.25, 0.4330127018922, 0.5, 0.4330127018922, 0.25};
// clang-format on

// The triples (Y[i], Y[i + tau], Y[i + 2 tau]) in a frame with a 10-pixel
// margin and no axes. A map whose value range is empty has no scale and
// shows the frame alone.
void LayOut3DReturnMap(Workspace& ws, int p);
void Draw3DReturnMap(const Workspace& ws, int p, int tau, Canvas& canvas);

// The ">" and "<" buttons: one step counterclockwise or clockwise, wrapping
// at twelve steps.
void RotateReturnMapRight(Panel& panel);
void RotateReturnMapLeft(Panel& panel);

}  // namespace qv

#endif  // QUORVEX_RENDER_RETURN_MAP_3D_H
