#pragma once
// A loaded asset archive as the game sees it: engine assets (textures, sprites, sound clips, texts,
// template and scene references) made on first look-up and kept, typed look-up by name, loading all
// assets of a type over frames, and unloading.

#include "engine/Assets.h"
#include "engine/AsyncOperation.h"
#include "engine/archive/AssetArchive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::archive
{

// A template asset: names a registered template factory.
struct TemplateAsset
{
    std::string name;
    std::string factory;
    // Builds a fresh tree from the named factory (throws for a factory that is not registered).
    SceneObject* Instantiate(Transform* inParent = nullptr) const;
};

// A scene asset: names a registered scene builder.
struct SceneAsset
{
    std::string name;
    std::string builder;
};

template <class T>
struct BundleAssetType;
template <>
struct BundleAssetType<Sprite>
{
    static constexpr AssetType value = AssetType::Sprite;
};
template <>
struct BundleAssetType<Texture>
{
    static constexpr AssetType value = AssetType::Texture;
};
template <>
struct BundleAssetType<AudioClip>
{
    static constexpr AssetType value = AssetType::SoundClip;
};
template <>
struct BundleAssetType<TextAsset>
{
    static constexpr AssetType value = AssetType::Text;
};
template <>
struct BundleAssetType<TemplateAsset>
{
    static constexpr AssetType value = AssetType::Template;
};
template <>
struct BundleAssetType<SceneAsset>
{
    static constexpr AssetType value = AssetType::Scene;
};

class AssetBundle;

// Reading an archive from bytes over frames. Step() once a frame; done with a bundle, or with an error.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    explicit AssetBundleCreateRequest(std::vector<std::uint8_t> inBytes,
                                      std::size_t inBytesPerStep = ArchiveLoadOperation::kDefaultBytesPerStep);
    // Advances the read; true once done.
    bool Step();
    // The bundle when done without error, else none.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return _bundle; }
    const std::string& error() const { return _read.Error(); }

private:
    ArchiveLoadOperation _read;
    std::shared_ptr<AssetBundle> _bundle;
};

// Gathering every asset of one type over frames. Step() once a frame.
template <class T>
class AssetBundleRequest : public AsyncOperation
{
public:
    AssetBundleRequest(std::shared_ptr<AssetBundle> inBundle, std::size_t inPerStep = 8);
    bool Step();
    // Complete once done, in archive order.
    const std::vector<std::shared_ptr<T>>& allAssets() const { return _assets; }

private:
    std::shared_ptr<AssetBundle> _bundle;
    std::vector<std::size_t> _indices;
    std::size_t _next = 0;
    std::size_t _perStep;
    std::vector<std::shared_ptr<T>> _assets;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle>
{
public:
    explicit AssetBundle(std::shared_ptr<AssetArchive> inArchive);

    // Reads a whole archive at once: none and the error text when it is damaged. The bytes are taken, so a
    // caller done with them moves them in rather than holding a second copy while the archive is read.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> inBytes,
                                                       std::string* outError = nullptr);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> inBytes);

    // The archive's own name (its file name, such as "qxassets.2x").
    const std::string& name() const { return _archive->Name(); }
    // Whether it holds an asset of that name, of any type.
    bool Contains(const std::string& inAssetName) const;
    std::vector<std::string> GetAllAssetNames() const;

    // The asset of that type and name, made once and then shared; none when there is none or the bundle
    // was unloaded.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& inAssetName)
    {
        const AssetArchive::Entry* entry = _archive->FindEntry(inAssetName, BundleAssetType<T>::value);
        return entry ? std::static_pointer_cast<T>(Make(*entry)) : nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets()
    {
        std::vector<std::shared_ptr<T>> out;
        for (std::size_t i : _archive->IndicesOf(BundleAssetType<T>::value))
            out.push_back(std::static_pointer_cast<T>(Make(_archive->Entries()[i])));
        return out;
    }
    template <class T>
    std::shared_ptr<AssetBundleRequest<T>> LoadAllAssetsAsync()
    {
        return std::make_shared<AssetBundleRequest<T>>(shared_from_this());
    }

    // Sprites cut from the named texture, in archive order.
    std::vector<std::shared_ptr<Sprite>> SpritesOfSheet(const std::string& inSheetName);

    // Forgets the assets. With inUnloadAllLoadedObjects the assets already handed out lose their pixels
    // and samples as well; without it they stay as they are.
    void Unload(bool inUnloadAllLoadedObjects);
    bool isUnloaded() const { return _archive->IsUnloaded(); }

    const AssetArchive& archive() const { return *_archive; }

private:
    template <class T>
    friend class AssetBundleRequest;
    std::shared_ptr<void> Make(const AssetArchive::Entry& inEntry);
    std::shared_ptr<Texture> SheetTexture(const std::string& inSheetName);

    std::shared_ptr<AssetArchive> _archive;
    std::map<std::pair<AssetType, std::string>, std::shared_ptr<void>> _made;
};

template <class T>
AssetBundleRequest<T>::AssetBundleRequest(std::shared_ptr<AssetBundle> inBundle, std::size_t inPerStep)
    : _bundle(std::move(inBundle))
    , _perStep(inPerStep == 0 ? 1 : inPerStep)
{
    if (_bundle)
        _indices = _bundle->_archive->IndicesOf(BundleAssetType<T>::value);
    if (_indices.empty())
        Complete();
}

template <class T>
bool AssetBundleRequest<T>::Step()
{
    if (isDone())
        return true;
    for (std::size_t n = 0; n < _perStep && _next < _indices.size(); ++n)
        _assets.push_back(std::static_pointer_cast<T>(_bundle->Make(_bundle->_archive->Entries()[_indices[_next++]])));
    SetProgress(static_cast<float>(_next) / static_cast<float>(_indices.size()));
    if (_next >= _indices.size())
        Complete();
    return isDone();
}

}  // namespace engine::archive
