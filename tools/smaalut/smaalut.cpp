#include "smaalut/smaalut.h"

#include <algorithm>
#include <cmath>

namespace smaalut {

const double kOrthoOffsets[kOrthoOffsetCount] = {0.0, -0.25, 0.25, -0.125, 0.125, -0.375, 0.375};
const double kDiagOffsets[kDiagOffsetCount][2] = {
    {0.0, 0.0}, {0.25, -0.25}, {-0.25, 0.25}, {0.125, -0.125}, {-0.125, 0.125}};

namespace {

// Lines of this many pixels and longer take the plain U-shape areas; shorter
// ones are rounded off towards the square root, which keeps small U shapes
// from blurring away.
constexpr double kSmoothDistance = 32.0;

struct Point {
    double x, y;
};

void AddSigned(Area& a, double signedArea)
{
    if (signedArea < 0.0) {
        a.below += -signedArea;
    } else {
        a.above += signedArea;
    }
}

// The area between the edge (y = 0) and the segment p1-p2 over the pixel
// [x, x + 1], the part below the edge in channel 0 and above in channel 1.
Area SegmentArea(Point p1, Point p2, int x)
{
    Area a;
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double x1 = x, x2 = x + 1.0;
    const bool inside = (x1 >= p1.x && x1 < p2.x) || (x2 > p1.x && x2 <= p2.x);
    if (!inside || dx <= 0.0) {
        return a;
    }
    const double y1 = p1.y + dy * (x1 - p1.x) / dx;
    const double y2 = p1.y + dy * (x2 - p1.x) / dx;
    const bool trapezoid = std::signbit(y1) == std::signbit(y2) || std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
    if (trapezoid) {
        AddSigned(a, (y1 + y2) / 2.0);
        return a;
    }
    // The segment crosses the edge inside the pixel: one triangle each side.
    const double cross = p1.x - p1.y * dx / dy;
    const double f = cross - x1;
    if (cross > p1.x) {
        AddSigned(a, y1 * f / 2.0);
    }
    if (cross < p2.x) {
        AddSigned(a, y2 * (1.0 - f) / 2.0);
    }
    return a;
}

Area Sum(Area a, Area b) { return {a.below + b.below, a.above + b.above}; }
Area Half(Area a) { return {a.below / 2.0, a.above / 2.0}; }

double SmoothOne(double d, double a)
{
    const double b = std::sqrt(a * 2.0) * 0.5;
    const double p = std::clamp(d / kSmoothDistance, 0.0, 1.0);
    return b + (a - b) * p;
}

Area Smooth(double d, Area a) { return {SmoothOne(d, a.below), SmoothOne(d, a.above)}; }

// 0 none, -1 below, +1 above.
int OrthoSide(int e)
{
    return e == 1 ? 1 : e == 3 ? -1 : 0;
}

// The part of the unit square at (x, y) on the upper-left side of the line
// through p1 and p2 (a half-plane clip of the square).
double CoverAbove(Point p1, Point p2, double x, double y)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    auto side = [&](Point q) { return dx * (q.y - p1.y) - dy * (q.x - p1.x); }; // > 0: above
    const Point square[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    Point poly[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const Point a = square[i], b = square[(i + 1) % 4];
        const double sa = side(a), sb = side(b);
        if (sa >= 0.0) {
            poly[n++] = a;
        }
        if ((sa >= 0.0) != (sb >= 0.0)) {
            const double t = sa / (sa - sb);
            poly[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point a = poly[i], b = poly[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

// The stair's pixel i: the lower one is [i, i+1]^2, the upper one the pixel
// above it; the corners are (i, i) (lower) and (i, i + 1) (upper).
Area DiagLine(Point p1, Point p2, int i)
{
    const double x = i;
    return {CoverAbove(p1, p2, x, x), 1.0 - CoverAbove(p1, p2, x, x + 1.0)};
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

} // namespace

Area OrthoArea(int e1, int e2, int left, int right, double offset)
{
    const bool known1 = e1 == 0 || e1 == 1 || e1 == 3 || e1 == 4;
    const bool known2 = e2 == 0 || e2 == 1 || e2 == 3 || e2 == 4;
    if (!known1 || !known2 || left < 0 || right < 0) {
        return {};
    }
    const double d = left + right + 1;
    const double up = 0.5 + offset, down = -0.5 + offset;
    const int s1 = OrthoSide(e1), s2 = OrthoSide(e2);
    const double h1 = s1 > 0 ? up : down, h2 = s2 > 0 ? up : down;
    const Point start{0.0, h1}, middle{d / 2.0, 0.0}, end{d, h2};
    if (s1 == 0 && s2 == 0) {
        return {};
    }
    if (s2 == 0) { // L shape from the left end to the middle
        return left <= right ? SegmentArea(start, middle, left) : Area{};
    }
    if (s1 == 0) {
        return left >= right ? SegmentArea(middle, end, left) : Area{};
    }
    if (s1 == s2) { // U shape
        return Smooth(d, Sum(SegmentArea(start, middle, left), SegmentArea(middle, end, left)));
    }
    // Z shape; off the centre the two-L reading is blended in.
    const Area straight = SegmentArea(start, end, left);
    if (offset == 0.0) {
        return straight;
    }
    return Half(Sum(straight, Sum(SegmentArea(start, middle, left), SegmentArea(middle, end, left))));
}

Area DiagArea(int e1, int e2, int left, int right, double offset1, double offset2)
{
    if (e1 < 0 || e1 > 3 || e2 < 0 || e2 > 3 || left < 0 || right < 0) {
        return {};
    }
    const double d = left + right + 1;
    // Each end's candidate heights above the lower corner line.
    auto ends = [](int e, double* h) {
        if (e == 1) {
            h[0] = 0.0;
            return 1;
        }
        if (e == 2) {
            h[0] = 1.0;
            return 1;
        }
        h[0] = 0.0;
        h[1] = 1.0;
        return 2;
    };
    double h1[2], h2[2];
    const int n1 = ends(e1, h1), n2 = ends(e2, h2);
    Area total;
    for (int a = 0; a < n1; ++a) {
        for (int b = 0; b < n2; ++b) {
            total = Sum(total, DiagLine({0.0, h1[a] + offset1}, {d, d + h2[b] + offset2}, left));
        }
    }
    const double count = n1 * n2;
    return {total.below / count, total.above / count};
}

int UnpackEdges(int packed)
{
    for (int bits = 0; bits < 16; ++bits) {
        const int value = (bits & 1) + 3 * ((bits >> 1) & 1) + 7 * ((bits >> 2) & 1) + 21 * ((bits >> 3) & 1);
        if (value == packed) {
            return bits;
        }
    }
    return -1;
}

namespace {
bool Bit(int bits, int i) { return ((bits >> i) & 1) != 0; }
} // namespace

int SearchDeltaLeft(int leftBits, int topBits)
{
    int d = 0;
    // The edge goes on under the nearest fetched pixel.
    if (Bit(topBits, 3)) {
        d = 1;
    }
    // And under the next one, with no crossing edge between them.
    if (d == 1 && Bit(topBits, 2) && !Bit(leftBits, 1) && !Bit(leftBits, 3)) {
        d = 2;
    }
    return d;
}

int SearchDeltaRight(int leftBits, int topBits)
{
    int d = 0;
    // Searching right the crossing edges sit one pixel further on.
    if (Bit(topBits, 3) && !Bit(leftBits, 1) && !Bit(leftBits, 3)) {
        d = 1;
    }
    if (d == 1 && Bit(topBits, 2) && !Bit(leftBits, 0) && !Bit(leftBits, 2)) {
        d = 2;
    }
    return d;
}

std::vector<uint8_t> BuildAreaTexture()
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kAreaPitch) * kAreaHeight, 0);
    auto put = [&](int x, int y, Area a) {
        const std::size_t at = static_cast<std::size_t>(y) * kAreaPitch + static_cast<std::size_t>(x) * 2;
        bytes[at] = ToByte(a.below);
        bytes[at + 1] = ToByte(a.above);
    };
    const int ortho = 5 * kOrthoDistance;
    for (int o = 0; o < kOrthoOffsetCount; ++o) {
        for (int e1 : {0, 1, 3, 4}) {
            for (int e2 : {0, 1, 3, 4}) {
                for (int l = 0; l < kOrthoDistance; ++l) {
                    for (int r = 0; r < kOrthoDistance; ++r) {
                        put(e1 * kOrthoDistance + l, o * ortho + e2 * kOrthoDistance + r,
                            OrthoArea(e1, e2, l, r, kOrthoOffsets[o]));
                    }
                }
            }
        }
    }
    const int diag = 4 * kDiagDistance;
    for (int o = 0; o < kDiagOffsetCount; ++o) {
        for (int e1 = 0; e1 < 4; ++e1) {
            for (int e2 = 0; e2 < 4; ++e2) {
                for (int l = 0; l < kDiagDistance; ++l) {
                    for (int r = 0; r < kDiagDistance; ++r) {
                        put(ortho + e1 * kDiagDistance + l, o * diag + e2 * kDiagDistance + r,
                            DiagArea(e1, e2, l, r, kDiagOffsets[o][0], kDiagOffsets[o][1]));
                    }
                }
            }
        }
    }
    return bytes;
}

std::vector<uint8_t> BuildSearchTexture()
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kSearchWidth) * kSearchHeight, 0);
    // Row y holds the packed top edges 32 - y (the rows below hold no edge
    // under the nearest pixel, so nothing); columns 0..32 the left search
    // by packed left edges, 33.. the right search.
    for (int y = 0; y < kSearchHeight; ++y) {
        const int top = UnpackEdges(32 - y);
        for (int x = 0; x < kSearchWidth; ++x) {
            const bool right = x >= 33;
            const int left = UnpackEdges(right ? x - 33 : x);
            if (top < 0 || left < 0) {
                continue;
            }
            const int d = right ? SearchDeltaRight(left, top) : SearchDeltaLeft(left, top);
            bytes[static_cast<std::size_t>(y) * kSearchWidth + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(d * 127);
        }
    }
    return bytes;
}

} // namespace smaalut
