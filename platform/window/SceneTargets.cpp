/*
 * Turns engine textures into pictures of the target's kind and draws quads, triangles and tiles
 * from them, through SDL or straight into a 32-bit surface. Upload keeps one picture per texture
 * and BodyTexture one per set of inputs, each entry stamped with the frame that last used it.
 * DrawTiles cuts a repeating rectangle into Quad calls, and Quad falls back to Geometry when a
 * plain copy won't do. On a surface they draw through DrawTarget, which carries out a pending
 * clear first. Upload may free a texture's own pixels, so the compositor claims its inputs through
 * KeepReadable before it samples them.
 */
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Scene.h"
#include "engine/Systems.h"
#include "engine/Transform.h"
#include "platform/window/Offscreen.h"
#include "platform/window/SceneColours.h"
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace window
{
namespace
{
// Textures are kept in the renderers' own order of bytes: the software renderer has quick blits only
// between its native formats.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Engine pixels are RGBA and run bottom to top, SDL's top to bottom. Turned in a copy: not every renderer
// takes a negative pitch.
void UploadBottomUp(SDL_Texture* texture, const std::vector<std::uint8_t>& pixels, int width, int height)
{
    // Rows are packed at four bytes a pixel. The pixels must hold width * height * 4 bytes, as
    // nothing below checks it.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> top(pixels.size()), converted(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    top.data() + static_cast<std::size_t>(y) * stride);
    // RGBA32 names the order of the bytes in memory and ARGB8888 the order within a 32-bit value,
    // so SDL is left to convert between them on either endianness.
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, top.data(), static_cast<int>(stride), kTextureFormat,
                      converted.data(), static_cast<int>(stride));
    SDL_UpdateTexture(texture, nullptr, converted.data(), static_cast<int>(stride));
}

}  // namespace

// A view that owns nothing: it holds while the picture is neither released nor given other pixels.
// With neither texture nor pixels it draws as a plain colour.
SceneRenderer::Source SceneRenderer::Picture::source() const
{
    return {texture, pixels.empty() ? raster::Pixels{} : raster::Pixels{pixels.data(), width, height, width}};
}

// Pictures have no destructor, so this must run before an entry that holds an SDL texture is
// erased. The cleared pointer makes a second call harmless.
void SceneRenderer::Picture::Release()
{
    if (texture)
        SDL_DestroyTexture(texture);
    texture = nullptr;
    pixels = {};
}

// Turns the rows and packs the channels in one pass, alpha left unmultiplied: the bytes 11 22 33
// 44 (hex) become 0x44112233. ReadBack undoes exactly this.
std::vector<std::uint32_t> SceneRenderer::TargetPixels(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x, in += 4)
            row[x] = (std::uint32_t(in[3]) << 24) | (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
    }
    return out;
}

