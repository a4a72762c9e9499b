#version 450
// The sprite quad: the 16 floats of uWorldViewProjection carry a point as
// x*f[0..3] + y*f[4..7] + z*f[8..11] + f[12..15]: a column-major mat4 times p.
layout(std140, set = 0, binding = 0) uniform UniformBuffer {
    mat4 uWorldViewProjection;
    vec4 uTexCrop;
    vec4 uColor;
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texcoord;
layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vTexcoord;

void main()
{
    gl_Position = uWorldViewProjection * vec4(position, 1.0);
    vColor = uColor;
    vTexcoord = texcoord * uTexCrop.xy + uTexCrop.zw;
}
