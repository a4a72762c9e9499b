#version 450
layout(std140, set = 0, binding = 46) uniform UniformBuffer {
    mat4 uMatrix;
    vec4 uColor;
};
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = uColor;
}