// The caller owns the result and has to Release it. When SDL cannot create the texture, the
// picture comes back with its size but no texture, which Upload checks before it frees any engine
// pixels.
SceneRenderer::Picture SceneRenderer::MakePicture(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    Picture made;
    made.width = width;
    made.height = height;
    if (_target)
    {
        made.pixels = TargetPixels(rgba, width, height);
        return made;
    }
    made.texture = SDL_CreateTexture(_renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (made.texture)
    {
        UploadBottomUp(made.texture, rgba, width, height);
        // The standing mode of these textures; ReadBack switches it off for its copy and then
        // restores it.
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    }
    return made;
}

// A fresh description of the surface at each call, so a clip set since the last drawing counts.
// SDL's pitch is in bytes and is divided by four to count pixels.
raster::Target SceneRenderer::RasterTarget() const
{
    raster::Target t{static_cast<std::uint32_t*>(_target->pixels), _target->w, _target->h, _target->pitch / 4,
                     SDL_Rect{0, 0, _target->w, _target->h}};
    // A clip that misses the surface becomes an explicit empty rectangle, so that nothing is drawn
    // rather than everything.
    if (_clip && !SDL_IntersectRect(&*_clip, &t.clip, &t.clip))
        t.clip = {0, 0, 0, 0};
    return t;
}

// Drawing code takes the target from here and not from RasterTarget, or the late clear would wipe
// out what it drew. The clear is put off so that Quad can replace its colour when a plain
// rectangle covers the whole surface.
raster::Target SceneRenderer::DrawTarget()
{
    if (_pendingClear)
    {
        raster::Target whole = RasterTarget();
        raster::Clear(whole, *_pendingClear);
        _pendingClear.reset();
    }
    return RasterTarget();
}

// Upright rectangles go out as a fill or a copy. Turned or skewed ones, those far outside the
// surface and those whose uv gives no usable source rectangle go on to Geometry as two triangles.
void SceneRenderer::Quad(Source texture, const SDL_FPoint c[4], engine::Rect uv, SDL_Color color)
{
    if (color.a == 0)
        return;
    // Engine texture space counts rows from the bottom, SDL from the top.
    const float u0 = uv.xMin(), u1 = uv.xMax(), v0 = 1 - uv.yMin(), v1 = 1 - uv.yMax();
    // v0 goes with the bottom corners and v1 with the top ones: for a uv running from 0.25 to 1 in
    // height, v0 is 0.75 and v1 is 0.
    const SDL_Vertex v[4] = {
        {c[0], color, {u0, v0}}, {c[1], color, {u1, v0}}, {c[2], color, {u1, v1}}, {c[3], color, {u0, v1}}};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    ++_drawnItems;
    // An upright rectangle is a copy: far quicker than two triangles.
    if (c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x)
    {
        // Edges snapped to whole pixels one by one, so that neighbours (the cells of a sliced or tiled
        // image) meet without a gap or an overlap.
        const float left = std::round(std::min(c[0].x, c[1].x)), right = std::round(std::max(c[0].x, c[1].x));
        // Two quads meeting at 10.4 both put that edge at 10. Rounding a position and a width
        // separately could part them by a pixel.
        const float top = std::round(std::min(c[0].y, c[3].y)), bottom = std::round(std::max(c[0].y, c[3].y));
        const SDL_FRect to{left, top, right - left, bottom - top};
        // A sliver within one pixel, say from 10.1 to 10.4, rounds to no width and is dropped,
        // though it has been counted as drawn.
        if (to.w <= 0 || to.h <= 0)
            return;
        // Target rows run downwards, so the bottom corners normally have the larger y; a top
        // corner below them means the picture is upside down.
        const int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y > c[0].y ? SDL_FLIP_VERTICAL : 0);
        if (_target)
        {
            // Far outside the target: left to the triangles, which clip without whole-pixel rectangles.
            if (std::fabs(left) < 1e6f && std::fabs(right) < 1e6f && std::fabs(top) < 1e6f && std::fabs(bottom) < 1e6f)
            {
                const SDL_Rect toPixels{static_cast<int>(left), static_cast<int>(top), static_cast<int>(to.w),
                                        static_cast<int>(to.h)};
                // Each condition is needed: a translucent colour must mix with the old background,
                // a clip would leave part of it showing, and without a pending clear there are
                // already pixels to keep. The clear stays pending, so a second covering quad can
                // replace the colour again.
                if (!texture.pixels && color.a == 255 && _pendingClear && !_clip && toPixels.x <= 0 &&
                    toPixels.y <= 0 && toPixels.x + toPixels.w >= _target->w && toPixels.y + toPixels.h >= _target->h)
                {
                    // Nothing drawn yet, and all of it covered: this colour is the background.
                    _pendingClear = color;
                    return;
                }
                raster::Target target = DrawTarget();
                if (!texture.pixels)
                {
                    raster::Copy(target, {}, {}, toPixels, 0, color);
                    return;
                }
                const int tw = texture.pixels.width, th = texture.pixels.height;
                // The source in whole texels, from the top: in a 64 x 32 picture, a uv at (0.25,
                // 0) of size (0.5, 0.5) gives v1 = 0.5, hence x 16, y 16, 32 wide and 16 high.
                const SDL_Rect from{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v1 * th)),
                                    static_cast<int>(std::lround((u1 - u0) * tw)),
                                    static_cast<int>(std::lround((v0 - v1) * th))};
                // A uv that repeats past the picture's edge, is mirrored or rounds to no texel has
                // no rectangle to copy from, and is left to the triangles.
                if (from.w > 0 && from.h > 0 && from.x >= 0 && from.y >= 0 && from.x + from.w <= tw &&
                    from.y + from.h <= th)
                {
                    raster::Copy(target, texture.pixels, from, toPixels, flip, color);
                    return;
                }
            }
        }
        else if (!texture.texture)
        {
            SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(_renderer, &to);
            return;
        }
        else
        {
            int tw = 0, th = 0;
            SDL_QueryTexture(texture.texture, nullptr, nullptr, &tw, &th);
            const SDL_Rect from{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v1 * th)),
                                static_cast<int>(std::lround((u1 - u0) * tw)),
                                static_cast<int>(std::lround((v0 - v1) * th))};
            if (from.w > 0 && from.h > 0)
            {
                // The tint is state kept on the texture, which other quads share, so it is set
                // before each copy.
                SDL_SetTextureColorMod(texture.texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(texture.texture, color.a);
                if (flip == 0)
                    SDL_RenderCopyF(_renderer, texture.texture, &from, &to);
                else
                    SDL_RenderCopyExF(_renderer, texture.texture, &from, &to, 0, nullptr,
                                      static_cast<SDL_RendererFlip>(flip));
                return;
            }
        }
    }
    Geometry(texture, v, 4, indices, 6);
}

