#version 450
// Widens each line to two triangles, uWidth (clip units per axis) across.
layout(lines) in;
layout(triangle_strip, max_vertices = 6) out;
layout(std140, set = 0, binding = 92) uniform UniformBuffer {
    mat4 uWorldViewProjection;
    vec4 uColor;
    vec2 uWidth;
    float uDepthOffset;
};
layout(location = 0) in vec4 vColorIn[];
layout(location = 0) out vec4 vColor;

void Emit(vec4 position, vec4 color)
{
    gl_Position = position;
    vColor = color;
    EmitVertex();
}

void main()
{
    vec4 pa = gl_in[0].gl_Position;
    vec4 pb = gl_in[1].gl_Position;
    vec2 d = normalize(pb.xy / pb.w - pa.xy / pa.w);
    vec4 offset = vec4(-d.y * uWidth.x, d.x * uWidth.y, 0.0, 0.0);
    vec4 offA = offset * pa.w;
    vec4 offB = offset * pb.w;
    Emit(pa + offA, vColorIn[0]);
    Emit(pb + offB, vColorIn[1]);
    Emit(pa - offA, vColorIn[0]);
    EndPrimitive();
    Emit(pa - offA, vColorIn[0]);
    Emit(pb + offB, vColorIn[1]);
    Emit(pb - offB, vColorIn[1]);
    EndPrimitive();
}
