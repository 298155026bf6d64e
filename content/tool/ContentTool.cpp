// Builds the asset archives from the text manifests in content/archives.
//
//   kelpo_content_tool <package archive folder> <server folder> <manifest>...
//
// A manifest describes one archive (see content/README.md). Archives with variants are written twice,
// ".1x" and ".2x"; the 2x pictures have twice the pixels and twice the pixels per unit, so both
// variants have the same size in the world. Packaged archives go to the first folder, which also gets
// the platform's manifest archive (named like the folder) listing them; server archives go to the second.

#include "DragonArt.h"
#include "PreyArt.h"
#include "Sounds.h"
#include "engine/archive/ArchiveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine::archive;

namespace
{

// Derives from std::runtime_error so that ReadManifest can tell its own complaints from the
// std::logic_error family thrown by std::stoi, std::stoul and std::stof. Making it a logic_error
// would turn each message into "bad number in".
struct ManifestError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Colour
{
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One sprite or texture line. Sizes, border and pixels per unit are kept as the manifest gives
// them, for 1x; Draw and Build multiply by the scale, so nothing here may be scaled beforehand.
// The defaults stand for options that the line leaves out.
struct PictureLine
{
    std::string name;
    std::uint32_t width = 0, height = 0;
    Colour colour;
    std::string shape = "rect";
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in 1x pixels
    std::string sheet;
    bool texture = false;
};

struct Manifest
{
    std::string base;
    bool variants = false;
    bool server = false;
    std::vector<PictureLine> pictures;
    std::vector<std::pair<std::string, AssetArchive::Payload>> others;  // in manifest order
    // Pictures and other assets live in separate vectors, so this list is what preserves the
    // manifest's order across both. Each index points into pictures when the flag is true,
    // otherwise into others.
    std::vector<std::pair<std::size_t, bool>> order;                    // (index, is picture)
};

// Takes "#RRGGBB" or "#RRGGBBAA" and treats a missing alpha as opaque: "#FF8000" gives 255, 128,
// 0, 255, and "#FF800040" gives the same colour with alpha 64.
Colour ParseColour(const std::string& inText)
{
    if (inText.size() != 7 && inText.size() != 9)
        throw ManifestError("bad colour " + inText);
    if (inText[0] != '#')
        throw ManifestError("bad colour " + inText);
    auto hex = [&](std::size_t at)
    {
        // std::stoi stops quietly at the first character that is no hex digit, so "1G" would pass
        // as 1; counting the characters used rejects it.
        std::size_t used = 0;
        int v = std::stoi(inText.substr(at, 2), &used, 16);
        if (used != 2)
            throw ManifestError("bad colour " + inText);
        return static_cast<std::uint8_t>(v);
    };
    Colour c{hex(1), hex(3), hex(5), 255};
    if (inText.size() == 9)
        c.a = hex(7);
    return c;
}

// Splits "64x32" at the first x. The limit of 2048 holds for the 1x size, so a 2x picture can
// reach 4096 pixels a side.
void ParseSize(const std::string& inText, std::uint32_t& outW, std::uint32_t& outH)
{
    auto x = inText.find('x');
    if (x == std::string::npos)
        throw ManifestError("bad size " + inText);
    outW = static_cast<std::uint32_t>(std::stoul(inText.substr(0, x)));
    outH = static_cast<std::uint32_t>(std::stoul(inText.substr(x + 1)));
    if (outW == 0 || outH == 0 || outW > 2048 || outH > 2048)
        throw ManifestError("bad size " + inText);
}

// An asset is a single manifest line, so a line break in a text has to be written as a backslash
// followed by n. Other backslashes, including one at the very end, pass through unchanged.
std::string Unescape(const std::string& inText)
{
    std::string out;
    for (std::size_t i = 0; i < inText.size(); ++i)
    {
        if (inText[i] == '\\' && i + 1 < inText.size() && inText[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
        {
            out += inText[i];
        }
    }
    return out;
}

// Parses and checks the whole manifest before Build sees it, so a bad line stops the run before
// any archive of that manifest is written. Errors are rethrown with the path and line number in
// front.
Manifest ReadManifest(const fs::path& inPath)
{
    std::ifstream in(inPath);
    if (!in)
        throw ManifestError("cannot read " + inPath.string());
    Manifest m;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in a text editor.
        ++number;
        try
        {
            // Holds the position of the first character that is not blank, whatever it is; npos
            // means that the line is empty or all blanks.
            auto hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line[hash] == '#')
                continue;
            std::istringstream words(line);
            std::string kind, name;
            words >> kind;
            if (kind == "archive")
            {
                words >> m.base;
                std::string flag;
                while (words >> flag)
                {
                    if (flag == "variants")
                        m.variants = true;
                    else if (flag == "server")
                        m.server = true;
                    else
                        throw ManifestError("unknown archive flag " + flag);
                }
                continue;
            }
            if (m.base.empty())
                throw ManifestError("the first line must name the archive");
            words >> name;
            if (name.empty())
                throw ManifestError("asset without a name");
            if (kind == "sprite" || kind == "texture")
            {
                PictureLine p;
                p.name = name;
                p.texture = kind == "texture";
                std::string size, colour;
                words >> size >> colour;
                ParseSize(size, p.width, p.height);
                p.colour = ParseColour(colour);
                std::string option;
                while (words >> option)
                {
                    // Options may come in any order, and a bare shape name is one of them; if
                    // several are given, the last one wins. A new shape built in Shape must also
                    // be added here, or its name is refused as an unknown option.
                    static const std::string shapes[] = {"rect",  "circle", "ring",    "diamond", "frame",
                                                         "koi",   "spots",  "shade",   "stone",   "gem",
                                                         "panel", "fish",   "tadpole", "jelly",   "plant"};
                    if (std::find(std::begin(shapes), std::end(shapes), option) != std::end(shapes) ||
                        content_tool::IsPreyShape(option) || content_tool::IsDragonShape(option))
                    {
                        p.shape = option;
                    }
                    else if (option == "pivot")
                    {
                        words >> p.pivotX >> p.pivotY;
                    }
                    else if (option == "ppu")
                    {
                        words >> p.pixelsPerUnit;
                    }
                    else if (option == "sheet")
                    {
                        words >> p.sheet;
                    }
                    else if (option == "border")
                    {
                        words >> p.border[0] >> p.border[1] >> p.border[2] >> p.border[3];
                    }
                    else
                    {
                        throw ManifestError("unknown picture option " + option);
                    }
                }
                if (!words.eof() && words.fail())
                    throw ManifestError("bad picture option value");
                // Checking the border here lets the error carry the manifest line. The 1x values
                // are enough to check proportions, because Build multiplies size and border by the
                // same scale.
                if (!p.texture)
                {
                    engine::archive::SpriteData check;
                    check.width = p.width;
                    check.height = p.height;
                    std::copy(std::begin(p.border), std::end(p.border), check.border);
                    if (const char* problem = engine::archive::SpriteBorderProblem(check))
                        throw ManifestError(std::string(problem) + ": sprite " + p.name);
                }
                // The current size is the index that the picture gets from the push_back below, so
                // the two lines must keep this order. The other assets follow the same pattern.
                m.order.push_back({m.pictures.size(), true});
                m.pictures.push_back(p);
                continue;
            }
            // Takes everything after the name, inner spaces included, so texts need no quotes.
            // When nothing but blanks follows, the search returns npos and the erase leaves an
            // empty string.
            std::string rest;
            std::getline(words, rest);
            rest.erase(0, rest.find_first_not_of(" \t"));
            AssetArchive::Payload payload;
            if (kind == "template")
            {
                // Without a further word the asset's own name serves as the template's content;
                // scenes do the same.
                payload = TemplateData{rest.empty() ? name : rest};
            }
            else if (kind == "scene")
            {
                payload = SceneData{rest.empty() ? name : rest};
            }
            else if (kind == "sound")
            {
                std::size_t used = 0;
                float seconds = std::stof(rest, &used);
                // Written as a negated comparison so that NaN fails along with zero and negative
                // lengths; infinity passes that test and is caught by isfinite.
                if (!(seconds > 0.0f) || !std::isfinite(seconds))
                    throw ManifestError("bad sound length " + rest);
                const std::uint32_t rate = content_tool::SoundRate(seconds);
                payload = SoundClipData{seconds, rate, 1, content_tool::SynthesiseSound(name, seconds, rate)};
            }
            else if (kind == "text")
            {
                payload = TextData{Unescape(rest)};
            }
            else
            {
                throw ManifestError("unknown asset kind " + kind);
            }
            m.order.push_back({m.others.size(), false});
            m.others.emplace_back(name, std::move(payload));
        }
        catch (const std::logic_error& e)
        {  // std::stoi and friends
            throw ManifestError(inPath.string() + ":" + std::to_string(number) + ": bad number in: " + line);
        }
        catch (const ManifestError& e)
        {
            throw ManifestError(inPath.string() + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    if (m.base.empty())
        throw ManifestError(inPath.string() + ": names no archive");
    // The stem is the file name without its last extension, so "pond.txt" may only declare
    // "archive pond".
    if (m.base != inPath.stem().string())
        throw ManifestError(inPath.string() + ": archive " + m.base + " must live in a file of its own name");
    return m;
}

// How much of the shape covers the point (dx, dy) in -1..1 (y up), and how bright it is there (1: the
// line's colour). Shapes: circle, ring, diamond, frame, rect, and the drawn ones: koi (a body seen from
// above, head to the right), spots (round patches of a skin), shade (light along the spine), stone
// (a lumpy lit pebble), gem (a cut stone with facets), panel (a rounded plate with a darker rim), fish,
// tadpole and jelly (prey seen from above, heads to the right) and plant (a rosette of leaves).
struct Coverage
{
    bool inside = true;
    // May go above 1 to lighten the colour. Draw clamps the result: 200 at brightness 1.3 would be
    // 260 and becomes 255.
    float brightness = 1.0f;
    float alpha = 1.0f;
};

// Prey and dragon shapes are tried first, so a name they claim never reaches the branches below.
// The point (dx, dy) is relative to the picture's half size, which makes a circle an ellipse in an
// oblong picture, while border, x, y, w and h are pixels of the scaled picture.
Coverage Shape(const PictureLine& p, float dx, float dy, float border, std::uint32_t w, std::uint32_t h,
               std::uint32_t x, std::uint32_t y)
{
    constexpr float pi = 3.14159265f;
    if (content_tool::IsPreyShape(p.shape))
    {
        // The prey drawing gets its point in pixels from the centre, so the relative coordinates
        // are multiplied back by half the size; the dragon drawing takes them as they are. In
        // both, partial coverage is folded into alpha, so a half-covered pixel comes out at half
        // its opacity.
        const auto prey = content_tool::DrawPreyPixel(p.shape, dx * w / 2, dy * h / 2, w, h);
        return {prey.coverage > 0.0f, prey.brightness, prey.coverage * prey.alpha};
    }
    if (content_tool::IsDragonShape(p.shape))
    {
        const auto dragon = content_tool::DrawDragonPixel(p.shape, p.name, dx, dy, w, h);
        return {dragon.coverage > 0.0f, dragon.brightness, dragon.coverage * dragon.alpha};
    }
    // The distance is 1 at the middle of each side. For a ring of 64 by 64 pixels Draw passes a
    // border of 8, so the hole ends at 1 - 16/64 = 0.75, which leaves a band 8 pixels wide.
    const float r = std::sqrt(dx * dx + dy * dy);
    // The defaults cover the whole picture at full colour, which is why "rect" has no branch of
    // its own.
    Coverage c;
    if (p.shape == "circle")
        c.inside = r <= 1.0f;
    else if (p.shape == "ring")
        c.inside = r <= 1.0f && r >= 1.0f - 2.0f * border / std::min(w, h);
    else if (p.shape == "diamond")
        c.inside = std::fabs(dx) + std::fabs(dy) <= 1.0f;
    else if (p.shape == "frame")
        c.inside = x < border || y < border || x + border >= w || y + border >= h;
    else if (p.shape == "koi")
    {
        // Thin at the tail (left), round at the head (right).
        const float u = (dx + 1.0f) / 2.0f;
        // The sine closes the body at both ends and the last factor shifts its bulk towards the
        // head: the half width is about 0.37 at u = 0.25 but 0.64 at u = 0.75. Capping u keeps the
        // sine positive, since a negative base with a fractional power gives NaN.
        const float half = 0.95f * std::pow(std::sin(pi * std::min(u, 0.999f)), 0.6f) * (0.3f + 0.7f * u);
        c.inside = std::fabs(dy) <= half;
    }
    else if (p.shape == "spots")
    {
        // The sequence restarts from the name for each pixel, so all pixels test the same seven
        // spots, and the 1x and 2x pictures share one pattern.
        std::uint32_t seed = content_tool::NameSeed(p.name);
        auto next = [&seed]
        {
            // Relies on unsigned 32-bit wrap-around. The upper 24 bits divided by 2^24 give a
            // value from 0 up to but not including 1, which a float holds exactly.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        c.inside = false;
        for (int i = 0; i < 7 && !c.inside; ++i)
        {
            // The draws are used in the order x, y, radius; swapping them changes the pattern of
            // every existing skin picture. Radii run from 0.15 to 0.4, and halving the y term
            // below stretches each spot vertically.
            const float sx = next() * 1.8f - 0.9f, sy = next() * 1.4f - 0.7f, sr = 0.15f + next() * 0.25f;
            c.inside = (dx - sx) * (dx - sx) + (dy - sy) * (dy - sy) * 0.5f <= sr * sr;
        }
    }
    else if (p.shape == "shade")
        c.alpha = std::max(0.0f, 1.0f - std::fabs(dy) * 1.2f);
    else if (p.shape == "stone")
    {
        // Turns the name into a phase between 0 and 6.27, about a full turn in radians, so stones
        // differ by name. The two waves move the outline between 0.69 and 0.99 at most, which
        // keeps it within the picture.
        const float seed = static_cast<float>(content_tool::NameSeed(p.name) % 628) / 100.0f;
        const float angle = std::atan2(dy, dx);
        c.inside = r <= 0.84f + 0.1f * std::sin(3.0f * angle + seed) + 0.05f * std::sin(5.0f * angle + 2.0f * seed);
        c.brightness = 0.75f + 0.35f * (dy + 1.0f) / 2.0f - 0.15f * r;
    }
    else if (p.shape == "gem")
    {
        const float d = std::fabs(dx) + std::fabs(dy);
        c.inside = d <= 1.0f;
        // The middle is the brightest facet and the four quadrants are lit from the upper left:
        // (-0.3, 0.3) gives 1.2 and (0.3, -0.3) gives 0.65.
        c.brightness = d < 0.35f ? 1.3f : (dy > 0 ? (dx < 0 ? 1.2f : 1.0f) : (dx < 0 ? 0.8f : 0.65f));
    }
    else if (p.shape == "fish")
    {
        // Seen from above, head to the right: an oval body, a forked tail on the left, dark eyes.
        const float body = (dx - 0.15f) * (dx - 0.15f) / 0.5f + dy * dy / 0.36f;
        // The first bound widens the tail leftwards from -0.45; the second cuts the fork, but only
        // left of -0.7, where it turns positive. At dx = -1 the tail covers heights from 0.36 to
        // 0.88 on both sides.
        const bool tail = dx < -0.45f && std::fabs(dy) <= (-0.45f - dx) * 1.6f && std::fabs(dy) >= (-0.7f - dx) * 1.2f;
        c.inside = body <= 1.0f || tail;
        const bool eye = (dx - 0.6f) * (dx - 0.6f) + (std::fabs(dy) - 0.28f) * (std::fabs(dy) - 0.28f) <= 0.012f;
        c.brightness = eye ? 0.25f : 1.1f - 0.4f * std::fabs(dy);
    }
    else if (p.shape == "tadpole")
    {
        // A round head on the right and a tail thinning and waving to the left.
        const bool head = (dx - 0.45f) * (dx - 0.45f) / 0.3f + dy * dy / 0.55f <= 1.0f;
        const float wave = 0.15f * std::sin((dx + 1.0f) * 2.5f * pi);
        // The tail follows the wave as its centre line, with a half thickness growing from 0.05 at
        // the left edge to 0.3 at dx = 0.3, where it is already under the head.
        const bool tail = dx < 0.3f && std::fabs(dy - wave) <= 0.05f + 0.25f * (dx + 1.0f) / 1.3f;
        c.inside = head || tail;
        c.brightness = head ? 1.0f - 0.3f * r : 0.85f;
    }
    else if (p.shape == "jelly")
    {
        // A bell with a scalloped rim, clear towards its edge.
        const float angle = std::atan2(dy, dx);
        c.inside = r <= 0.9f + 0.1f * std::cos(8.0f * angle);
        // Full opacity lasts until r is about 0.29, then fades to 0.5 at r = 1.
        c.alpha = std::clamp(1.2f - r * 0.7f, 0.3f, 1.0f);
        c.brightness = r < 0.35f ? 1.2f : 1.0f;
    }
    else if (p.shape == "plant")
    {
        // Leaves around a centre, darker towards their tips; the name turns them.
        const float turn = static_cast<float>(content_tool::NameSeed(p.name) % 628) / 100.0f;
        const float angle = std::atan2(dy, dx);
        // The absolute value of the cosine peaks six times in a turn, giving six leaves that reach
        // from 0.35 at the gaps to 1 at the tips.
        c.inside = r <= 0.35f + 0.65f * std::pow(std::fabs(std::cos(3.0f * angle + turn)), 0.7f);
        c.brightness = 1.15f - 0.45f * r;
    }
    else if (p.shape == "panel")
    {
        const float corner = 0.25f;
        // How far the point lies beyond the straight part of each side; zero in one of them leaves
        // a straight edge. At (0.9, 0.9) both are 0.15 and the sum of squares 0.045 is inside
        // 0.0625, yet above 0.0225, so it is rim. At (0.95, 0.95) the sum is 0.08, outside.
        const float ex = std::max(0.0f, std::fabs(dx) - (1.0f - corner)),
                    ey = std::max(0.0f, std::fabs(dy) - (1.0f - corner));
        c.inside = ex * ex + ey * ey <= corner * corner;
        const bool rim = x < border || y < border || x + border >= w || y + border >= h ||
                         ex * ex + ey * ey >= (corner * 0.6f) * (corner * 0.6f);
        c.brightness = rim ? 0.7f : 1.0f;
    }
    return c;
}

// A placeholder picture: the colour inside the shape (lit as the shape says), transparent outside it.
std::vector<std::uint8_t> Draw(const PictureLine& p, std::uint32_t inScale)
{
    std::uint32_t w = p.width * inScale, h = p.height * inScale;
    // Starts as all zeros, so pixels that the loop skips stay fully transparent.
    std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4, 0);
    float cx = w / 2.0f, cy = h / 2.0f;
    // Line thickness for ring, frame and panel, an eighth of the shorter side and at least one
    // pixel. It has nothing to do with the manifest's border option, which Build stores in the
    // sprite. Being taken from the scaled size, it doubles at 2x.
    float border = std::max(1.0f, std::min(w, h) / 8.0f);
    for (std::uint32_t y = 0; y < h; ++y)
    {
        for (std::uint32_t x = 0; x < w; ++x)
        {
            // Samples at pixel centres, which keeps shapes symmetric: a width of 4 gives -0.75,
            // -0.25, 0.25 and 0.75. Row 0 has negative dy and is therefore the bottom of the
            // shape.
            float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
            const Coverage c = Shape(p, dx, dy, border, w, h, x, y);
            if (!c.inside)
                continue;
            // The clamp has to come before the cast, because converting a float outside the range
            // of the byte type is undefined behaviour.
            auto lit = [&c](std::uint8_t v)
            { return static_cast<std::uint8_t>(std::clamp(v * c.brightness, 0.0f, 255.0f)); };
            std::uint8_t* px = &rgba[(std::size_t{y} * w + x) * 4];
            px[0] = lit(p.colour.r);
            px[1] = lit(p.colour.g);
            px[2] = lit(p.colour.b);
            px[3] = static_cast<std::uint8_t>(p.colour.a * c.alpha);
        }
    }
    return rgba;
}

// Called once per variant with the same manifest. Only pictures depend on the scale; other assets
// go into both variants alike, so they must not be moved out of the manifest.
std::vector<std::uint8_t> Build(const Manifest& m, const std::string& inName, std::uint32_t inScale)
{
    ArchiveWriter writer(inName);
    for (auto [index, isPicture] : m.order)
    {
        if (isPicture)
        {
            const PictureLine& p = m.pictures[index];
            if (p.texture)
            {
                writer.Add(p.name, TextureData{p.width * inScale, p.height * inScale, Draw(p, inScale)});
            }
            else
            {
                // Pixels and pixels per unit grow together, so 64 pixels at 100 per unit and 128
                // at 200 both measure 0.64 units. The border follows the pixels; the pivot is
                // passed unscaled.
                SpriteData sprite{p.width * inScale,
                                  p.height * inScale,
                                  p.pivotX,
                                  p.pivotY,
                                  p.pixelsPerUnit * static_cast<float>(inScale),
                                  p.sheet,
                                  Draw(p, inScale)};
                for (int k = 0; k < 4; ++k)
                    sprite.border[k] = p.border[k] * static_cast<float>(inScale);
                writer.Add(p.name, std::move(sprite));
            }
        }
        else
        {
            writer.Add(m.others[index].first, m.others[index].second);
        }
    }
    return writer.Bytes();
}

void WriteIfChanged(const fs::path& inPath, const std::vector<std::uint8_t>& inBytes)
{
    {
        std::ifstream old(inPath, std::ios::binary);
        if (old)
        {
            std::vector<std::uint8_t> have((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (have == inBytes)
            {
                // The content is left alone but the time is renewed, so a build that compares file
                // times sees the archive as newer than its manifest.
                fs::last_write_time(inPath, fs::file_time_type::clock::now());
                return;
            }
        }
    }
    // The bytes go to a neighbouring file that is then renamed over the target, so a failed write
    // leaves the old archive in place. The inner blocks close each stream before the rename.
    fs::path temporary = inPath;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(inBytes.data()), static_cast<std::streamsize>(inBytes.size()));
        if (!out)
            throw ManifestError("cannot write " + temporary.string());
    }
    fs::rename(temporary, inPath);
}

}  // namespace

// Returns 2 for wrong usage, 1 for any failure and 0 on success. Manifests are handled one at a
// time, so archives written before a failing manifest stay on disk, while the platform's manifest
// archive is not renewed.
int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: kelpo_content_tool <package archive folder> <server folder> <manifest>...\n";
        return 2;
    }
    try
    {
        fs::path packageDir = argv[1], serverDir = argv[2];
        fs::create_directories(packageDir);
        fs::create_directories(serverDir);
        // Collects the packaged archives with their variant suffix, one per line, such as
        // "pond.1x" and "pond.2x". Server archives are left out, and the order follows the command
        // line.
        std::string listing;
        for (int i = 3; i < argc; ++i)
        {
            Manifest m = ReadManifest(argv[i]);
            const fs::path& dir = m.server ? serverDir : packageDir;
            std::vector<std::pair<std::string, std::uint32_t>> outputs;
            if (m.variants)
                outputs = {{m.base + ".1x", 1}, {m.base + ".2x", 2}};
            else
                outputs = {{m.base, 1}};
            for (const auto& [name, scale] : outputs)
            {
                WriteIfChanged(dir / name, Build(m, name, scale));
                if (!m.server)
                    listing += name + "\n";
            }
        }
        // The platform's manifest archive, named like its folder.
        std::string platform = packageDir.filename().string();
        ArchiveWriter manifest(platform);
        manifest.Add("AssetBundleManifest", TextData{listing});
        // Must come after the loop, since the listing is complete only then.
        WriteIfChanged(packageDir / platform, manifest.Bytes());
    }
    catch (const std::exception& e)
    {
        std::cerr << "kelpo_content_tool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