// The common way out for shapes that are no plain rectangle. It leaves _drawnItems alone, as Quad
// has already counted its own.
void SceneRenderer::Geometry(Source texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount)
{
    if (_target)
    {
        raster::Target target = DrawTarget();
        raster::Triangles(target, texture.pixels, vertices, indices, indexCount);
        return;
    }
    SDL_RenderGeometry(_renderer, texture.texture, vertices, count, indices, indexCount);
}

// Checks the shape first and draws only once nothing can refuse it any more, so after false the
// caller can still draw the triangles. True can also mean that no part of the mesh is in view.
bool SceneRenderer::DrawTiles(Source texture, const engine::Texture* tiles, const SDL_Vertex* v, int count,
                              const std::vector<int>& triangles)
{
    if (count != 4 || triangles.size() != 6)
        return false;
    // Two triangles over the four corners of an upright rectangle, the texture coordinates upright with it.
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i)
    {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    // Written as negations so that a NaN bound is refused together with an empty rectangle.
    if (!(x1 > x0) || !(y1 > y0))
        return false;
    // The texture coordinate at each corner, found by position.
    float u[2][2] = {}, t[2][2] = {};
    bool seen[2][2] = {};
    for (int i = 0; i < 4; ++i)
    {
        // Exact comparisons on purpose: a mesh turned even slightly fails here. The first index is
        // 1 for right, the second 1 for bottom, the larger y.
        const bool right = v[i].position.x == x1, bottom = v[i].position.y == y1;
        if ((!right && v[i].position.x != x0) || (!bottom && v[i].position.y != y0) || seen[right][bottom])
            return false;
        // Quad takes a single colour, so corners that differ would lose their gradient.
        if (std::memcmp(&v[i].color, &v[0].color, sizeof(SDL_Color)) != 0)
            return false;
        seen[right][bottom] = true;
        u[right][bottom] = v[i].tex_coord.x;
        t[right][bottom] = v[i].tex_coord.y;
    }
    // The two triangles cover the rectangle when each takes three different corners and they share a
    // diagonal.
    if (triangles[0] == triangles[1] || triangles[1] == triangles[2] || triangles[0] == triangles[2] ||
        triangles[3] == triangles[4] || triangles[4] == triangles[5] || triangles[3] == triangles[5])
        return false;
    // For the indices 0 1 2, 0 2 3 this finds 0 and 2. The count runs on past two while the array
    // stops there, so two triangles over the same three corners are refused as well.
    int shared[2], sharedCount = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 3; k < 6; ++k)
            if (triangles[i] == triangles[k] && sharedCount++ < 2)
                shared[sharedCount - 1] = triangles[i];
    // Sharing a side instead of a diagonal, as 0 1 2 and 0 1 3 do around the rectangle, would make
    // the triangles overlap and leave part of it open.
    if (sharedCount != 2 || v[shared[0]].position.x == v[shared[1]].position.x ||
        v[shared[0]].position.y == v[shared[1]].position.y)
        return false;
    // Cut to the frame, which bounds the number of tiles by what shows. The clip is applied later,
    // in the drawing itself.
    const float visibleX0 = std::max(x0, 0.0f), visibleX1 = std::min(x1, static_cast<float>(_width));
    const float visibleY0 = std::max(y0, 0.0f), visibleY1 = std::min(y1, static_cast<float>(_height));
    // Comes before the checks on texture coordinates, which do not matter to a plain colour.
    if (!texture.texture && !texture.pixels)
    {
        // Untextured: one fill of what shows.
        if (visibleX1 > visibleX0 && visibleY1 > visibleY0)
        {
            // Already cut to the frame, a floor reaching far beyond it still stays within Quad's
            // limits and can become the background colour there.
            const SDL_FPoint corners[4] = {
                {visibleX0, visibleY1}, {visibleX1, visibleY1}, {visibleX1, visibleY0}, {visibleX0, visibleY0}};
            Quad({}, corners, engine::Rect{0, 0, 1, 1}, v[0].color);
        }
        return true;
    }
    // u may change only from left to right and v only from top to bottom; a picture lying turned
    // on the rectangle cannot be drawn as upright copies.
    if (u[0][0] != u[0][1] || u[1][0] != u[1][1] || t[0][0] != t[1][0] || t[0][1] != t[1][1])
        return false;
    const float uL = u[0][0], uR = u[1][0], vT = t[0][0], vB = t[0][1];
    // A picture that does not advance across the rectangle would make the divisions below run to
    // infinity.
    if (uL == uR || vT == vB)
        return false;
    // One copy of the picture for each whole texture coordinate crossed, cut at the rectangle's edges.
    const float pxPerU = (x1 - x0) / (uR - uL), pxPerV = (y1 - y0) / (vB - vT);
    if (!(visibleX1 > visibleX0) || !(visibleY1 > visibleY0))
        return true;
    // Back from target pixels to texture coordinates. A rectangle from x -50 to 350 with u from 0
    // to 4 has 100 pixels per copy; on a target 300 wide, u 0.5 to 3.5 shows, which touches four
    // copies. A mirrored picture has a negative scale, hence the sorting that follows.
    const float ua = uL + (visibleX0 - x0) / pxPerU, ub = uL + (visibleX1 - x0) / pxPerU;
    const float va = vT + (visibleY0 - y0) / pxPerV, vb = vT + (visibleY1 - y0) / pxPerV;
    const float uMin = std::min(ua, ub), uMax = std::max(ua, ub), vMin = std::min(va, vb), vMax = std::max(va, vb);
    const double across = std::ceil(uMax) - std::floor(uMin), down = std::ceil(vMax) - std::floor(vMin);
    constexpr double kMaxTiles = 1024;
    // Beyond this many copies the triangles are the better way. A NaN fails the comparison and is
    // refused too.
    if (!(across * down <= kMaxTiles))
        return false;
    // Left until the last refusal is past, because the linear scaling it sets stays on an SDL
    // texture. The sizes lose their sign, as a mirrored copy is just as large.
    texture = Smooth(tiles, texture, std::fabs(pxPerU), std::fabs(pxPerV));
    for (float tv = std::floor(vMin); tv < vMax; tv += 1)
        for (float tu = std::floor(uMin); tu < uMax; tu += 1)
        {
            // This tile's part of the visible area, in texture coordinates, then on the target.
            const float cu0 = std::max(tu, uMin), cu1 = std::min(tu + 1, uMax);
            const float cv0 = std::max(tv, vMin), cv1 = std::min(tv + 1, vMax);
            if (!(cu1 > cu0) || !(cv1 > cv0))
                continue;
            // With the numbers above, the first copy shows u 0.5 to 1 and lands on pixels 0 to 50.
            // The next one starts from the same u of 1, so Quad rounds their common edge alike.
            const float px0 = x0 + (cu0 - uL) * pxPerU, px1 = x0 + (cu1 - uL) * pxPerU;
            const float py0 = y0 + (cv0 - vT) * pxPerV, py1 = y0 + (cv1 - vT) * pxPerV;
            // Quad's corners run bottom left, bottom right, top right, top left; its uv is engine space
            // (rows from the bottom), so the picture's flips follow the corners.
            const SDL_FPoint corners[4] = {{px0, py1}, {px1, py1}, {px1, py0}, {px0, py0}};
            const float e0 = cu0 - tu, e1 = cu1 - tu;
            // Engine rows count from the bottom: a copy showing only v 0 to 0.25, its top quarter,
            // gets y 0.75 and height 0.25.
            const engine::Rect cell{e0, 1 - (cv1 - tv), e1 - e0, cv1 - cv0};
            Quad(texture, corners, cell, v[0].color);
        }
    return true;
}

