#version 450
layout(set = 0, binding = 60) uniform texture2D texture0;
layout(set = 0, binding = 76) uniform sampler sampler0;
layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vTexcoord;
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = texture(sampler2D(texture0, sampler0), vTexcoord) * vColor;
}
