/*
 * Makes engine assets from the plain entries of an archive and shares them. Look-ups go through
 * Make, which builds an asset the first time and keeps it in _made under its type and name. Pixels
 * and samples are moved out of the archive rather than copied, so _made is what lets a second
 * look-up still find them. A sprite may pull in the texture of its sheet by the same path. Unload
 * empties _made and the archive together.
 */
#include "engine/archive/AssetBundle.h"

#include "engine/Scene.h"

namespace engine::archive
{

// The qualified name is needed: a plain Instantiate would find this member function instead of the
// engine's.
SceneObject* TemplateAsset::Instantiate(Transform* inParent) const
{
    return engine::Instantiate(factory, inParent);
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::vector<std::uint8_t> inBytes, std::size_t inBytesPerStep)
    : _read(std::move(inBytes), inBytesPerStep)
{
}

bool AssetBundleCreateRequest::Step()
{
    if (isDone())
        return true;
    if (_read.Step())
    {
        // The bundle is set before Complete(), so whatever reacts to completion finds it. After a
        // failed read it stays null and error() has the text.
        if (_read.Result())
            _bundle = std::make_shared<AssetBundle>(_read.Result());
        Complete();
    }
    else
    {
        SetProgress(_read.Progress());
    }
    return isDone();
}

AssetBundle::AssetBundle(std::shared_ptr<AssetArchive> inArchive) : _archive(std::move(inArchive))
{
}

// Also writes outError on success, with an empty text, so a caller's old message does not linger.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> inBytes, std::string* outError)
{
    ArchiveLoadOperation read(std::move(inBytes), SIZE_MAX);
    read.Finish();
    if (outError)
        *outError = read.Error();
    return read.Result() ? std::make_shared<AssetBundle>(read.Result()) : nullptr;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<std::uint8_t> inBytes)
{
    return std::make_shared<AssetBundleCreateRequest>(std::move(inBytes));
}

bool AssetBundle::Contains(const std::string& inAssetName) const
{
    return _archive->Contains(inAssetName);
}

// A name used by assets of two types appears twice.
std::vector<std::string> AssetBundle::GetAllAssetNames() const
{
    std::vector<std::string> names;
    for (const auto& e : _archive->Entries())
        names.push_back(e.name);
    return names;
}

namespace
{

// Takes the archive's pixels: the asset made of them is kept by the bundle, so none need stay behind.
std::optional<std::vector<std::uint8_t>> TakePixels(std::vector<std::uint8_t>& inRgba)
{
    // No pixels becomes nullopt rather than an empty vector, so the texture shows that it has
    // none.
    if (inRgba.empty())
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> out(std::move(inRgba));
    inRgba = {};
    return out;
}

}  // namespace

// Going through Make gives all sprites of a sheet one shared Texture, whichever of them is loaded
// first.
std::shared_ptr<Texture> AssetBundle::SheetTexture(const std::string& inSheetName)
{
    const AssetArchive::Entry* entry = _archive->FindEntry(inSheetName, AssetType::Texture);
    return entry ? std::static_pointer_cast<Texture>(Make(*entry)) : nullptr;
}

// The result is untyped; the type in the key is the only record of what it points to, so callers
// must cast to the class built for that type. inEntry must be an element of this archive's own
// entries, since its position is worked out from its address.
std::shared_ptr<void> AssetBundle::Make(const AssetArchive::Entry& inEntry)
{
    auto key = std::make_pair(inEntry.type, inEntry.name);
    // This must come before the payload is touched: a second build would find the pixels or
    // samples already taken.
    if (auto it = _made.find(key); it != _made.end())
        return it->second;
    std::shared_ptr<void> made;
    AssetArchive::Payload& payload = _archive->PayloadToHandOver(inEntry);
    switch (inEntry.type)
    {
    case AssetType::Texture:
    {
        auto& t = std::get<TextureData>(payload);
        made = std::make_shared<Texture>(
            Texture{inEntry.name, static_cast<int>(t.width), static_cast<int>(t.height), TakePixels(t.rgba)});
        break;
    }
    case AssetType::Sprite:
    {
        auto& s = std::get<SpriteData>(payload);
        auto sprite = std::make_shared<Sprite>();
        sprite->name = inEntry.name;
        // A sprite of a sheet draws from the sheet's texture; any other from a texture of its own pixels.
        if (!s.sheet.empty())
            sprite->texture = SheetTexture(s.sheet);
        // Also reached when the named sheet is not in the archive; the sprite then falls back on
        // its own pixels.
        if (!sprite->texture)
            sprite->texture = std::make_shared<Texture>(
                Texture{inEntry.name, static_cast<int>(s.width), static_cast<int>(s.height), TakePixels(s.rgba)});
        sprite->rect = Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
        sprite->pivot = Vector2(s.pivotX, s.pivotY);
        sprite->pixelsPerUnit = s.pixelsPerUnit;
        sprite->border = {s.border[0], s.border[1], s.border[2], s.border[3]};
        made = sprite;
        break;
    }
    case AssetType::SoundClip:
    {
        auto& c = std::get<SoundClipData>(payload);
        auto clip = std::make_shared<AudioClip>();
        clip->name = inEntry.name;
        clip->length = c.lengthSeconds;
        // A clip without samples gets just its name and length; the other fields keep their
        // defaults.
        if (!c.samples.empty())
        {
            clip->channels = c.channels;
            clip->frequency = static_cast<int>(c.sampleRate);
            clip->samples = std::move(c.samples);
            c.samples = {};
        }
        made = clip;
        break;
    }
    case AssetType::Text:
        made = std::make_shared<TextAsset>(TextAsset{inEntry.name, std::get<TextData>(inEntry.data).text});
        break;
    case AssetType::Template:
        made =
            std::make_shared<TemplateAsset>(TemplateAsset{inEntry.name, std::get<TemplateData>(inEntry.data).factory});
        break;
    case AssetType::Scene:
        made = std::make_shared<SceneAsset>(SceneAsset{inEntry.name, std::get<SceneData>(inEntry.data).builder});
        break;
    }
    _made.emplace(std::move(key), made);
    return made;
}

// The sheet name is still in the entry after its pixels were handed over, so sprites made earlier
// are found too.
std::vector<std::shared_ptr<Sprite>> AssetBundle::SpritesOfSheet(const std::string& inSheetName)
{
    std::vector<std::shared_ptr<Sprite>> out;
    for (std::size_t i : _archive->IndicesOf(AssetType::Sprite))
    {
        const auto& entry = _archive->Entries()[i];
        if (std::get<SpriteData>(entry.data).sheet == inSheetName)
            out.push_back(std::static_pointer_cast<Sprite>(Make(entry)));
    }
    return out;
}

void AssetBundle::Unload(bool inUnloadAllLoadedObjects)
{
    if (inUnloadAllLoadedObjects)
    {
        for (auto& [key, made] : _made)
        {
            if (key.first == AssetType::Texture)
                std::static_pointer_cast<Texture>(made)->pixels.reset();
            // A sprite's own texture has no entry in _made and can be reached only through the
            // sprite. For a sheet's texture this may repeat the reset, which does no harm.
            if (key.first == AssetType::Sprite)
            {
                auto sprite = std::static_pointer_cast<Sprite>(made);
                if (sprite->texture)
                    sprite->texture->pixels.reset();
            }
            if (key.first == AssetType::SoundClip)
                std::static_pointer_cast<AudioClip>(made)->samples.reset();
        }
    }
    // Drops only the bundle's share of ownership: assets held elsewhere live on.
    _made.clear();
    _archive->Unload(inUnloadAllLoadedObjects);
}

}  // namespace engine::archive