// Uploads at the first call and then answers from the cache without comparing pixels, so a later
// change to the engine's pixels does not show. The source returned is a view into the cache entry.
SceneRenderer::Source SceneRenderer::Upload(const std::shared_ptr<engine::Texture>& texture)
{
    if (!texture)
        return {};
    auto it = _textures.find(texture.get());
    if (it != _textures.end() && it->second.source.lock() != texture)
    {
        // A new texture at the address of one that died.
        it->second.picture.Release();
        _textures.erase(it);
        it = _textures.end();
    }
    if (it == _textures.end())
    {
        const engine::Texture* source = texture.get();
        // A texture without pixels gets no entry, so it is looked at again at each call and
        // uploaded once it has some.
        if (!HasPixels(*texture))
        {
            // Known by size only: drawn untextured. Pixels of the wrong size: the missing picture.
            if (!texture->pixels)
                return {};
            // One warning per name, even when several textures share it.
            if (!_warned[texture->name])
                engine::Log::Warning("window: texture \"" + texture->name + "\" has pixels of a wrong size");
            _warned[texture->name] = true;
            source = engine::picture::MissingTexture().get();
        }
        it = _textures
                 .emplace(texture.get(),
                          Uploaded{texture, MakePicture(*source->pixels, source->width, source->height), 0, {}})
                 .first;
        // The upload is the picture from now on, unless the compositor reads it again.
        const Picture& made = it->second.picture;
        // Pixels are freed only when their own picture was made: not after a failed upload, and
        // not when the missing picture stands in for them.
        if (releaseUploadedPixels && source == texture.get() && (made.texture || !made.pixels.empty()) &&
            !_readAgain.contains(texture.get()))
        {
            // Counted before the reset, while the size can still be read.
            _releasedBytes += texture->pixels->size();
            texture->pixels.reset();
        }
    }
    it->second.frame = _frame;
    return it->second.picture.source();
}

