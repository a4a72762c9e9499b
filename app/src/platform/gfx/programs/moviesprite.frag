#version 450
// Three horizontal texels of a one-channel image are one pixel: blue,
// green, red from left to right.
layout(set = 0, binding = 60) uniform texture2D texture0;
layout(set = 0, binding = 76) uniform sampler sampler0;
layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vTexcoord;
layout(location = 0) out vec4 outColor;

// Loads outside the image read zero.
float Channel(ivec2 p, ivec2 size)
{
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) {
        return 0.0;
    }
    return texelFetch(sampler2D(texture0, sampler0), p, 0).r;
}

void main()
{
    ivec2 size = textureSize(sampler2D(texture0, sampler0), 0);
    int x = int(vTexcoord.x * float(uint(size.x)));
    int y = int(vTexcoord.y * float(uint(size.y)));
    x -= x - (x / 3) * 3;
    vec4 rgb = vec4(Channel(ivec2(x + 2, y), size), Channel(ivec2(x + 1, y), size), Channel(ivec2(x, y), size), 1.0);
    outColor = rgb * vColor;
}
