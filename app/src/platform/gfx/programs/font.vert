#version 450
layout(std140, set = 0, binding = 0) uniform UniformBuffer {
    mat4 uWorldViewProjection;
    vec4 uColor;
};
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texcoord;
layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vTexcoord;

void main()
{
    gl_Position = uWorldViewProjection * vec4(position, 0.0, 1.0);
    vColor = color * uColor;
    vTexcoord = texcoord;
}