// Falls back to the picture as uploaded whenever it has nothing better, so the caller can use the
// result without a check.
SceneRenderer::Source SceneRenderer::Smooth(const engine::Texture* texture, Source uploaded, float width, float height)
{
    const auto it = texture ? _textures.find(texture) : _textures.end();
    if (it == _textures.end())
        return uploaded;
    Picture& picture = it->second.picture;
    if (picture.texture)
    {
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
        return uploaded;
    }
    // Only a picture drawn larger gains; the bound keeps a screen-sized copy of a small picture in reach
    // of memory (from there its steps are at most a few pixels and soft).
    constexpr float kMaxSide = 512;
    if (picture.pixels.empty() || !std::isfinite(width) || !std::isfinite(height))
        return uploaded;
    const float pw = static_cast<float>(picture.width), ph = static_cast<float>(picture.height);
    // A picture 64 wide drawn at 300 is resampled to 300, at 2000 to 512, and at 40 keeps its 64.
    // For one wider than 512 the upper bound rises to its own width, as std::clamp needs bounds in
    // order.
    const int w = static_cast<int>(std::lround(std::clamp(width, pw, std::max(kMaxSide, pw))));
    const int h = static_cast<int>(std::lround(std::clamp(height, ph, std::max(kMaxSide, ph))));
    if (w == picture.width && h == picture.height)
        return uploaded;
    Picture& smooth = it->second.smooth;
    // Only the last size is kept. Drawing one texture at two sizes in turn resamples each time and
    // overwrites the pixels that an earlier result points to.
    if (smooth.width != w || smooth.height != h)
    {
        raster::Resample(picture.source().pixels, w, h, smooth.pixels);
        smooth.width = w;
        smooth.height = h;
    }
    return smooth.source();
}

