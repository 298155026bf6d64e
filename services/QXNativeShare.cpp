/*
 * Turns a koi or dragon into a JPEG and passes it to the system's share sheet. ShareFish and
 * ShareDragon switch the stage on and start a routine that dresses the figure, waits for the end
 * of the frame, has MakeAndWriteJpegToFile draw and save it, and then opens the sheet. Start must
 * have run first, because it sets the folder the pictures go to. The stage is switched off again
 * as part of making the picture, whether or not that succeeds.
 */
#include "services/QXNativeShare.h"

#include "engine/Graphics.h"
#include "engine/Picture.h"
#include "foundation/Common.h"
#include "platform/Services.h"
#include "pond/FishAnimationClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <ctime>
#include <system_error>

namespace fs = std::filesystem;
using lib::locale::Loc;

// Obj is cleared only if it still points here, so destroying an older instance does not unregister
// a newer one.
QXNativeShare::~QXNativeShare()
{
    if (Obj == this)
        Obj = nullptr;
}

// Leaves both figures and the stage itself inactive; each share switches on what it needs.
void QXNativeShare::Start()
{
    Obj = this;
    if (_koiObject)
        _koiObject->SetActive(false);
    if (_dragonObject)
        _dragonObject->SetActive(false);
    _shareMediaFolderPath = platform::Folders::TemporaryCachePath() / FOLDER_NAME;
    gameObject()->SetActive(false);
}

void QXNativeShare::OnDisable()
{
    StopAllRoutines();
}

std::string QXNativeShare::ShareSuffix()
{
    return " #QuilloGame - " + platform::Services::Settings().GetString(WEB_ADDRESS_KEY, DEFAULT_WEB_ADDRESS);
}

// The time 14:07:09 on 5 March gives "sharemedia05Mar140709.jpg". The month names come from a
// fixed table, so the name does not change with the device's language.
std::string QXNativeShare::FileName(std::chrono::system_clock::time_point inTime)
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::chrono::system_clock::to_time_t(inTime);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%s%02d%02d%02d", local.tm_mday, months[local.tm_mon % 12], local.tm_hour,
                  local.tm_min, local.tm_sec);
    return std::string(FOLDER_NAME) + stamp + ".jpg";
}

// The routine gets plain values, not inGenetics, because it goes on after this call has returned
// and the fish may have changed or gone by then. A boost counts as active while it has more than 0
// seconds left.
void QXNativeShare::ShareFish(const GeneticsClass& inGenetics)
{
    FirebaseAnalyticsClass::LogShareEvent("FishShare", "ScreenFishDetails");
    gameObject()->SetActive(true);
    StartRoutine(KoiRoutine(inGenetics.DisplayDefaultName(), inGenetics.SkinPatternIndex(),
                            inGenetics.ColourBaseIndex(), inGenetics.ColourSpotIndex(),
                            inGenetics.GetBoostSeconds(GeneticsClass::eAgility) > 0,
                            inGenetics.GetBoostSeconds(GeneticsClass::eSpeed) > 0, inGenetics.Level()));
}

void QXNativeShare::ShareDragon(int inPatternIndex, int inColorBaseIndex, int inSpotColorIndex, bool inJustAscended,
                                const std::string& inScreenName)
{
    FirebaseAnalyticsClass::LogShareEvent("DragonShare", inScreenName);
    gameObject()->SetActive(true);
    StartRoutine(DragonRoutine(inPatternIndex, inColorBaseIndex, inSpotColorIndex, inJustAscended));
}

// inName is taken by value so that the coroutine owns its copy across the wait.
engine::Routine QXNativeShare::KoiRoutine(std::string inName, int inPattern, int inBase, int inSpot, bool inAgility,
                                          bool inSpeed, int inLevel)
{
    if (FishAnimationClass* fish = _fish.get())
    {
        fish->Initialise(inPattern, inBase, inSpot, inAgility, inSpeed, true, 0.0f);
        fish->UpdateAnimation(0.0f, 0, 0.0f, 0.0f, false);
        fish->ScaleByLevel(inLevel, 0.8f);
    }
    co_await engine::WaitForEndOfFrame{};
    const auto file = MakeAndWriteJpegToFile(_koiObject.get());
    // The failure has already been reported by MakeAndWriteJpegToFile, so the routine just ends
    // without opening the sheet.
    if (!file)
        co_return;
    OpenShareSheet(*file,
                   Loc::T("I have bred a " + inName + " Koi.", "IDS_SHARE_KOI_DEFAULT_TEXT", inName) + ShareSuffix());
}

