/*
 * Draws the interface tree: DrawUi visits a transform, draws its own graphics, then recurses into
 * its children with the accumulated alpha and the mapping to the target. Images and texts end up
 * as textured quads, radial fills as triangle fans, and world renderers inside the interface go
 * through the world's drawing methods with _uiMapping, _worldScale and _alpha set for that time.
 * Masks narrow the clip around their children and put the outer one back. The member vectors for
 * items, vertices and piece widths are scratch space refilled on each use, so their contents must
 * be used up before the next use.
 */
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Scene.h"
#include "engine/Systems.h"
#include "engine/Transform.h"
#include "platform/window/SceneColours.h"
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace window
{

// An object's own graphics come before its children, and children go in order, so later siblings
// cover earlier ones and their parent.
void SceneRenderer::DrawUi(engine::Transform* t, float alpha, const UiMapping& mapping)
{
    engine::SceneObject* object = t->gameObject();
    if (!object->activeInHierarchy())
        return;
    // Group alphas multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25.
    if (auto* group = object->GetComponent<engine::CanvasGroup>(); group && group->enabled())
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    // The alpha can only shrink further down, so the whole subtree is skipped.
    if (alpha <= 0)
        return;
    auto* mask = object->GetComponent<engine::Mask>();
    // A disabled mask counts as none: its graphic shows as usual and the children are not clipped
    // by it.
    if (mask && !mask->enabled())
        mask = nullptr;
    auto* rectMask = object->GetComponent<engine::RectMask2D>();
    const bool masking = mask || (rectMask && rectMask->enabled());
    // A mask's graphic is the shape it clips to; it shows only when asked to.
    if (auto* image = object->GetComponent<engine::Image>();
        image && image->enabled() && (!mask || mask->showMaskGraphic))
        DrawImage(*image, alpha, mapping);
    if (auto* raw = object->GetComponent<engine::RawImage>(); raw && raw->enabled() && (!mask || mask->showMaskGraphic))
        DrawRawImage(*raw, alpha, mapping);
    if (auto* text = object->GetComponent<engine::Text>(); text && text->enabled())
        DrawText(*text, alpha, mapping);
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    // The list is shared by the whole recursion, so it is filled and drawn before the children are
    // visited, as they refill it.
    _interfaceItems.clear();
    if (!rt)
    {
        // A world object under the interface (a koi in a popup or a cell): its whole subtree draws here.
        Collect(object, _interfaceItems, true);
        DrawInterfaceRenderers(_interfaceItems, alpha, mapping);
        return;
    }
    // Child objects get their own DrawUi call below, so gathering the subtree here would draw them
    // twice.
    CollectOwn(object, _interfaceItems);
    DrawInterfaceRenderers(_interfaceItems, alpha, mapping);
    if (t->childCount() == 0)
        return;
    // The clip in force is copied here, because it has to come back once the children are drawn.
    const std::optional<SDL_Rect> outer = _clip;
    if (masking && rt)
    {
        // The children draw inside the mask's rectangle on the target (and inside any mask around it).
        SDL_FPoint c[4];
        RectCorners(rt, rt->rect(), mapping, c);
        // The clip is an upright rectangle, so a turned mask clips to the box around its four
        // corners: a square of 100 turned by 45 degrees gives one of about 141.
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        SDL_Rect area{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
        // The size comes from the rounded edges: 10.4 to 20.6 becomes 10 to 21, so 11 wide, where
        // rounding the width itself would give 10.
        area.w = static_cast<int>(std::lround(x1)) - area.x;
        area.h = static_cast<int>(std::lround(y1)) - area.y;
        // Nothing of the mask lies within the outer clip, so no child can show. The clip has not
        // been changed yet, so there is nothing to restore.
        if (outer && !SDL_IntersectRect(&*outer, &area, &area))
            return;
        if (area.w <= 0 || area.h <= 0)
            return;
        SetClip(area);
    }
    for (int i = 0; i < t->childCount(); ++i)
        DrawUi(t->GetChild(i), alpha, mapping);
    // The condition must match the one that set the clip, or the mask would go on clipping the
    // siblings drawn next.
    if (masking && rt)
        SetClip(outer);
}

// Sorts the given list in place. The sequence as last key settles ties, which std::sort would
// otherwise leave in no fixed order.
void SceneRenderer::DrawInterfaceRenderers(std::vector<WorldItem>& items, float alpha, const UiMapping& mapping)
{
    if (items.empty())
        return;
    // Layer, order, then hierarchy, as in the world; depth plays no part in the interface's flat view.
    std::sort(items.begin(), items.end(),
              [](const WorldItem& a, const WorldItem& b)
              { return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence); });
    const float worldScale = _worldScale;
    // The world's drawing methods take their mapping, scale and alpha from members. The pointer
    // refers to the caller's mapping and is cleared before returning.
    _uiMapping = &mapping;
    _worldScale = mapping.scale;
    _alpha = alpha;
    for (const WorldItem& item : items)
        if (item.particles)
            DrawParticles(*item.particles, item.renderer);
        else
            DrawWorldItem(item.renderer);
    _uiMapping = nullptr;
    _worldScale = worldScale;
    // The alpha goes back to 1, not to a saved value, so this must not be called amid drawing that
    // relies on another alpha.
    _alpha = 1;
}

void SceneRenderer::DrawImage(engine::Image& image, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(image.transform());
    if (!rt)
        return;
    engine::Rect rect = rt->rect();
    engine::Rect uv{0, 0, 1, 1};
    Source texture;
    // A sprite without a texture counts as no sprite: the image is then a plain coloured shape,
    // whatever its type.
    const engine::Sprite* sprite = image.activeSprite().get();
    if (sprite && sprite->texture)
    {
        texture = Upload(sprite->texture);
        // At least 1, so that an empty texture does not divide by zero.
        const float tw = std::max(1, sprite->texture->width), th = std::max(1, sprite->texture->height);
        // The sprite's part of its texture as fractions: 64 by 64 pixels at x 128 in a 256 square
        // gives x 0.5 and a size of 0.25.
        uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
    }
    else
        sprite = nullptr;
    const SDL_Color color = ToSdl(Multiply(image.color, image.tint()), alpha);
    if (color.a == 0)
        return;
    const bool keepsShape = image.type == engine::Image::Type::Simple || image.type == engine::Image::Type::Filled;
    if (sprite && keepsShape && image.preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 &&
        rect.width > 0 && rect.height > 0)
    {
        const float aspect = sprite->rect.width / sprite->rect.height;
        // A square sprite in a 200 by 100 rectangle is limited by the height: it becomes 100 wide
        // and moves right by 50 to stay centred. Filled images are fitted before filling, so the
        // fill amount is measured over the picture itself.
        if (rect.width / rect.height > aspect)
        {
            const float w = rect.height * aspect;
            rect = {rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
        }
        else
        {
            const float h = rect.width / aspect;
            rect = {rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
        }
    }
    switch (image.type)
    {
    case engine::Image::Type::Sliced:
    case engine::Image::Type::Tiled:
        if (sprite)
        {
            DrawSlicedImage(image, *sprite, texture, rect, uv, color, mapping);
            return;
        }
        // Without a sprite there are no borders to slice by, so the plain quad below is drawn.
        break;
    case engine::Image::Type::Filled:
        DrawFilledImage(image, texture, rect, uv, color, mapping);
        return;
    case engine::Image::Type::Simple:
        break;
    }
    SDL_FPoint corners[4];
    RectCorners(rt, rect, mapping, corners);
    Quad(texture, corners, uv, color);
}

void SceneRenderer::DrawSlicedImage(engine::Image& image, const engine::Sprite& sprite, Source texture,
                                    engine::Rect rect, engine::Rect uv, SDL_Color color, const UiMapping& mapping)
{
    // The cast needs no check, as DrawImage calls this only after finding a RectTransform. It also
    // makes sure that the sprite has a texture.
    auto* rt = static_cast<engine::RectTransform*>(image.transform());
    // Sprite pixels to canvas units, as the canvas's reference pixels per unit says.
    float reference = 100;
    if (engine::Canvas* canvas = image.canvas())
        if (auto* scaler = canvas->rootCanvas()->GetComponent<engine::CanvasScaler>();
            scaler && scaler->referencePixelsPerUnit > 0)
            reference = scaler->referencePixelsPerUnit;
    // Sprite pixels per canvas unit: a sprite at 200 with a reference of 100 gives 2, so a border
    // of 20 pixels is 10 units wide.
    const float perUnit = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit / reference : 1;
    const engine::Sprite::Border& b = sprite.border;
    const float tw = std::max(1, sprite.texture->width), th = std::max(1, sprite.texture->height);
    const float bl = std::max(0.0f, b.left), bb = std::max(0.0f, b.bottom), br = std::max(0.0f, b.right),
                bt = std::max(0.0f, b.top);
    // Borders wider or taller than the rectangle all shrink by one factor, so that the corners keep their
    // shape (a round end stays round on a short bar, instead of a squeezed sliver).
    float left = bl / perUnit, right = br / perUnit, bottom = bb / perUnit, top = bt / perUnit;
    // Side borders of 60 units in a rectangle 30 wide give 0.5, and the top and bottom borders are
    // halved too.
    float k = 1;
    if (left + right > rect.width && left + right > 0)
        k = std::min(k, rect.width / (left + right));
    if (bottom + top > rect.height && bottom + top > 0)
        k = std::min(k, rect.height / (bottom + top));
    // A rectangle of negative width or height would make the factor negative; at 0 the borders
    // vanish and the empty cells are skipped below.
    k = std::max(k, 0.0f);
    left *= k, right *= k, bottom *= k, top *= k;
    // Four cuts along each axis bound the nine cells. Only the drawn borders shrink by k; the
    // texture cuts keep the full border, so a corner's whole picture is scaled down.
    const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    const float us[4] = {uv.x, uv.x + bl / tw, uv.xMax() - br / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + bb / th, uv.yMax() - bt / th, uv.yMax()};
    // A tiled image repeats the middle at the sprite's own size (the edges along their length).
    const bool tiled = image.type == engine::Image::Type::Tiled;
    const float tileW = (sprite.rect.width - bl - br) / perUnit, tileH = (sprite.rect.height - bb - bt) / perUnit;
    // Counted in whole tiles (a float stepped by a small tile can stop moving far from the origin); more
    // than this many stretch instead.
    constexpr double kMaxTiles = 4096;
    // The small slack absorbs rounding: a middle that comes to 4.00001 tiles counts as 4, not as 5
    // with a sliver at the end.
    const double across = tileW > 0 ? std::ceil((double(xs[2]) - xs[1]) / tileW - 1e-4) : 1;
    const double down = tileH > 0 ? std::ceil((double(ys[2]) - ys[1]) / tileH - 1e-4) : 1;
    // A middle of 100 by 50 tiles would be 5000 quads, over the limit, so it is stretched as one.
    const bool repeat = tiled && tileW > 0 && tileH > 0 && across >= 0 && down >= 0 && across * down <= kMaxTiles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            // Leaves out the middle cell, so that only the frame is drawn.
            if (i == 1 && j == 1 && !image.fillCenter)
                continue;
            // Skips cells without area; written as a negation, so that a NaN edge is skipped as
            // well.
            if (!(xs[i + 1] > xs[i]) || !(ys[j + 1] > ys[j]))
                continue;
            // Columns repeat only in the middle and rows likewise, so corners are drawn once and
            // an edge repeats along its length alone.
            const float stepX = repeat && i == 1 ? tileW : xs[i + 1] - xs[i];
            const float stepY = repeat && j == 1 ? tileH : ys[j + 1] - ys[j];
            const int countX = repeat && i == 1 ? std::max(1, static_cast<int>(across)) : 1;
            const int countY = repeat && j == 1 ? std::max(1, static_cast<int>(down)) : 1;
            for (int ty = 0; ty < countY; ++ty)
                for (int tx = 0; tx < countX; ++tx)
                {
                    // The last tile of a row or column is cut, with its picture.
                    const float x = xs[i] + tx * stepX, y = ys[j] + ty * stepY;
                    const float w = std::min(stepX, xs[i + 1] - x), h = std::min(stepY, ys[j + 1] - y);
                    if (w <= 0 || h <= 0)
                        continue;
                    // A middle of 90 units with tiles of 40 gives widths 40, 40 and 10, and the
                    // last shows the first quarter of the tile's picture.
                    const engine::Rect cellUv{us[i], vs[j], (us[i + 1] - us[i]) * w / stepX,
                                              (vs[j + 1] - vs[j]) * h / stepY};
                    SDL_FPoint corners[4];
                    RectCorners(rt, engine::Rect{x, y, w, h}, mapping, corners);
                    Quad(texture, corners, cellUv, color);
                }
        }
}

void SceneRenderer::DrawFilledImage(engine::Image& image, Source texture, engine::Rect rect, engine::Rect uv,
                                    SDL_Color color, const UiMapping& mapping)
{
    auto* rt = static_cast<engine::RectTransform*>(image.transform());
    const float amount = image.fillAmount();
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    using Method = engine::Image::FillMethod;
    const int origin = image.fillOrigin;
    // A full image is one quad whatever its method, so the radial code below deals only with
    // amounts under 1.
    if (image.fillMethod == Method::Horizontal || image.fillMethod == Method::Vertical || amount >= 1)
    {
        // A straight fill keeps the part from its origin's edge (left or bottom 0, right or top 1).
        if (amount < 1)
        {
            const bool far = origin == 1;
            if (image.fillMethod == Method::Horizontal)
            {
                // The edge moves before the width shrinks, as the shift needs the full width: 200
                // wide at 0.25 from the right moves by 150 and keeps 50. The texture part moves
                // alike, so the picture is uncovered, not squeezed.
                if (far)
                    rect.x += rect.width * (1 - amount), uv.x += uv.width * (1 - amount);
                rect.width *= amount, uv.width *= amount;
            }
            else
            {
                if (far)
                    rect.y += rect.height * (1 - amount), uv.y += uv.height * (1 - amount);
                rect.height *= amount, uv.height *= amount;
            }
        }
        SDL_FPoint corners[4];
        RectCorners(rt, rect, mapping, corners);
        Quad(texture, corners, uv, color);
        return;
    }
    // A radial fill sweeps from its origin, clockwise as seen on the screen unless told otherwise: a fan
    // of triangles from its centre to the rectangle's edge, in the rectangle's own 0..1 square.
    engine::Vector2 centre{0.5f, 0.5f};
    float start = 0, sweep = 0;
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    // Brings the origin into 0..3, negative values too (-1 becomes 3), as it indexes the tables
    // below.
    const int o = ((origin % 4) + 4) % 4;
    if (image.fillMethod == Method::Radial90)
    {
        static constexpr engine::Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = corners[o];
        // Angles run anticlockwise from the right. From the top left (o = 1) a clockwise fill
        // starts at 0 and turns down to -90; an anticlockwise one starts at -90 and ends at 0.
        start = 90.0f - 90.0f * o - (image.fillClockwise ? 0.0f : 90.0f);
        sweep = 90.0f * amount;
    }
    else if (image.fillMethod == Method::Radial180)
    {
        static constexpr engine::Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = edges[o];
        // From the bottom edge (o = 0) a clockwise fill starts at 180, pointing left, and passes
        // over the top to 0; an anticlockwise one goes the other way.
        start = 180.0f - 90.0f * o - (image.fillClockwise ? 0.0f : 180.0f);
        sweep = 180.0f * amount;
    }
    else
    {
        // Origin 0 starts at the bottom, 1 right, 2 top and 3 left. A full circle begins on the
        // same ray in both directions, so no correction for direction is needed.
        start = -90.0f + 90.0f * o;
        sweep = 360.0f * amount;
    }
    // Follows a ray from the centre to the nearest side of the unit square; from the middle at 45
    // degrees that is the corner (1, 1). It gives false when the ray leaves the square at once.
    const auto edgePoint = [&](float degrees, engine::Vector2& out)
    {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        const float dx = std::cos(a), dy = std::sin(a);
        float t = std::numeric_limits<float>::infinity();
        // Near-zero components are ignored: at 90 degrees from the corner (0, 0) the cosine can
        // come out a hair below zero, and the left side would then be hit at distance 0, losing
        // the point.
        if (dx > 1e-6f)
            t = std::min(t, (1 - centre.x) / dx);
        if (dx < -1e-6f)
            t = std::min(t, -centre.x / dx);
        if (dy > 1e-6f)
            t = std::min(t, (1 - centre.y) / dy);
        if (dy < -1e-6f)
            t = std::min(t, -centre.y / dy);
        if (!(t > 0) || !std::isfinite(t))
            return false;
        out = {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
        return true;
    };
    // The sweep's ends and every corner of the square inside it, so that each straight edge is exact.
    std::array<float, 6> progress{};
    // Six places are enough: the two ends of the sweep and at most four corners.
    int count = 0;
    progress[count++] = 0;
    for (engine::Vector2 q :
         {engine::Vector2{0, 0}, engine::Vector2{1, 0}, engine::Vector2{1, 1}, engine::Vector2{0, 1}})
    {
        // In a Radial90 fill the centre is itself a corner, and has no direction from itself.
        if (q == centre)
            continue;
        const float angle = std::atan2(q.y - centre.y, q.x - centre.x) * 180.0f / std::numbers::pi_v<float>;
        // How far into the sweep the corner lies, from 0 to 360: clockwise from 90, a corner at 45
        // lies at 45, and one at 135 gives -45, so 315.
        const float p = std::fmod(std::fmod(dir * (angle - start), 360.0f) + 360.0f, 360.0f);
        // Corners at the very ends are left out, since the ends are added on their own and would
        // be doubled.
        if (p > 1e-3f && p < sweep - 1e-3f)
            progress[count++] = p;
    }
    progress[count++] = sweep;
    // The fan joins neighbouring points, so they must be in sweep order; with so few values an
    // insertion sort does.
    for (int k = 1; k < count; ++k)
        for (int m = k; m > 0 && progress[m - 1] > progress[m]; --m)
            std::swap(progress[m - 1], progress[m]);

    const auto vertex = [&](engine::Vector2 n)
    {
        const engine::Vector3 at = rt->TransformPoint({rect.x + n.x * rect.width, rect.y + n.y * rect.height, 0});
        // The interface counts texture rows from the bottom and the renderer from the top, hence
        // the flip of the second coordinate.
        return SDL_Vertex{UiToTarget(at, mapping), color, {uv.x + n.x * uv.width, 1 - (uv.y + n.y * uv.height)}};
    };
    _vertices.clear();
    _indices.clear();
    _vertices.push_back(vertex(centre));
    for (int k = 0; k < count; ++k)
    {
        engine::Vector2 n;
        if (edgePoint(start + dir * progress[k], n))
            _vertices.push_back(vertex(n));
    }
    // Every triangle shares the centre, vertex 0. A quarter of a full circle, clockwise from the
    // bottom, has points at 0, 45 (the bottom left corner) and 90 degrees, so two triangles.
    for (int k = 2; k < static_cast<int>(_vertices.size()); ++k)
        _indices.insert(_indices.end(), {0, k - 1, k});
    if (_indices.empty())
        return;
    Geometry(texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
             static_cast<int>(_indices.size()));
    ++_drawnItems;
}

void SceneRenderer::DrawRawImage(engine::RawImage& image, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(image.transform());
    if (!rt)
        return;
    SDL_FPoint corners[4];
    RectCorners(rt, rt->rect(), mapping, corners);
    // The image's own uvRect is used as it stands, with no fitting to the picture's shape.
    Quad(Upload(image.texture), corners, image.uvRect, ToSdl(Multiply(image.color, image.tint()), alpha));
}

// True when the piece names an existing run and a non-empty range inside the source, so callers
// may then index both. The piece index p must itself be valid.
bool SceneRenderer::Drawable(const engine::TextLayout& layout, const std::string& source, std::uint32_t p)
{
    const engine::TextPiece& piece = layout.pieces[p];
    return piece.run < layout.runs.size() && piece.end <= source.size() && piece.begin < piece.end;
}

// The width in target pixels as the glyphs will be drawn. Pieces that cannot be drawn keep the
// layout's width, scaled, so they still take up their room.
float SceneRenderer::PieceWidth(const engine::TextLayout& layout, const std::string& source, std::uint32_t p,
                                float scale)
{
    if (!Drawable(layout, source, p))
        return layout.pieces[p].width * scale;
    const engine::TextPiece& piece = layout.pieces[p];
    const engine::TextRun& run = layout.runs[piece.run];
    float width = 0;
    for (const Fonts::Run& glyphs :
         _fonts.CachedRuns(std::string_view(source).substr(piece.begin, piece.end - piece.begin),
                           PixelSize(run.fontSize, scale), run.style))
        width += static_cast<float>(glyphs.width);
    return width;
}

void SceneRenderer::DrawText(engine::Text& text, float alpha, const UiMapping& mapping)
{
    auto* rt = dynamic_cast<engine::RectTransform*>(text.transform());
    // Without a face nothing could be drawn or measured, so the layout is not even asked for.
    if (!rt || text.text().empty() || _fonts.faceCount() == 0)
        return;
    const engine::Rect rect = rt->rect();
    // The toolkit's layout (wrapping, alignment, best fit, rich-text runs) in canvas units, drawn upright
    // from the top left of the rectangle at the size it has on the target.
    const SDL_FPoint topLeft = UiToTarget(rt->TransformPoint({rect.xMin(), rect.yMax(), 0}), mapping);
    const SDL_FPoint topRight = UiToTarget(rt->TransformPoint({rect.xMax(), rect.yMax(), 0}), mapping);
    // Target pixels per canvas unit, from the length of the top edge: 540 pixels for a width of
    // 360 give 1.5. The distance between the corners holds for a turned rectangle too; a zero
    // width takes the mapping's scale.
    const float scale =
        rect.width > 0 ? std::hypot(topRight.x - topLeft.x, topRight.y - topLeft.y) / rect.width : mapping.scale;
    const engine::Color base = Multiply(text.color, text.tint());
    const engine::TextLayout& layout = text.layout();
    const std::string& source = text.text();
    // 0 for left-aligned texts, 0.5 centred, 1 right-aligned.
    const float anchor = static_cast<float>(static_cast<int>(text.alignment()) % 3) / 2.0f;
    for (const engine::TextLine& line : layout.lines)
    {
        const float lineTop = topLeft.y + line.top * scale;
        // The largest baseline among the line's runs, so that pieces of different sizes stand on
        // one line.
        int baseline = 0;
        for (std::uint32_t p = line.firstPiece; p < line.firstPiece + line.pieceCount && p < layout.pieces.size(); ++p)
        {
            const std::uint32_t r = layout.pieces[p].run;
            if (r < layout.runs.size())
                baseline = std::max(baseline, _fonts.Baseline(PixelSize(layout.runs[r].fontSize, scale)));
        }
        // Words are drawn at their drawn widths, which do not grow evenly with the size, and the line keeps
        // the span the toolkit gave it: the difference is shared out evenly between its spaces (between its
        // pieces where it has none), so the spaces stay even and the line stays inside its box.
        const std::uint32_t end = std::min<std::size_t>(line.firstPiece + line.pieceCount, layout.pieces.size());
        // The value end stands for no word found yet; a line of spaces alone keeps it and is
        // skipped.
        std::uint32_t first = end, last = end;
        const auto isSpace = [&](std::uint32_t p)
        { return Drawable(layout, source, p) && source[layout.pieces[p].begin] == ' '; };
        // The span runs from the first word to the last, so spaces at either end of the line take
        // no share of the difference.
        for (std::uint32_t p = line.firstPiece; p < end; ++p)
            if (Drawable(layout, source, p) && !isSpace(p))
            {
                first = first == end ? p : first;
                last = p;
            }
        if (first == end)
            continue;
        float drawn = 0;
        int spaces = 0;
        _pieceWidths.clear();
        for (std::uint32_t p = first; p <= last; ++p)
        {
            // Widths are stored from the first word on, so the drawing loop reads them at p -
            // first.
            _pieceWidths.push_back(PieceWidth(layout, source, p, scale));
            drawn += _pieceWidths.back();
            spaces += isSpace(p) ? 1 : 0;
        }
        const float from = line.x + layout.pieces[first].x;
        const float to = line.x + layout.pieces[last].x + layout.pieces[last].width;
        const int gaps = spaces > 0 ? spaces : static_cast<int>(last - first);
        // A span of 100 units at scale 1.5 is 150 pixels; if the pieces take 144 and there are
        // three spaces, each grows by 2. When the pieces are wider than the span this is negative
        // and the spaces shrink.
        const float room = (to - from) * scale - drawn;
        const float share = gaps > 0 ? room / static_cast<float>(gaps) : 0.0f;
        // A single word is placed by the line's alignment.
        float x = topLeft.x + from * scale + (gaps > 0 ? 0.0f : room * anchor);
        for (std::uint32_t p = first; p <= last; ++p)
        {
            const engine::TextPiece& piece = layout.pieces[p];
            const bool space = isSpace(p);
            float width = _pieceWidths[p - first];
            // Limits how far a negative share can go: a space shrinks to nothing at most, and a
            // word in a line without spaces to half its width.
            if (space || (spaces == 0 && p != last))
                width = std::max(width + share, space ? 0.0f : width * 0.5f);
            if (!Drawable(layout, source, p) || space)
            {
                x += width;
                continue;
            }
            const engine::TextRun& run = layout.runs[piece.run];
            // A run's own colour replaces the text's, but the text's alpha still applies, so
            // fading the text fades coloured words too.
            engine::Color c =
                run.hasColor ? engine::Color{run.color.r, run.color.g, run.color.b, run.color.a * base.a} : base;
            const SDL_Color color = ToSdl(c, alpha);
            const int size = PixelSize(run.fontSize, scale);
            float glyphX = x;
            // The position moves on before the test below, so an invisible word still keeps its
            // place in the line.
            x += width;
            if (color.a == 0)
                continue;
            // Same text, size and style as in PieceWidth, so the glyphs drawn are those that were
            // measured.
            for (const Fonts::Run& glyphs : _fonts.CachedRuns(
                     std::string_view(source).substr(piece.begin, piece.end - piece.begin), size, run.style))
            {
                int w = 0, h = 0;
                Source texture;
                // The software target takes the run's pixels, a renderer takes its texture; both
                // set w and h to the image's size.
                if (_target)
                {
                    texture.pixels = _fonts.RunPixels(glyphs, size);
                    w = texture.pixels.width, h = texture.pixels.height;
                }
                else
                    texture.texture = _fonts.RunTexture(_renderer, glyphs, size, w, h);
                if (texture.texture || texture.pixels)
                {
                    // Each face has its own ascent: with the line's baseline at 20 and an ascent
                    // of 18, the image starts 2 pixels below the line's top. Rounding puts the
                    // glyphs on whole pixels, so they are not blurred.
                    const float top = std::round(lineTop + baseline - _fonts.Ascent(glyphs.face, size));
                    const float left = std::round(glyphX);
                    const SDL_FPoint q[4] = {{left, top + h}, {left + w, top + h}, {left + w, top}, {left, top}};
                    Quad(texture, q, engine::Rect{0, 0, 1, 1}, color);
                }
                // Moves by the measured width, not the image's, and also when there was no image
                // to draw.
                glyphX += glyphs.width;
            }
        }
    }
}

// A font size of 15 at scale 1.5 gives 22.5, so 23 pixels. Measuring and drawing both go through
// here, so they agree on the size; it is at least 1 even for a tiny scale.
int SceneRenderer::PixelSize(int fontSize, float scale)
{
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

}  // namespace window