// Blends the layers on the CPU at the mask's size and keeps the result, so that unchanged inputs
// cost one lookup. Without a mask there is no picture at all.
SceneRenderer::Source SceneRenderer::BodyTexture(const engine::Material& material)
{
    const auto mask = material.GetTexture("_MainTex");
    const auto spot = material.GetTexture("_SpotTex");
    const auto overlay = material.GetTexture("_OverlayTex");
    const engine::Color base = material.GetColor("_BaseColor"), spotColor = material.GetColor("_SpotColor");
    if (!mask)
        return {};
    // Both colours are part of the key: an animated colour makes a new picture for each packed
    // value it takes.
    const BodyKey key{mask.get(), spot.get(), overlay.get(), Packed(base), Packed(spotColor)};
    auto it = _bodies.find(key);
    // An address in the key may have passed to a new texture, so the owners are compared as well.
    // A missing spot or overlay matches, since its empty weak pointer locks to null.
    if (it != _bodies.end() &&
        (it->second.mask.lock() != mask || it->second.spot.lock() != spot || it->second.overlay.lock() != overlay))
    {
        it->second.picture.Release();
        _bodies.erase(it);
        it = _bodies.end();
    }
    // If the mask cannot be read, it is drawn as it is and nothing is cached, so the blend is
    // tried again next time.
    if (it == _bodies.end())
    {
        // Each new set of colours reads the inputs again.
        if (!KeepReadable(mask))
            return Upload(mask);
        // A layer that cannot be read is left out rather than spoiling the whole body.
        const bool hasSpot = spot && KeepReadable(spot), hasOverlay = overlay && KeepReadable(overlay);
        std::vector<std::uint8_t> out(mask->pixels->size());
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < mask->width; ++x)
            {
                // Sampled at pixel centres (0.125 for the first of four), in coordinates from 0 to
                // 1, so the spot and the overlay may differ in size from the mask.
                const float u = (x + 0.5f) / mask->width, v = (y + 0.5f) / mask->height;
                const std::uint8_t* m = Sample(*mask, u, v);
                float rgb[3] = {base.r, base.g, base.b};
                if (hasSpot)
                {
                    // The spot texture gives only its alpha; its colour comes from the material.
                    // At a strength of 0.5, a base red of 1 and a spot red of 0.2 give 0.6.
                    const float s = Sample(*spot, u, v)[3] / 255.0f * spotColor.a;
                    const float sc[3] = {spotColor.r, spotColor.g, spotColor.b};
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += (sc[k] - rgb[k]) * s;
                }
                if (hasOverlay)
                {
                    // The overlay brings its own colour and is blended after the spot, so it
                    // covers it.
                    const std::uint8_t* o = Sample(*overlay, u, v);
                    for (int k = 0; k < 3; ++k)
                        rgb[k] += (o[k] / 255.0f - rgb[k]) * (o[3] / 255.0f);
                }
                std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * mask->width + x) * 4;
                for (int k = 0; k < 3; ++k)
                    p[k] = Channel(rgb[k]);
                // Alpha comes from the mask and the base colour alone, which keeps the spot and
                // the overlay inside the body's outline.
                p[3] = Channel(m[3] / 255.0f * base.a);
            }
        it = _bodies.emplace(key, Body{mask, spot, overlay, MakePicture(out, mask->width, mask->height), 0}).first;
    }
    it->second.frame = _frame;
    return it->second.picture.source();
}

