#version 450
layout(std140, set = 0, binding = 0) uniform UniformBuffer {
    mat4 uMatrix;
    vec4 uColor;
};
layout(location = 0) in vec3 position;

void main()
{
    gl_Position = uMatrix * vec4(position, 1.0);
}
