// The share picture: one world subtree through the share camera alone, written as a JPEG into the share
// folder, with a full disk and an unsafe folder handled.
#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Graphics.h"
#include "engine/Harness.h"
#include "engine/Picture.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/window/Fonts.h"
#include "platform/window/Offscreen.h"
#include "scenes/AlertTemplates.h"
#include "services/QXNativeShare.h"
#include "shell/GameClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/ui/AlertManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
using namespace engine;
namespace fs = std::filesystem;

// Builds the texture in memory, so the colours depend on no picture file. The buffer holds four
// bytes a pixel, red, green, blue and alpha; it starts filled with 255 and the loop leaves each
// fourth byte alone, which keeps the sprite opaque.
std::shared_ptr<Sprite> SolidSprite(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 8;
    texture->pixels = std::vector<std::uint8_t>(8 * 8 * 4, 255);
    for (std::size_t i = 0; i < texture->pixels->size(); i += 4)
        (*texture->pixels)[i] = r, (*texture->pixels)[i + 1] = g, (*texture->pixels)[i + 2] = b;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, 8, 8};
    sprite->pixelsPerUnit = 0.1f;  // 80 units wide
    return sprite;
}

// Hangs a sprite on a new scene object; a null parent leaves it outside the stage. The renderer is
// returned so that the caller can still move the object through its transform.
SpriteRenderer* Picture(const char* inName, Transform* inParent, std::shared_ptr<Sprite> inSprite, int inOrder)
{
    auto* object = SceneObject::Create(inName, inParent);
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = std::move(inSprite);
    renderer->sortingOrder = inOrder;
    return renderer;
}

// Sets up a stage, its camera and a decoy sprite for each test. Much of what it touches is global
// (the renderer backend, the folders, the services, the device details), so the destructor has to
// undo it, or the next test would start with leftovers.
class NativeShare : public ::testing::Test
{
protected:
    NativeShare()
    {
        // The process id keeps test processes that run side by side out of each other's folder;
        // the removal clears what an earlier run with the same id may have left.
        cache = fs::temp_directory_path() / ("kelpo-native-share-" + std::to_string(::getpid()));
        fs::remove_all(cache);
        platform::Folders::OverrideTemporaryCachePath(cache);
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        game = std::make_unique<GameClass>();
        scenes::RegisterAlertTemplates();
        Graphics::backend(&graphics);

        // The stage far from the world's centre, where a red sprite of a higher order lies outside it.
        auto* root = SceneObject::Create("QXNativeShare");
        root->transform()->position({5000, 0, 0});
        share = root->AddComponent<QXNativeShare>();
        auto* cameraObject = SceneObject::Create("ShareCamera", root->transform());
        cameraObject->transform()->localPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<Camera>();
        // The view reaches 80 units up and down from its middle, 160 in all, and the stage's
        // sprite is 80 wide. In a square picture the sprite fills the middle half each way, so the
        // centre is green and the corners keep the blue background.
        camera->orthographicSize = 80;
        camera->backgroundColor = {0, 0, 1, 1};
        // Nothing in the tests switches the camera on again, so a share has to manage with a
        // camera that starts disabled.
        camera->enabled(false);
        share->_shareCamera = camera;
        stage = SceneObject::Create("_dragonObject", root->transform());
        share->_dragonObject = stage;
        Picture("green", stage->transform(), SolidSprite(0, 255, 0), 0);
        // It sits at the stage's own world position, and its order 5 beats the green sprite's 0: a
        // camera that drew the whole scene would show red in the centre.
        Picture("outside", nullptr, SolidSprite(255, 0, 0), 5)->transform()->position({5000, 0, 0});
        h.Step();
    }
    ~NativeShare() override
    {
        // The global backend points at a member that is destroyed after this body, so it is
        // cleared before anything else.
        Graphics::backend(nullptr);
        AlertManager::DestroyAll();
        game.reset();
        DeviceDetailsClass::Obj.reset();
        platform::Services::Reset();
        platform::Folders::ClearOverrides();
        fs::remove_all(cache);
    }
    // Has to name the folder the share writes to: one test lists it, another plants a link in its
    // place.
    fs::path Folder() const { return cache / "sharemedia"; }

    // Members are built in this order and destroyed in reverse. The graphics take the harness's
    // engine and the fonts, so both have to be declared before them.
    Harness h;
    window::Fonts fonts;
    window::OffscreenGraphics graphics{h.engine(), fonts};
    fs::path cache;
    std::unique_ptr<GameClass> game;
    QXNativeShare* share = nullptr;
    SceneObject* stage = nullptr;
};