// Claims the texture before looking at its pixels, so that a later Upload leaves them in place. A
// texture already uploaded and freed then holds its pixels twice.
bool SceneRenderer::KeepReadable(const std::shared_ptr<engine::Texture>& texture)
{
    auto [kept, added] = _readAgain.try_emplace(texture.get(), texture);
    // The entry belonged to a dead texture at this address; it now stands for the new one.
    if (!added && kept->second.lock() != texture)
        kept->second = texture;
    // Only an upload of this very texture at its present size will do; one left by a former
    // texture at the address is another picture.
    if (!texture->pixels)
        if (const auto up = _textures.find(texture.get());
            up != _textures.end() && up->second.source.lock() == texture &&
            up->second.picture.width == texture->width && up->second.picture.height == texture->height)
            texture->pixels = ReadBack(up->second.picture);
    return HasPixels(*texture);
}

std::optional<std::vector<std::uint8_t>> SceneRenderer::ReadBack(const Picture& picture)
{
    const int w = picture.width, h = picture.height;
    if (!picture.pixels.empty())
    {
        // The software target's ARGB rows, top to bottom.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
        {
            // Turns the rows back: the engine's first row is the last one of the target's.
            const std::uint32_t* in = picture.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
            std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x, out += 4)
            {
                const std::uint32_t p = in[x];
                out[0] = static_cast<std::uint8_t>(p >> 16), out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p), out[3] = static_cast<std::uint8_t>(p >> 24);
            }
        }
        return rgba;
    }
    if (!picture.texture)
        return std::nullopt;
    // Copied unblended into a target texture of its size and read from there.
    SDL_Texture* target = SDL_CreateTexture(_renderer, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target)
        return std::nullopt;
    // This can run in the middle of a frame, so the renderer's current target is remembered and
    // put back.
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    std::shared_ptr<engine::Texture> read;
    if (SDL_SetRenderTarget(_renderer, target) == 0)
    {
        // Without blending, colour and alpha arrive as stored; blending would mix them with
        // whatever the new target holds.
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
        // Clears the tint left by the last Quad, which would otherwise end up in the pixels. It
        // need not be restored, as Quad sets its own before a copy.
        SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture.texture, 255);
        SDL_RenderCopy(_renderer, picture.texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        // Has to come before the previous target is set again, since it reads from the current
        // one.
        read = ReadRendererPixels(_renderer, w, h, "read back");
        SDL_SetRenderTarget(_renderer, previous);
    }
    SDL_DestroyTexture(target);
    if (!read)
        return std::nullopt;
    return std::move(read->pixels);
}

// The software target only remembers the clip, and RasterTarget applies it at the next drawing;
// SDL is told at once, a null rectangle lifting its clip.
void SceneRenderer::SetClip(const std::optional<SDL_Rect>& clip)
{
    _clip = clip;
    if (!_target)
        SDL_RenderSetClipRect(_renderer, clip ? &*clip : nullptr);
}

}  // namespace window