engine::Routine QXNativeShare::DragonRoutine(int inPattern, int inBase, int inSpot, bool inJustAscended)
{
    const auto& bases = GeneticsClass::BASE_COLOURS;
    const auto& spots = GeneticsClass::SPOT_COLOURS;
    // A colour index outside the table is skipped and the sprite keeps the colour it has; the
    // share still goes on.
    if (engine::SpriteRenderer* base = _dragonBase.get())
        if (inBase >= 0 && inBase < static_cast<int>(bases.size()))
            base->color = bases[static_cast<std::size_t>(inBase)];
    if (engine::SpriteRenderer* spot = _dragonSpot.get())
    {
        if (inSpot >= 0 && inSpot < static_cast<int>(spots.size()))
            spot->color = spots[static_cast<std::size_t>(inSpot)];
        // The pattern number is padded to two digits, so pattern 7 asks for "dragonSkin07".
        spot->sprite = AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Sprite>(
            "server_qxskins", "dragonSkin" + lib::utils::Common::ZeroPad(inPattern, 2), true);
    }
    co_await engine::WaitForEndOfFrame{};
    const auto file = MakeAndWriteJpegToFile(_dragonObject.get());
    if (!file)
        co_return;
    const std::string name = FishNamesClass::Name(inPattern, inBase, inSpot);
    const std::string text = inJustAscended ? Loc::T("I have ascended a new " + name + " to become a dragon.",
                                                     "IDS_SHARE_ASCEND_DRAGON_DEFAULT_TEXT", name)
                                            : Loc::T("I have collected a " + name + " dragon.",
                                                     "IDS_SHARE_COLLECT_DRAGON_DEFAULT_TEXT", name);
    OpenShareSheet(*file, text + ShareSuffix());
}

// The file is not deleted after this call; it stays until the next share empties the folder.
void QXNativeShare::OpenShareSheet(const fs::path& inPicture, const std::string& inText)
{
    platform::Services::Share().Share(inPicture, inText);
}

// Leaves an empty share folder behind, or returns false with the reason in outError. Its callers
// must not write a picture after a false result.
bool QXNativeShare::ResetFolder(std::string& outError)
{
    const fs::path& folder = _shareMediaFolderPath;
    // Guards the recursive delete below: the path must be absolute and end in the share folder's
    // name. The empty path held before Start has run is refused here as well.
    if (!folder.is_absolute() || folder.filename() != FOLDER_NAME)
    {
        outError = "unsafe share folder " + folder.string();
        return false;
    }
    std::error_code ec;
    // symlink_status describes a link itself and not its target, which is what lets the next
    // branch tell a link from a real folder.
    const auto status = fs::symlink_status(folder, ec);
    ec.clear();  // a folder not there yet is no failure
    if (fs::is_symlink(status))
        fs::remove(folder, ec);
    else if (fs::is_directory(status))
        fs::remove_all(folder, ec);
    else if (fs::exists(status))
        fs::remove(folder, ec);
    // The folder is created only if the removal worked, so the first error is the one reported.
    if (!ec)
        fs::create_directories(folder, ec);
    if (ec)
    {
        outError = ec.message();
        return false;
    }
    return true;
}

// Draws, hides the stage, empties the folder, then encodes and writes. Every failure ends in none,
// after either an alert to the player or a call to HandleError.
std::optional<fs::path> QXNativeShare::MakeAndWriteJpegToFile(engine::SceneObject* inKoiOrDragonObj)
{
    const int scale = DeviceDetailsClass::Obj ? static_cast<int>(DeviceDetailsClass::Obj->ContentScaleFactor()) : 1;
    // There are only two sizes: 512 for a scale of 1 and 1024 for anything larger, so a factor of
    // 3 gives 1024 and not 1536. The cast above drops fractions, so 1.5 counts as 1.
    const int size = PICTURE_SIZE * (scale > 1 ? 2 : 1);
    std::shared_ptr<engine::Texture> picture;
    if (inKoiOrDragonObj && _shareCamera)
    {
        inKoiOrDragonObj->SetActive(true);
        // The camera is enabled only around this one drawing.
        _shareCamera->enabled(true);
        picture = engine::Graphics::RenderWorldSubtree(*inKoiOrDragonObj->transform(), *_shareCamera, size, size);
        _shareCamera->enabled(false);
    }
    // Done before any return, so a failed picture does not leave the stage or the figure showing.
    gameObject()->SetActive(false);
    if (inKoiOrDragonObj)
        inKoiOrDragonObj->SetActive(false);
    if (!picture)
    {
        GameClass::HandleError("Something went wrong in QXNativeShare: no renderer", true);
        return std::nullopt;
    }

    std::string error;
    platform::Files::WriteResult written;
    fs::path file;
    // A folder error is stored as a write result, so it goes through the same report below as a
    // failed write.
    if (!ResetFolder(error))
        written = {platform::Files::WriteResult::Failure::Other, error};
    else
    {
        file = _shareMediaFolderPath / FileName(std::chrono::system_clock::now());
        // Encoding and writing may throw; the exception is turned into an ordinary failure here
        // and does not escape into the calling routine.
        try
        {
            const auto bytes = engine::picture::EncodeJpeg(*picture);
            written = _writer ? _writer(file, bytes) : platform::Files::Write(file, bytes);
        }
        catch (const std::exception& e)
        {
            written = {platform::Files::WriteResult::Failure::Other, e.what()};
        }
    }
    // Lets go of the picture before the result is handled, as only the file is needed from here
    // on.
    picture.reset();
    if (written)
        return file;
    // A full disk is something the player can put right, so it gets an alert; other failures go to
    // HandleError with their message.
    if (written.failure == platform::Files::WriteResult::Failure::NoSpace)
        AlertManager::ShowAlertOk(
            Loc::T("Please free up some space on your device in order to share this image.", "IDS_SHARE_DISK_FULL"),
            std::nullopt, AlertClass::Type::ALERT_WARNING, nullptr, nullptr, false);
    else
        GameClass::HandleError("Something went wrong in QXNativeShare: " + written.message, true);
    return std::nullopt;
}
