/*
 * Holds the GLSL text for four vertex and fragment pairs: lit scene, shadow depth, particles and
 * interface. Each vertex stage feeds its fragment stage through outputs matched by name, so a
 * renamed v_ variable has to change in both strings. The shadow pair renders depth that the scene
 * fragment stage later compares against, which works only if both receive the same
 * u_lightViewProjection. Scene and particle colours are computed in linear light and encoded on
 * request, while interface colours are already sRGB and are decoded on request.
 */
#include "platform/graphics/gl/detail/shader_sources.h"

namespace hr::gfx::shaders {

// Per-vertex mesh data in 0..2, per-instance data in 3..8 (see InstanceData).
const char* const sceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_world0;
layout(location = 4) in vec4 i_world1;
layout(location = 5) in vec4 i_world2;
layout(location = 6) in vec4 i_world3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_params;

uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_emissive;
out vec4 v_lightSpace;

void main()
{
    mat4 world = mat4(i_world0, i_world1, i_world2, i_world3);
    vec4 wp = world * vec4(a_position, 1.0);
    // The inverse transpose keeps normals right under non-uniform scale (squashed furniture).
    vec3 n = normalize(transpose(inverse(mat3(world))) * a_normal);
    v_world = wp.xyz;
    v_normal = n;
    v_uv = a_uv;
    v_color = i_color;
    v_emissive = i_params.x;
    // Pushed a little along the normal, which removes shadow acne on surfaces facing the light.
    v_lightSpace = u_lightViewProjection * vec4(wp.xyz + n * 0.03, 1.0);
    gl_Position = u_viewProjection * wp;
}
)";

// Emissive instances skip lighting and shadow but are still encoded. The wrapped diffuse gives (0
// + 0.25) / 1.25 = 0.2 for a surface edge-on to the light and reaches 0 at a dot product of -0.25.
// u_lightDirection must be unit length, as it is used unnormalized. Points outside the shadow map
// count as lit. The four taps sit 0.75 texels either side of the point; with two fully lit and
// strength 0.6 the factor is mix(1, 0.5, 0.6) = 0.7. Subtracting 0.0015 from the depth stops a
// surface shadowing itself. The clamp before encoding keeps pow away from negative input.
const char* const sceneFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_emissive;
in vec4 v_lightSpace;

uniform sampler2D u_texture;
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_cameraPosition;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform float u_rim;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
uniform int u_encodeSrgb;

out vec4 o_color;

vec3 encodeSrgb(vec3 c)
{
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}

float shadowFactor()
{
    vec3 p = v_lightSpace.xyz / v_lightSpace.w * 0.5 + 0.5;
    if (u_shadowStrength <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // Four taps, each a hardware 2x2 comparison, a texel apart: a soft edge at a low cost.
    float lit = 0.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            vec2 o = (vec2(float(x), float(y)) - 0.5) * u_shadowTexel * 1.5;
            lit += texture(u_shadowMap, vec3(p.xy + o, p.z - 0.0015));
        }
    return mix(1.0, lit * 0.25, u_shadowStrength);
}

void main()
{
    vec4 tex = texture(u_texture, v_uv);
    vec3 base = v_color.rgb * tex.rgb;
    float alpha = v_color.a * tex.a;
    vec3 color;
    if (v_emissive > 0.5) {
        color = base;
    } else {
        vec3 n = normalize(v_normal);
        vec3 toLight = -u_lightDirection;
        vec3 toEye = normalize(u_cameraPosition - v_world);
        // Wrapped diffuse: the terminator is soft, so shapes read as rounded, never harsh.
        float diffuse = clamp((dot(n, toLight) + 0.25) / 1.25, 0.0, 1.0);
        float shadow = shadowFactor();
        vec3 hemisphere = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * u_rim;
        vec3 h = normalize(toLight + toEye);
        float specular = pow(clamp(dot(n, h), 0.0, 1.0), 40.0) * 0.18 * shadow;
        color = base * (hemisphere + u_lightColor * diffuse * shadow) + (rim + specular) * u_lightColor;
    }
    if (u_encodeSrgb != 0)
        color = encodeSrgb(clamp(color, 0.0, 1.0));
    o_color = vec4(color, alpha);
}
)";

// Attribute locations match those in sceneVertex, so the same mesh and instance layout can feed
// both programs; change them together. The flag is per instance, so every vertex of a non-casting
// one lands on the same point with x = 2 beyond w = 1, and its triangles are clipped away
// entirely.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_world0;
layout(location = 4) in vec4 i_world1;
layout(location = 5) in vec4 i_world2;
layout(location = 6) in vec4 i_world3;
layout(location = 8) in vec4 i_params;

uniform mat4 u_lightViewProjection;

