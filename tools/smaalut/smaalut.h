#pragma once

#include <cstdint>
#include <vector>

// The two lookup textures of the morphological anti-aliasing passes.
//
// Area texture (two 8-bit channels): for an edge line of `left` + `right` + 1
// pixels whose ends have the crossing edges e1 and e2, the coverage of the
// pixel `left` pixels from the line's left end on each side of the edge.
// The left 80 columns hold the orthogonal lines (patterns 5 x 5 of 16 x 16
// distances, seven subpixel offsets stacked), the right 80 the diagonal ones
// (4 x 4 of 20 x 20, five offsets); the rest is zero.
//
// Search texture (one 8-bit channel): from the bilinear fetch of four edges
// on each axis, how far (0, 1 or 2 pixels, stored as 127 each) the search
// overshot the line's end.
namespace smaalut {

inline constexpr int kAreaWidth = 160;
inline constexpr int kAreaHeight = 560;
inline constexpr int kAreaPitch = kAreaWidth * 2;
inline constexpr int kOrthoDistance = 16;
inline constexpr int kDiagDistance = 20;
inline constexpr int kOrthoOffsetCount = 7;
inline constexpr int kDiagOffsetCount = 5;
inline constexpr int kSearchWidth = 64;
inline constexpr int kSearchHeight = 16;

extern const double kOrthoOffsets[kOrthoOffsetCount];
extern const double kDiagOffsets[kDiagOffsetCount][2];

// Coverage on the side below the edge (channel 0) and above it (channel 1).
struct Area {
    double below = 0.0;
    double above = 0.0;
};

// Orthogonal end codes: 0 no crossing edge, 1 crossing edge above, 3 below,
// 4 both (no side, as 0). Other codes give no area.
Area OrthoArea(int e1, int e2, int left, int right, double offset);
// Diagonal end codes (two bits): 1 the line ends on the stair's lower
// corner, 2 on its upper corner, 0 and 3 unknown (both ends blended).
// Channel 0 is the lower pixel's share above the line, 1 the upper pixel's
// share below it.
Area DiagArea(int e1, int e2, int left, int right, double offset1, double offset2);

// Edge bits 0..3 of a fetch packed as bit0 + 3 bit1 + 7 bit2 + 21 bit3
// (0..32); -1 for a value no four edges give.
int UnpackEdges(int packed);
int SearchDeltaLeft(int leftBits, int topBits);
int SearchDeltaRight(int leftBits, int topBits);

// Rows of kAreaPitch bytes, (channel 0, channel 1) per pixel.
std::vector<uint8_t> BuildAreaTexture();
// Rows of kSearchWidth bytes.
std::vector<uint8_t> BuildSearchTexture();

} // namespace smaalut