TEST_F(NativeShare, TheStageAloneIsDrawnThroughItsCameraAtTheDevicesScale)
{
    for (const int screenHeight : {1280, 2560})
    {
        DeviceDetailsClass::Obj =
            std::make_unique<DeviceDetailsClass>(570, 760, "Android OS 14", "Test", 720, screenHeight);
        // Worked out from the device set just above, so it has to be read anew on each pass.
        const int size = QXNativeShare::PICTURE_SIZE * DeviceDetailsClass::Obj->ContentScaleFactor();
        // The call leaves this object inactive, so the second pass has to wake it again. The stage
        // is not woken here: the green centre of the second picture shows that the call does that
        // itself.
        share->gameObject()->SetActive(true);  // as a share does before it draws
        const auto file = share->MakeAndWriteJpegToFile(stage);
        ASSERT_TRUE(file);
        EXPECT_FALSE(stage->activeSelf()) << "the stage goes back to hiding";
        EXPECT_FALSE(share->gameObject()->activeSelf());
        const auto bytes = platform::Files::ReadBytes(*file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(picture::Sniff(*bytes), picture::Format::Jpeg);
        const Texture picture = picture::Decode(*bytes);
        ASSERT_EQ(picture.width, size);
        ASSERT_EQ(picture.height, size);
        const auto pixel = [&](int x, int y)
        {
            // Four bytes a pixel, row after row. The scene looks the same upside down, so the two
            // points read below do not depend on which row comes first.
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            return std::array<int, 3>{(*picture.pixels)[at], (*picture.pixels)[at + 1], (*picture.pixels)[at + 2]};
        };
        const auto centre = pixel(size / 2, size / 2);
        // JPEG is lossy, so colours are compared with a margin of about 40 steps instead of
        // exactly.
        EXPECT_LT(centre[0], 40) << "nothing outside the stage is drawn";
        EXPECT_GT(centre[1], 215);
        const auto corner = pixel(2, 2);
        EXPECT_GT(corner[2], 215) << "the camera's background";
        // On the second pass this also shows that the first picture no longer lies beside the new
        // one.
        EXPECT_EQ(platform::Files::List(Folder()), std::vector<std::string>{file->filename().string()});
    }
    // Without a renderer nothing is written, and that is reported quietly.
    Graphics::backend(nullptr);
    EXPECT_FALSE(share->MakeAndWriteJpegToFile(stage));
    ASSERT_FALSE(game->ReportedErrors().empty());
    EXPECT_EQ(game->ReportedErrors().back().message, "Something went wrong in QXNativeShare: no renderer");
    EXPECT_TRUE(game->ReportedErrors().back().silent);
}

TEST_F(NativeShare, AFullDiskWarnsThePlayerAndOtherFailuresAreReportedQuietly)
{
    using Failure = platform::Files::WriteResult::Failure;
    share->UseWriter(
        [](const fs::path&, std::span<const std::uint8_t>) {
            return platform::Files::WriteResult{Failure::NoSpace, "Disk full: No space left on device"};
        });
    EXPECT_FALSE(share->MakeAndWriteJpegToFile(stage));
    ASSERT_EQ(AlertManager::OpenAlerts().size(), 1u);
    EXPECT_EQ(AlertManager::OpenAlerts()[0]->Message(),
              "Please free up some space on your device in order to share this image.");
    EXPECT_TRUE(game->ReportedErrors().empty());

    share->UseWriter(
        [](const fs::path&, std::span<const std::uint8_t>) {
            return platform::Files::WriteResult{Failure::Other, "Permission denied"};
        });
    EXPECT_FALSE(share->MakeAndWriteJpegToFile(stage));
    ASSERT_EQ(game->ReportedErrors().size(), 1u);
    EXPECT_EQ(game->ReportedErrors()[0].message, "Something went wrong in QXNativeShare: Permission denied");
    // Still the one alert of the full disk: the second failure was reported without opening
    // another.
    EXPECT_EQ(AlertManager::OpenAlerts().size(), 1u);
}

TEST_F(NativeShare, ALinkInPlaceOfTheShareFolderIsRemovedWithoutTouchingWhereItLeads)
{
    // The target lies inside the fixture's cache, so the destructor removes it too. Its path is
    // absolute, so the link leads there from wherever it is placed.
    const fs::path elsewhere = cache / "keep";
    fs::create_directories(elsewhere);
    ASSERT_TRUE(platform::Files::WriteAtomic(elsewhere / "precious.txt", std::string("keep me")));
    fs::create_directory_symlink(elsewhere, Folder());
    const auto file = share->MakeAndWriteJpegToFile(stage);
    ASSERT_TRUE(file);
    EXPECT_FALSE(fs::is_symlink(Folder()));
    EXPECT_EQ(platform::Files::ReadText(elsewhere / "precious.txt"), "keep me");
    // Text and listing guard against different mistakes: clearing the folder through the link
    // would delete the file, and writing through it would add a picture here.
    EXPECT_EQ(platform::Files::List(elsewhere), std::vector<std::string>{"precious.txt"});
}

}  // namespace