void main()
{
    mat4 world = mat4(i_world0, i_world1, i_world2, i_world3);
    // Instances that cast no shadow are moved outside the clip volume.
    if (i_params.y < 0.5)
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    else
        gl_Position = u_lightViewProjection * world * vec4(a_position, 1.0);
}
)";

// The shadow lookup needs only depth, which the rasterizer takes from gl_Position, so the constant
// colour carries no information.
const char* const shadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The quad's corner in 0, per-particle data in 1..4.
const char* const particleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_positionSize;
layout(location = 2) in vec4 i_color;
layout(location = 3) in vec4 i_uvRect;
layout(location = 4) in float i_rotation;

uniform mat4 u_view;
uniform mat4 u_projection;

out vec2 v_uv;
out vec4 v_color;

void main()
{
    float c = cos(i_rotation), s = sin(i_rotation);
    vec2 corner = mat2(c, s, -s, c) * a_corner;
    // Offsetting in view space keeps the square facing the camera.
    vec4 centre = u_view * vec4(i_positionSize.xyz, 1.0);
    gl_Position = u_projection * (centre + vec4(corner * i_positionSize.w, 0.0, 0.0));
    v_uv = mix(i_uvRect.xy, i_uvRect.zw, vec2(a_corner.x + 0.5, 0.5 - a_corner.y));
    v_color = i_color;
}
)";

// Decoding and encoding both use a plain 2.2 power, so with u_encodeSrgb set and a white v_color a
// texel comes out as it went in. Encoding has to come before the multiply by alpha: a white texel
// at alpha 0.5 gives 0.5, but encoding the product would give about 0.73.
const char* const particleFragment = R"(
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform int u_encodeSrgb;

out vec4 o_color;

void main()
{
    vec4 tex = texture(u_texture, v_uv);
    // The sprite's colors are sRGB; lighting space is linear.
    vec3 color = v_color.rgb * pow(tex.rgb, vec3(2.2));
    float alpha = v_color.a * tex.a;
    if (u_encodeSrgb != 0)
        color = pow(color, vec3(1.0 / 2.2));
    // Premultiplied, so one blend setup serves additive (alpha ignored) and alpha particles.
    o_color = vec4(color * alpha, alpha);
}
)";

// Maps pixel positions to clip space: with a screen 800 wide, x = 600 becomes 0.5. There is no y
// flip here, so y = 0 lands on the bottom edge. u_screen must not be zero in either component.
const char* const uiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec2 a_fill;
layout(location = 5) in vec4 a_color;

uniform vec2 u_screen;

out vec2 v_uv;
out vec2 v_local;
out vec4 v_shape;
out vec2 v_fill;
out vec4 v_color;

void main()
{
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_local = a_local;
    v_shape = a_shape;
    v_fill = a_fill;
    v_color = a_color;
}
)";

// Fill modes 1 and 2 cut along local x or y, and mode 3 sweeps an angle, so amount 0.25 keeps a
// quarter turn; other modes keep the whole shape. Kind 1 is a rounded box from half size, radius
// and signed distance: with half size 50 by 20 and radius 8, the centre gives q = (-42, -12) and a
// distance of -20, hence full alpha. Alpha is 0.5 exactly on the edge and fades across one pixel.
// Kinds above 1 use the glyph texture's red channel as coverage.
const char* const uiFragment = R"(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_shape;
in vec2 v_fill;
in vec4 v_color;

uniform sampler2D u_texture;
uniform sampler2D u_glyphs;
uniform int u_linearOutput;

out vec4 o_color;

const float TAU = 6.28318530718;

void main()
{
    int fillMode = int(v_fill.x + 0.5);
    float amount = v_fill.y;
    if (fillMode == 1 && v_local.x > amount) discard;
    if (fillMode == 2 && v_local.y > amount) discard;
    if (fillMode == 3) {
        vec2 d = v_local - 0.5;
        float angle = atan(d.x, d.y); // clockwise from twelve o'clock
        if (angle < 0.0) angle += TAU;
        if (angle > amount * TAU) discard;
    }
    int kind = int(v_shape.w + 0.5);
    vec4 color = v_color;
    if (kind == 0) {
        color *= texture(u_texture, v_uv);
    } else if (kind == 1) {
        vec2 half_ = v_shape.xy;
        float r = v_shape.z;
        vec2 p = (v_local - 0.5) * 2.0 * half_;
        vec2 q = abs(p) - half_ + vec2(r);
        float dist = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        color.a *= clamp(0.5 - dist, 0.0, 1.0);
    } else {
        color.a *= texture(u_glyphs, v_uv).r;
    }
    if (color.a <= 0.0) discard;
    if (u_linearOutput != 0)
        color.rgb = pow(color.rgb, vec3(2.2));
    o_color = color;
}
)";

} // namespace hr::gfx::shaders
