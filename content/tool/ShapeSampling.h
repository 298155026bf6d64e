#pragma once
// What the content tool's drawn shapes share: a mark of one sample point, and the pixel made of four by
// four samples, so that outlines fade instead of stepping.

namespace content_tool
{

// One sample point: inside the shape or not, how bright (1: the line's colour) and how clear (1: as opaque
// as the line's colour).
struct ShapeMark
{
    bool inside = false;
    float brightness = 1.0f;
    float alpha = 1.0f;
};

// What a shape puts into one pixel: how much of it it covers (0..1, soft at the edges), and the mean
// brightness and clearness of the samples inside.
struct ShapePixel
{
    float coverage = 0.0f;
    float brightness = 1.0f;
    float alpha = 1.0f;
};

// The pixel of the given size around (inX, inY), inMark(x, y) giving a ShapeMark for each sample.
template <typename TMark>
ShapePixel Supersample(float inX, float inY, float inStepX, float inStepY, TMark&& inMark)
{
    constexpr int kSamples = 4;
    int inside = 0;
    float brightness = 0, alpha = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
        {
            const ShapeMark m = inMark(inX + inStepX * ((static_cast<float>(i) + 0.5f) / kSamples - 0.5f),
                                       inY + inStepY * ((static_cast<float>(j) + 0.5f) / kSamples - 0.5f));
            if (!m.inside)
                continue;
            ++inside;
            brightness += m.brightness;
            alpha += m.alpha;
        }
    ShapePixel out;
    if (inside == 0)
        return out;
    out.coverage = static_cast<float>(inside) / (kSamples * kSamples);
    out.brightness = brightness / static_cast<float>(inside);
    out.alpha = alpha / static_cast<float>(inside);
    return out;
}

}  // namespace content_tool
