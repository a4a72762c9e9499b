#pragma once

// Images of the pixel tests: RGBA8 pixels as 32-bit words (R in the low
// byte), expected images drawn from the drawing rules, and the comparison,
// which leaves the actual and a difference image behind when it fails.
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pel::gfx::vulkantest {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(uint32_t w, uint32_t h, uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    uint32_t& At(uint32_t x, uint32_t y) { return pixels[std::size_t(y) * width + x]; }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
    // Pixels whose centre passes `inside` get `colour`.
    Image& Fill(uint32_t colour, const std::function<bool(double, double)>& inside)
    {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (inside(x + 0.5, y + 0.5)) At(x, y) = colour;
        return *this;
    }
    Image& Rect(uint32_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        return Fill(colour, [&](double x, double y) { return x > x0 && x < x1 && y > y0 && y < y1; });
    }
    Image FlippedVertically() const
    {
        Image out(width, height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) out.At(x, y) = At(x, height - 1 - y);
        return out;
    }
};

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// Where failed comparisons leave their images: PEL_TEST_OUTPUT_DIR, else
// "pixel-failures" in the test's working folder.
inline std::filesystem::path FailureFolder()
{
    const char* dir = std::getenv("PEL_TEST_OUTPUT_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "pixel-failures";
}

inline void WritePng(const std::filesystem::path& path, const Image& image)
{
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        for (int c = 0; c < 4; ++c) bytes[i * 4 + c] = uint8_t(image.pixels[i] >> (8 * c));
    lodepng::encode(path.string(), bytes, image.width, image.height);
}

// Every channel of every pixel within `tolerance`; `skip` leaves pixels
// out of the comparison. On failure the actual image and a difference
// image (white where a pixel differs) are written under `name`.
inline ::testing::AssertionResult SameImage(const Image& actual, const Image& expected, int tolerance,
                                            const std::string& name,
                                            const std::function<bool(uint32_t, uint32_t)>& skip = nullptr)
{
    if (actual.width != expected.width || actual.height != expected.height ||
        actual.pixels.size() != expected.pixels.size())
        return ::testing::AssertionFailure() << name << ": the image is " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    Image diff(actual.width, actual.height, Rgba(0, 0, 0, 255));
    std::size_t wrong = 0;
    std::string first;
    for (uint32_t y = 0; y < actual.height; ++y) {
        for (uint32_t x = 0; x < actual.width; ++x) {
            if (skip && skip(x, y)) continue;
            const uint32_t a = actual.At(x, y), e = expected.At(x, y);
            bool off = false;
            for (int c = 0; c < 4; ++c) off |= std::abs(int((a >> (8 * c)) & 0xFF) - int((e >> (8 * c)) & 0xFF)) > tolerance;
            if (!off) continue;
            diff.At(x, y) = Rgba(255, 255, 255, 255);
            if (wrong++ == 0) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "first at (%u, %u): %08X, expected %08X", x, y, a, e);
                first = buf;
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    std::error_code ec;
    const std::filesystem::path dir = FailureFolder();
    std::filesystem::create_directories(dir, ec);
    WritePng(dir / (name + "-actual.png"), actual);
    WritePng(dir / (name + "-expected.png"), expected);
    WritePng(dir / (name + "-difference.png"), diff);
    return ::testing::AssertionFailure() << name << ": " << wrong << " pixels differ beyond " << tolerance << "; "
                                         << first << "; images in " << dir.string();
}

} // namespace pel::gfx::vulkantest
