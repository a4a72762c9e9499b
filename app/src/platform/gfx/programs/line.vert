#version 450
layout(std140, set = 0, binding = 0) uniform UniformBuffer {
    mat4 uWorldViewProjection;
    vec4 uColor;
    vec2 uWidth;
    float uDepthOffset;
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 vColor;

void main()
{
    vec4 clip = uWorldViewProjection * vec4(position, 1.0);
    clip.z += uDepthOffset / clip.w;
    gl_Position = clip;
    vColor = color * uColor;
}
