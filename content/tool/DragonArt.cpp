#include "DragonArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content_tool
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTail = -1.9f;
constexpr float kNeck = 1.05f;

// In units where the picture spans -2..2 across and -1..1 up: the spine's height and the body's half
// thickness along it.
float Spine(float x)
{
    return 0.3f * std::sin(kPi * (x - kTail) / 1.45f);
}
float HalfThickness(float x)
{
    const float t = std::clamp((x - kTail) / (0.3f - kTail), 0.0f, 1.0f);
    return 0.04f + 0.22f * t * t * (3.0f - 2.0f * t);
}
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1.0f;
}
// Within the half width of the segment from a to b, tapering to a point at b.
bool InHorn(float x, float y, float ax, float ay, float bx, float by, float inWidth)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float px = ax + t * vx - x, py = ay + t * vy - y;
    return px * px + py * py <= (inWidth * (1.0f - t)) * (inWidth * (1.0f - t));
}

struct Body
{
    bool inside = false;
    bool eye = false;
    // 0 along the spine (or the middle of the head), 1 at the body's edge.
    float edge = 0.0f;
};

Body BodyAt(float x, float y)
{
    Body b;
    if (x >= kTail && x <= kNeck)
    {
        const float off = std::fabs(y - Spine(x)) / HalfThickness(x);
        if (off <= 1.0f)
            return {true, false, off};
        // The crest: a row of small teeth along the back.
        const float along = std::fmod(x - kTail, 0.2f) / 0.2f;
        const float above = y - Spine(x) - HalfThickness(x);
        if (x > -1.5f && above >= 0.0f && above <= 0.12f * (1.0f - along))
            return {true, false, 1.0f};
        // Two legs under the body, each with a foot turned forward.
        for (const float leg : {-0.5f, 0.55f})
        {
            const float bottom = Spine(leg) - HalfThickness(leg) + 0.05f;
            if (std::fabs(x - leg) <= 0.08f && y <= bottom && y >= bottom - 0.35f)
                return {true, false, 0.8f};
            if (InEllipse(x, y, leg + 0.08f, bottom - 0.35f, 0.16f, 0.06f))
                return {true, false, 0.9f};
        }
    }
    const float neckY = Spine(kNeck);
    if (InEllipse(x, y, 1.3f, neckY + 0.12f, 0.35f, 0.26f) || InEllipse(x, y, 1.66f, neckY + 0.04f, 0.3f, 0.14f))
    {
        b.inside = true;
        b.eye = InEllipse(x, y, 1.4f, neckY + 0.2f, 0.06f, 0.06f);
        b.edge = std::min(1.0f, std::hypot((x - 1.35f) / 0.6f, (y - neckY - 0.08f) / 0.28f));
        return b;
    }
    if (InHorn(x, y, 1.18f, neckY + 0.3f, 0.8f, neckY + 0.78f, 0.06f) ||
        InHorn(x, y, 1.34f, neckY + 0.33f, 1.1f, neckY + 0.8f, 0.06f))
        return {true, false, 1.0f};
    return b;
}

std::uint32_t Seed(const std::string& inName)
{
    std::uint32_t seed = 2166136261u;
    for (const char c : inName)
        seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return seed;
}

// Round patches strewn along the body, placed by the name so that every skin differs.
bool InPatch(const std::string& inName, float x, float y)
{
    std::uint32_t seed = Seed(inName);
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 10; ++i)
    {
        const float sx = -1.6f + next() * 3.2f;
        const float sy = (sx <= kNeck ? Spine(sx) : Spine(kNeck) + 0.1f) + (next() - 0.5f) * 0.4f;
        const float sr = 0.1f + next() * 0.14f;
        if ((x - sx) * (x - sx) + (y - sy) * (y - sy) <= sr * sr)
            return true;
    }
    return false;
}

using Mark = ShapeMark;

Mark Sample(const std::string& inShape, const std::string& inName, float x, float y)
{
    const Body body = BodyAt(x, y);
    if (!body.inside)
        return {};
    if (inShape == "dragonskin")
        return {InPatch(inName, x, y), 1.0f, 1.0f};
    if (inShape == "dragonshade")
        return {true, 1.0f, body.eye ? 1.0f : body.edge * body.edge};
    return {true, body.eye ? 0.15f : 1.0f, 1.0f};
}
}  // namespace

bool IsDragonShape(const std::string& inShape)
{
    return inShape == "dragon" || inShape == "dragonskin" || inShape == "dragonshade";
}

DragonPixel DrawDragonPixel(const std::string& inShape, const std::string& inName, float inX, float inY, float inWidth,
                            float inHeight)
{
    // The body's units: four across, two up, whatever the picture's own shape.
    return Supersample(inX * 2.0f, inY, 4.0f / inWidth, 2.0f / inHeight,
                       [&](float x, float y) { return Sample(inShape, inName, x, y); });
}

}  // namespace content_tool
