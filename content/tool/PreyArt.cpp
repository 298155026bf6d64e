#include "PreyArt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace content_tool
{
namespace
{
constexpr float kPi = 3.14159265f;

// One sample of a shape: inside or not, and its brightness and clearness there.
using Mark = ShapeMark;

bool InEllipse(float inX, float inY, float inCx, float inCy, float inRx, float inRy)
{
    const float u = (inX - inCx) / inRx, v = (inY - inCy) / inRy;
    return u * u + v * v <= 1.0f;
}

// The distance from the point to the segment (ax, ay)-(bx, by), and where along it the nearest point is.
float ToSegment(float inX, float inY, float inAx, float inAy, float inBx, float inBy, float* outAlong = nullptr)
{
    const float sx = inBx - inAx, sy = inBy - inAy;
    const float t = std::clamp(((inX - inAx) * sx + (inY - inAy) * sy) / (sx * sx + sy * sy), 0.0f, 1.0f);
    if (outAlong)
        *outAlong = t;
    return std::hypot(inX - inAx - t * sx, inY - inAy - t * sy);
}

// Dark eyes on both sides of the head, as seen from above.
bool IsEye(float inX, float inY, float inCx, float inSide, float inRadius)
{
    return InEllipse(inX, std::fabs(inY), inCx, inSide, inRadius, inRadius);
}

// A forked tail fin behind inRootX, opening to the left.
bool InForkedTail(float inX, float inY, float inRootX, float inLength, float inSpread)
{
    const float back = inRootX - inX;
    if (back < 0.0f || back > inLength)
        return false;
    const float outer = inSpread * (0.3f + 0.7f * back / inLength), notch = inSpread * 0.8f * (back / inLength);
    return std::fabs(inY) <= outer && std::fabs(inY) >= notch * notch / inSpread;
}

// Side view: a round body between tall fins that sweep back into a triangle, a small tail fan, dark
// upright stripes.
Mark Angel(float x, float y)
{
    Mark m;
    const bool body = InEllipse(x, y, 4, 0, 13, 11);
    // The fins: from the body's top and bottom back to points far behind and above/below it.
    const float ay = std::fabs(y);
    const bool fin = x <= 8 && x >= -12 && ay >= 4 && ay <= 21 && ay <= 6 + (8 - x) * 0.9f && ay >= (4 - x) * 0.95f;
    const bool tail = x <= -7 && x >= -19 && ay <= 2 + (-7 - x) * 0.6f;
    m.inside = body || fin || tail;
    if (!m.inside)
        return m;
    m.brightness = body ? 1.05f + 0.15f * y / 11 : 0.85f;
    if (std::fmod(x + 40.0f, 9.0f) < 2.5f && x < 12)
        m.brightness = 0.45f;
    if (InEllipse(x, y, 12, 3, 1.8f, 1.8f))
        m.brightness = 0.15f;
    return m;
}

// A water bug: an oval back with a pale stripe, a small head, two long oar legs reaching back and two
// short front legs.
Mark Boatman(float x, float y)
{
    Mark m;
    const float ay = std::fabs(y);
    const bool body = InEllipse(x, y, 0, 0, 12, 7);
    const bool head = InEllipse(x, y, 13, 0, 4, 5);
    float along = 0;
    const float oar = ToSegment(x, ay, 2, 5, -8, 16, &along);
    const bool oarLeg = oar <= 0.8f + 1.6f * along * along;
    const bool frontLeg = ToSegment(x, ay, 9, 5, 15, 11) <= 0.8f;
    m.inside = body || head || oarLeg || frontLeg;
    if (!m.inside)
        return m;
    if (body)
        m.brightness = ay < 1.5f ? 1.3f : (InEllipse(x, y, -3, 0, 8, 5) ? 0.9f : 1.05f);
    else if (head)
        m.brightness = IsEye(x, y, 14, 3, 1.5f) ? 0.15f : 1.1f;
    else
        m.brightness = 0.7f;
    return m;
}

// A slim arrow: a long body pointed at both ends, a pale stripe down its back and a forked tail.
Mark Dart(float x, float y)
{
    Mark m;
    const float t = (x - 2) / 20;
    const bool body = std::fabs(t) <= 1 && std::fabs(y) <= 5 * (1 - t * t) * (x > 2 ? 1.0f : 0.8f + 0.2f * (1 + t));
    const bool tail = InForkedTail(x, y, -14, 9, 6);
    m.inside = body || tail;
    if (!m.inside)
        return m;
    m.brightness = tail ? 0.85f : (std::fabs(y) < 1.0f ? 1.35f : 1.1f - 0.08f * std::fabs(y));
    if (IsEye(x, y, 15, 2, 1.2f))
        m.brightness = 0.15f;
    return m;
}

// A clear bell ahead (right) with a scalloped rim and a brighter heart, tentacles waving behind it.
Mark Jellyfish(float x, float y)
{
    Mark m;
    const float angle = std::atan2(y, x - 3);
    const float rim = x < 3 ? 0.8f * std::fabs(std::sin(angle * 6)) : 0.0f;
    const bool bell = x >= -1 && InEllipse(x, y, 3, 0, 16 - rim, 15 - rim) && (x >= 3 || x >= -1 + rim * 2);
    if (bell)
    {
        m.inside = true;
        const bool heart = InEllipse(x, y, 6, 0, 6, 6);
        m.brightness = heart ? 1.25f : 1.0f;
        m.alpha = heart ? 0.95f : 0.8f;
        return m;
    }
    for (int k = 0; k < 5; ++k)
    {
        const float root = -10.0f + 5.0f * static_cast<float>(k);
        const float back = 1 - x;
        const float wave = root * (1 + back * 0.015f) + 2.0f * std::sin(back * 0.45f + static_cast<float>(k) * 1.3f);
        if (x <= 1 && x >= -21 && std::fabs(y - wave) <= 1.2f - back * 0.03f)
        {
            m.inside = true;
            m.brightness = 1.1f;
            m.alpha = 0.85f - back * 0.02f;
            return m;
        }
    }
    return m;
}

// A leaf from inBaseX to inTipX (either way round): round in the middle, pointed at the tip, with a
// darker midrib and veins.
Mark Leaf(float x, float y, float inBaseX, float inTipX, float inHalfWidth)
{
    Mark m;
    const float t = (x - inBaseX) / (inTipX - inBaseX);
    if (t < 0 || t > 1)
        return m;
    const float half = inHalfWidth * std::pow(std::sin(kPi * (0.15f + 0.85f * t)), 0.8f);
    const float ay = std::fabs(y);
    m.inside = ay <= half || (t < 0.15f && ay <= 0.7f);  // and a stalk at the base
    if (!m.inside)
        return m;
    const float along = t * std::fabs(inTipX - inBaseX);
    const bool midrib = ay < 0.6f;
    const bool vein = std::fmod(along - ay * 1.4f + 40.0f, 5.0f) < 0.8f && ay < half - 0.8f;
    m.brightness = midrib ? 0.65f : (vein ? 0.8f : 1.05f + 0.1f * y / inHalfWidth);
    return m;
}

Mark LeafHead(float x, float y)
{
    Mark m = Leaf(x, y, -14, 14, 7);
    if (m.inside && IsEye(x, y, 8, 2.5f, 1.3f))
        m.brightness = 0.15f;
    return m;
}

// Behind the head (its picture sits 12 units back): a darker leaf whose tip points away from the head.
Mark LeafTail(float x, float y)
{
    Mark m = Leaf(x, y, 12, -12, 6);
    m.brightness *= 0.85f;
    return m;
}

// A round ball ringed by spikes, eyes at the front and a small tail fan behind.
Mark Puffer(float x, float y)
{
    Mark m;
    const float cx = x - 1;
    const float r = std::hypot(cx, y);
    const float turns = (std::atan2(y, cx) + kPi) / (2 * kPi) * 14;
    const float spike = 1 - 2 * std::fabs(turns - std::floor(turns) - 0.5f);
    const bool ball = r <= 12;
    const bool spikes = r <= 12 + 5 * spike * spike * spike;
    const bool tail = x <= -9 && x >= -17 && std::fabs(y) <= 1 + (-9 - x) * 0.6f;
    m.inside = ball || spikes || tail;
    if (!m.inside)
        return m;
    if (!ball)
        m.brightness = 0.7f;
    else if (IsEye(x, y, 8, 5, 2.0f))
        m.brightness = 0.15f;
    else
    {
        static const float spots[][2] = {{-5, 4}, {-2, -6}, {2, 8}, {-7, -3}, {3, -1}, {-1, 2}};
        const bool spot = std::any_of(std::begin(spots), std::end(spots),
                                      [&](const float* s) { return InEllipse(cx, y, s[0], s[1], 1.6f, 1.6f); });
        m.brightness = (spot ? 0.7f : 1.15f) - 0.35f * r / 12;
    }
    return m;
}

// A fish with a broad head that its shield pieces cover, darker there, a dark line down its back and a
// forked tail.
Mark Shield(float x, float y)
{
    Mark m;
    const bool body = InEllipse(x, y, 1, 0, 22, 9);
    const bool tail = InForkedTail(x, y, -17, 7, 7);
    m.inside = body || tail;
    if (!m.inside)
        return m;
    m.brightness = tail ? 0.85f : (x > 8 ? 0.8f : 1.15f - 0.05f * std::fabs(y));
    if (body && std::fabs(y) < 0.8f && x < 8)
        m.brightness = 0.85f;
    if (IsEye(x, y, 10, 5.5f, 1.4f))
        m.brightness = 0.15f;
    return m;
}

// One plate of the shield: a six-sided plate with a raised, lit boss and a darker rim.
Mark ShieldPiece(float x, float y)
{
    Mark m;
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hex = std::max(ax * 0.866f + ay * 0.5f, ay);
    m.inside = hex <= 3.8f;
    if (!m.inside)
        return m;
    m.brightness = hex > 2.9f ? 0.6f : (hex < 1.3f ? 1.3f : 1.0f + 0.1f * (y - x) / 3);
    return m;
}

// A loose clump of tiny dots in a faint film.
Mark Plankton(float x, float y)
{
    static const float dots[][3] = {{0, 0, 2.4f},  {5, 3, 1.8f},   {-4, 5, 2.0f}, {-6, -2, 1.6f},
                                    {3, -5, 2.0f}, {8, -2, 1.4f},  {-1, 8, 1.4f}, {-8, 3, 1.2f},
                                    {1, -9, 1.3f}, {-4, -7, 1.5f}, {7, 6, 1.2f},  {-9, -6, 1.1f}};
    Mark m;
    for (const auto& d : dots)
    {
        const float r = std::hypot(x - d[0], y - d[1]);
        if (r <= d[2])
        {
            m.inside = true;
            m.brightness = r < d[2] * 0.5f ? 1.3f : 1.0f;
            return m;
        }
    }
    if (std::hypot(x, y) <= 10.5f)
    {
        m.inside = true;
        m.alpha = 0.22f;
    }
    return m;
}

// A shape and the size, in world units, it is laid out in.
struct Kind
{
    const char* shape;
    Mark (*draw)(float, float);
    float width, height;
};

constexpr Kind kKinds[] = {
    {"angel", Angel, 40, 44},         {"boatman", Boatman, 40, 36},   {"dart", Dart, 48, 20},
    {"jellyfish", Jellyfish, 44, 36}, {"leafhead", LeafHead, 28, 16}, {"leaftail", LeafTail, 24, 14},
    {"puffer", Puffer, 36, 36},       {"shield", Shield, 48, 24},     {"shieldpiece", ShieldPiece, 8, 8},
    {"plankton", Plankton, 24, 24},
};

const Kind* Find(const std::string& inShape)
{
    const auto it =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return inShape == k.shape; });
    return it == std::end(kKinds) ? nullptr : it;
}
}  // namespace

bool IsPreyShape(const std::string& inShape)
{
    return Find(inShape) != nullptr;
}

PreyPixel DrawPreyPixel(const std::string& inShape, float inX, float inY, float inWidth, float inHeight)
{
    const Kind* kind = Find(inShape);
    if (!kind)
        return {};
    const float pixel = std::max(kind->width / inWidth, kind->height / inHeight);
    return Supersample(inX * pixel, inY * pixel, pixel, pixel, [kind](float x, float y) { return kind->draw(x, y); });
}

}  // namespace content_tool
