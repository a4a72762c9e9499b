#pragma once

namespace pel {

// The colour filter matrices, indexed by filter type. Each is 4 x 4, row by
// row: rows 0..2 are the input red, green and blue, columns 0..2 the output
// channels, row 3 the offsets added to the output. Column 3 is 0 except in
// the identity's [3][3]. Constant data, so it holds before the first frame.
// Types 9..11 are computed by the pass from its parameters; their rows here
// are what the default parameters give (11 with offsets of -1).
inline constexpr float ColorFilterMatrixTable[14][16] = {
    // 0: unchanged
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    // 1: grey (luma weights)
    {0.213f, 0.213f, 0.213f, 0, 0.715f, 0.715f, 0.715f, 0, 0.072f, 0.072f, 0.072f, 0, 0, 0, 0, 0},
    // 2: sepia
    {0.393f, 0.349f, 0.272f, 0, 0.769f, 0.686f, 0.534f, 0, 0.189f, 0.168f, 0.131f, 0, 0, 0, 0, 0},
    // 3
    {0.276f, 0.276f, 0.276f, 0, 0.93f, 0.93f, 0.93f, 0, 0.094f, 0.094f, 0.094f, 0, -37.1f / 255.0f,
     -37.1f / 255.0f, -37.1f / 255.0f, 0},
    // 4
    {1.438f, -0.122f, -0.016f, 0, -0.062f, 1.378f, -0.016f, 0, -0.062f, -0.122f, 1.483f, 0, 0, 0, 0, 0},
    // 5
    {0.6f, -0.038f, 0.241f, 0, 0.346f, 0.861f, -0.074f, 0, -0.271f, 0.151f, 0.45f, 0, 47.432f / 255.0f,
     -36.968f / 255.0f, -7.562f / 255.0f, 0},
    // 6
    {0.628f, 0.026f, 0.047f, 0, 0.32f, 0.644f, -0.085f, 0, -0.04f, 0.032f, 0.524f, 0, 9.65f / 255.0f,
     7.462f / 255.0f, 5.159f / 255.0f, 0},
    // 7
    {1.126f, -0.164f, -0.168f, 0, -0.397f, 1.083f, -0.56f, 0, -0.038f, -0.055f, 1.601f, 0, 63.73f / 255.0f,
     24.732f / 255.0f, 35.63f / 255.0f, 0},
    // 8
    {1.912f, -0.309f, -0.231f, 0, -0.854f, 1.766f, -0.75f, 0, -0.091f, -0.106f, 1.848f, 0, 11.793f / 255.0f,
     -70.352f / 255.0f, 30.951f / 255.0f, 0},
    // 9: brightness
    {1.7f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, 0},
    // 10: emboss
    {-1.8f, -0.9f, 0, 0, -0.9f, 0, 0.9f, 0, 0, 0.9f, 1.8f, 0, 0, 0, 0, 0},
    // 11: contrast
    {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, -1, -1, -1, 0},
    // 12
    {2, -0.5f, -0.4f, 0, -0.4f, 2, -0.5f, 0, 0.5f, -0.4f, 3, 0, 0, 0, 0, 0},
    // 13: the grey weights times 255, less 128: a hard black and white cut
    {54.315f, 54.315f, 54.315f, 0, 182.325f, 182.325f, 182.325f, 0, 18.36f, 18.36f, 18.36f, 0, -128, -128, -128,
     0},
};

} // namespace pel
