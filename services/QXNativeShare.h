#pragma once
// Shares a picture of a koi or a dragon through the system's share sheet: a hidden stage of the main
// scene is dressed, drawn by its own camera into a square picture, written as a JPEG into the temporary
// cache and handed to the share sheet with a short text.

#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "platform/Folders.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

class FishAnimationClass;
class GeneticsClass;

class QXNativeShare : public engine::Behaviour
{
public:
    static inline QXNativeShare* Obj = nullptr;
    static constexpr int PICTURE_SIZE = 512;  // times the content scale
    static constexpr const char* FOLDER_NAME = "sharemedia";
    // Where the game's web page address comes from (its default is a placeholder).
    static constexpr const char* WEB_ADDRESS_KEY = "share.webAddress";
    static constexpr const char* DEFAULT_WEB_ADDRESS = "https://www.example.com/kelpo";

    engine::Ref<engine::Camera> _shareCamera;
    engine::Ref<engine::SceneObject> _koiObject;
    engine::Ref<FishAnimationClass> _fish;
    engine::Ref<engine::SceneObject> _dragonObject;
    engine::Ref<engine::SpriteRenderer> _dragonBase;
    engine::Ref<engine::SpriteRenderer> _dragonSpot;

    ~QXNativeShare() override;

    void Start() override;
    void OnDisable() override;

    void ShareFish(const GeneticsClass& inGenetics);
    void ShareDragon(int inPatternIndex, int inColorBaseIndex, int inSpotColorIndex, bool inJustAscended,
                     const std::string& inScreenName);
    // Draws the stage and writes the picture; the file's path, or none when nothing was written.
    std::optional<std::filesystem::path> MakeAndWriteJpegToFile(engine::SceneObject* inKoiOrDragonObj);

    const std::filesystem::path& ShareMediaFolderPath() const { return _shareMediaFolderPath; }
    // " #QuilloGame - " and the web address, after every share text.
    static std::string ShareSuffix();
    // "sharemedia" + "ddMMMHHmmss" of the local time + ".jpg".
    static std::string FileName(std::chrono::system_clock::time_point inTime);

    // How the picture reaches the disk (tests put a full disk in its place).
    using Writer =
        std::function<platform::Files::WriteResult(const std::filesystem::path&, std::span<const std::uint8_t>)>;
    void UseWriter(Writer inWriter) { _writer = std::move(inWriter); }

private:
    engine::Routine KoiRoutine(std::string inName, int inPattern, int inBase, int inSpot, bool inAgility, bool inSpeed,
                               int inLevel);
    engine::Routine DragonRoutine(int inPattern, int inBase, int inSpot, bool inJustAscended);
    void OpenShareSheet(const std::filesystem::path& inPicture, const std::string& inText);
    // Empties the share folder: only exactly our own folder is removed, and a link in its place goes as a
    // link, so nothing outside it is ever deleted.
    bool ResetFolder(std::string& outError);

    std::filesystem::path _shareMediaFolderPath;
    Writer _writer;
};
