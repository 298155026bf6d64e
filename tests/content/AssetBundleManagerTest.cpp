// The archive registry on the archives the build generates, in both variants, stepped frame by frame.

#include "ContentFixture.h"
#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "engine/SceneObject.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"
#include "support/ScriptedHttp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using AssetBundles::AssetBundle;
using AssetBundles::AssetBundleManager;
using Outcome = WWWCacheLoader::FileLoadOutcome;
using Reply = platform::FakeHttpTransport::Reply;
namespace fs = std::filesystem;

namespace
{

// Routines are started on a component, so the fixture needs one of its own to run the registry's.
struct Host : engine::Behaviour
{
};

// The registry, cache table, services and folder overrides are static and outlive a test, so the
// fixture sets them up before each test and clears them after it.
class Registry : public ::testing::Test
{
protected:
    Registry()
    {
        platform::Folders::OverridePackagePath(fs::path(KELPO_BINARY_DIR) / "package");
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        temp = fs::temp_directory_path() / ("kelpo-registry-" + std::to_string(::getpid()));
        fs::create_directories(temp);
        platform::Folders::OverridePersistentDataPath(temp);
        http = test_support::UseScriptedHttp();
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
        // Drops whatever an earlier user of the registry in this process left registered.
        AssetBundleManager::Reset();
    }
    ~Registry() override
    {
        // The destructor body runs before the members are destroyed, so the harness and the
        // transport still exist while the registry and services let go of their state. The folder
        // goes last, once nothing is directed to it.
        AssetBundleManager::Reset();
        WWWCacheLoader::ClearCacheTable();
        platform::Services::Reset();
        platform::Folders::ClearOverrides();
        fs::remove_all(temp);
    }

    // One frame: real time moves, the transport is pumped, then the engine steps.
    void Step(double inSeconds = 0.05)
    {
        harness.AdvanceRealTime(inSeconds);
        // Pumping before the engine step lets a routine see a reply in the same frame in which it
        // arrives.
        http->Pump();
        harness.Step(inSeconds);
    }
    void Steps(int inFrames)
    {
        for (int i = 0; i < inFrames; ++i)
            Step();
    }
    template <class F>
    bool StepUntil(F inCondition, int inMaxFrames)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last, so it may be called again after it has turned true.
        for (int i = 0; i < inMaxFrames && !inCondition(); ++i)
            Step();
        return inCondition();
    }
    static std::string ServerSha(const std::vector<std::uint8_t>& inBytes)
    {
        // Uses the cache's own hash function, so the table entry agrees with what the cache
        // computes for the same bytes.
        return WWWCacheLoader::ComputeHash(inBytes);
    }
    static void Table(const std::string& inFile, const std::string& inHash)
    {
        WWWCacheLoader::JSONObject versions;
        // The table is nested by version, then platform, then file name; each file has a path and
        // the hash of its content.
        versions["1.14.2"]["androidPlatform"][inFile] = {{"path", "bundles/" + inFile}, {"hashValue", inHash}};
        WWWCacheLoader::ProcessCacheTableData(versions);
    }

    // Runs a routine to its end, frame by frame.
    void Run(engine::Routine inRoutine, int inMaxFrames = 500)
    {
        engine::Routine r = host->StartRoutine(std::move(inRoutine));
        // The limit counts simulated frames: 500 at 0.05 seconds are 25 seconds of engine time. A
        // fatal assertion leaves this helper but not the test that called it, which is why tests
        // check their callbacks' results again.
        ASSERT_TRUE(StepUntil([&] { return !r.isRunning(); }, inMaxFrames));
    }
    // Packaged archives are read on worker threads: frames go on until they are in.
    void RunLoading(engine::Routine inRoutine)
    {
        engine::Routine r = host->StartRoutine(std::move(inRoutine));
        // Worker threads run in real time while frames here take almost none, so the frame limit
        // is very high and each turn yields the processor to the workers.
        for (int i = 0; i < 10000000 && r.isRunning(); ++i)
        {
            Step();
            std::this_thread::yield();
        }
        ASSERT_FALSE(r.isRunning());
    }
    void StartUp(const std::string& inVariant)
    {
        // Messages are collected with their flag in errors from here on. The list is not cleared
        // here, so a test that starts up more than once has to clear it.
        Run(AssetBundleManager::Initialise(inVariant,
                                           [this](const std::string& m, bool s) {
                                               errors.push_back({m, s});
                                           }));
        // Just two suffixes exist, so "2x" and "3x" both take the ".2x" archives. The alert
        // prefabs, audio and main scene have one archive for all variants and get no suffix.
        const bool one = inVariant == "1x";
        std::vector<std::string> list;
        for (const char* base : {"qxascension", "qxassets", "qxcaustics", "qxpond"})
            list.push_back(std::string(base) + (one ? ".1x" : ".2x"));
        list.push_back("qxalertprefabs");
        RunLoading(AssetBundleManager::LoadMultipleAssetBundles(list));
        // Loading a single archive reads it inside the call, so the ordinary frame limit of Run is
        // enough; the list above goes through worker threads.
        Run(AssetBundleManager::LoadAssetBundle("qxaudio"));
        Run(AssetBundleManager::LoadAssetBundle("mainscene"));
    }

    // Declared first, so it is built before the constructor body creates the host object and is
    // destroyed after the other members.
    engine::Harness harness;
    fs::path temp;
    std::shared_ptr<platform::FakeHttpTransport> http;
    // A plain pointer that the fixture never deletes; it is for use while the harness lives.
    Host* host = nullptr;
    std::vector<std::pair<std::string, bool>> errors;
};

}  // namespace

TEST_F(Registry, StartUpLoadsTheVariantOfTheContentScale)
{
    struct Case
    {
        const char* variant;
        const char* suffix;
        float pearlWidth;
    };
    // The pearl is 32 wide in the 1x archive and 64 in the 2x one, so its width shows which
    // archive was really read. "3x" expects the 2x picture.
    for (const Case& c : {Case{"1x", ".1x", 32}, Case{"2x", ".2x", 64}, Case{"3x", ".2x", 64}})
    {
        SCOPED_TRACE(c.variant);
        // Each pass needs an empty registry, because an archive whose name is already registered
        // does not load a second time.
        AssetBundleManager::Reset();
        errors.clear();
        StartUp(c.variant);
        EXPECT_EQ(AssetBundleManager::Using1x(), std::string(c.variant) == "1x");
        // "Android" is the manifest archive, which Initialise loads; StartUp does not ask for it
        // by name.
        for (const char* name : {"Android", "qxalertprefabs", "qxaudio", "mainscene"})
            EXPECT_TRUE(AssetBundleManager::IsAssetBundleLoaded(name)) << name;
        for (const char* base : {"qxascension", "qxassets", "qxcaustics", "qxpond"})
        {
            EXPECT_TRUE(AssetBundleManager::IsAssetBundleLoaded(std::string(base) + c.suffix)) << base;
            EXPECT_TRUE(AssetBundleManager::IsAssetBundleVariantLoaded(base)) << base;
        }
        auto pearl = AssetBundleManager::LoadSprite("qxassets", "pearl", false);
        ASSERT_NE(pearl, nullptr);
        EXPECT_EQ(pearl->rect.width, c.pearlWidth);
        EXPECT_EQ(pearl, AssetBundleManager::LoadSprite("qxassets", "pearl", false)) << "made once, then shared";
        EXPECT_NE(AssetBundleManager::LoadAssetVariant<engine::Texture>("qxpond", "PondBoundary"), nullptr);
        // A sprite missing from a loaded archive gives null without a message, as the empty error
        // list at the end of the pass confirms.
        EXPECT_EQ(AssetBundleManager::LoadSprite("qxpond", "x", false), nullptr);
        EXPECT_TRUE(AssetBundleManager::DoesAssetBundleVariantContainAsset("qxpond", "ClickTapRing"));
        EXPECT_NE(AssetBundleManager::LoadAsset<engine::archive::SceneAsset>("mainscene", "main"), nullptr);
        // The streamed text is evaluated just when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().first;
    }
}

TEST_F(Registry, SpriteDictionaryReportsProgressAndIndexesEverySprite)
{
    StartUp("2x");
    std::vector<float> progress;
    // The event belongs to the class and the handler refers to a local vector, so it has to be
    // removed by its token before the test returns.
    int token = AssetBundleManager::BuildSpriteDictionaryEvent.Add([&](float p) { progress.push_back(p); });
    Run(AssetBundleManager::BuildSpriteDictionaryFromBundle("qxassets"));
    AssetBundleManager::BuildSpriteDictionaryEvent.Remove(token);
    EXPECT_TRUE(AssetBundleManager::FinishedBuildingSpriteDictionary());
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), 1.0f);
    // A value of 1 is kept for the final report: the earlier ones stay at or below 0.99 and do not
    // fall. Writing i + 1 < size, rather than size - 1, avoids unsigned wrap on an empty list.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i)
    {
        EXPECT_LE(progress[i], 0.99f);
        if (i > 0)
        {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }
    // The index answers for its archive; a miss with allow-null is none without a report.
    EXPECT_EQ(AssetBundleManager::LoadSpriteFromSpritesheet("qxassets", "sheet", "pearl", true),
              AssetBundleManager::LoadSprite("qxassets", "pearl", false));
    EXPECT_EQ(AssetBundleManager::LoadSpriteFromSpritesheet("qxassets", "sheet", "nothing", true), nullptr);
    EXPECT_TRUE(errors.empty());
    // The same miss with the last argument false still returns null but adds one message, which
    // names both the sprite and the sheet.
    EXPECT_EQ(AssetBundleManager::LoadSpriteFromSpritesheet("qxassets", "sheet", "nothing", false), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "Cannot find sprite nothing from spritesheet sheet");
}

TEST_F(Registry, AllSoundClipsLoadOverFrames)
{
    StartUp("1x");
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    bool called = false;
    Run(AssetBundleManager::LoadAllAssetAsync<engine::AudioClip>("qxaudio", false,
                                                                 [&](auto inClips)
                                                                 {
                                                                     clips = std::move(inClips);
                                                                     called = true;
                                                                 }));
    // Without this check a callback that never came would show up just as an empty list.
    ASSERT_TRUE(called);
    EXPECT_GT(clips.size(), 40u);
    for (const auto& clip : clips)
        EXPECT_GT(clip->length, 0.0f) << clip->name;
}

TEST_F(Registry, MissingArchivesAreSilentErrorsAndNeverCrash)
{
    StartUp("2x");
    errors.clear();
    EXPECT_EQ(AssetBundleManager::LoadSprite("qxnothing", "pearl", false), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // The caller gives the base name and the message has the suffix, so the registry had already
    // chosen the variant when it failed. The true is the flag that came with the message.
    EXPECT_EQ(errors[0], std::make_pair(std::string("Could not find asset bundle qxnothing.2x"), true));

    errors.clear();
    bool called = false;
    // Starts at a value the callback would not give, so the zero below has to come from it. A
    // missing archive still completes the request, with an empty list, so a waiting caller is not
    // left hanging.
    std::size_t count = 99;
    Run(AssetBundleManager::LoadAllAssetAsync<engine::AudioClip>("qxnothing", false,
                                                                 [&](auto inClips)
                                                                 {
                                                                     called = true;
                                                                     count = inClips.size();
                                                                 }));
    EXPECT_TRUE(called);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(errors.size(), 1u);

    // An image keeps its picture, and nothing is reported.
    errors.clear();
    engine::Image image;
    auto before = std::make_shared<engine::Sprite>();
    image.sprite = before;
    // Two different misses, first the archive and then the sprite in a loaded archive, must both
    // leave the image alone. The valid request after them shows that the same call does replace
    // the picture.
    AssetBundleManager::LoadSpriteVariantIntoImage("qxnothing", "pearl", &image);
    AssetBundleManager::LoadSpriteVariantIntoImage("qxassets", "nothing", &image);
    EXPECT_EQ(image.sprite, before);
    AssetBundleManager::LoadSpriteVariantIntoImage("qxassets", "pearl", &image);
    EXPECT_EQ(image.sprite, AssetBundleManager::LoadSprite("qxassets", "pearl", false));
    EXPECT_TRUE(errors.empty());

    // Unloading or querying an archive that is not registered does nothing and reports nothing, so
    // callers need not check first.
    AssetBundleManager::UnloadAssetBundle("qxnothing", true);
    EXPECT_FALSE(AssetBundleManager::DoesAssetBundleContainAsset("qxnothing", "pearl"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Registry, PackagedArchivesThatCannotLoadAreNotRegistered)
{
    // A package folder of our own: one good archive, one damaged, one cut short.
    fs::path package = temp / "package";
    fs::path folder = package / "AssetBundles" / "Android";
    fs::create_directories(folder);
    auto good = content_test::ReadBytes(content_test::PackageArchivePath("qxsnow"));
    auto write = [&](const std::string& name, std::vector<std::uint8_t> bytes)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before anything tries to read it.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("qxsnow", good);
    auto damaged = good;
    // Flips one byte in the middle and keeps the length, so the size alone cannot reveal the
    // damage. The short file below keeps just the first 20 bytes.
    damaged[damaged.size() / 2] ^= 0xFF;
    write("qxdamaged", damaged);
    write("qxshort", std::vector<std::uint8_t>(good.begin(), good.begin() + 20));
    platform::Folders::OverridePackagePath(package);
    Run(AssetBundleManager::Initialise("2x", [this](const std::string& m, bool s) { errors.push_back({m, s}); }));
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded("Android"));  // no manifest here: skipped

    for (const char* name : {"qxdamaged", "qxshort", "qxabsent"})
    {
        // Starts as a non-null bundle, so the null checked below proves that the callback ran and
        // passed null.
        std::shared_ptr<AssetBundle> got = std::make_shared<AssetBundle>(nullptr);
        std::optional<std::string> error;
        Run(AssetBundleManager::LoadAssetBundle(name,
                                                [&](auto inBundle, const auto& inError)
                                                {
                                                    got = inBundle;
                                                    error = inError;
                                                }));
        EXPECT_EQ(got, nullptr) << name;
        ASSERT_TRUE(error.has_value()) << name;
        EXPECT_NE(error->find(name), std::string::npos) << *error;
        EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded(name));
    }
    // The good archive stands between a damaged and an absent one, so one failure must not stop
    // the rest of the list.
    RunLoading(AssetBundleManager::LoadMultipleAssetBundles({"qxdamaged", "qxsnow", "qxabsent"}));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLoaded("qxsnow"));
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded("qxdamaged"));

    // A second archive of a name already registered does not load; the first stays.
    auto first = AssetBundleManager::GetLoadedAssetBundle("qxsnow");
    std::optional<std::string> error;
    Run(AssetBundleManager::LoadAssetBundle("qxsnow", [&](auto, const auto& inError) { error = inError; }));
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(AssetBundleManager::GetLoadedAssetBundle("qxsnow"), first);

    // Unloading forgets it; it can load again.
    AssetBundleManager::UnloadAssetBundle("qxsnow", true);
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded("qxsnow"));
    // The shared pointer held here keeps the bundle object alive after the registry has forgotten
    // it, so holders can ask whether it was unloaded.
    EXPECT_TRUE(first->isUnloaded());
    Run(AssetBundleManager::LoadAssetBundle("qxsnow"));
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLoaded("qxsnow"));
}

// The start-up waits for the archives' work, not for frames: a packaged archive is registered inside the call
// that reads it.
TEST_F(Registry, APackagedArchiveIsRegisteredAsSoonAsItIsRead)
{
    Run(AssetBundleManager::Initialise("1x", [this](const std::string& m, bool s) { errors.push_back({m, s}); }));
    // No frame is stepped between starting the routine and the checks, so the read and the
    // registration must both happen inside StartRoutine.
    engine::Routine load = host->StartRoutine(AssetBundleManager::LoadAssetBundle("qxsnow"));
    EXPECT_FALSE(load.isRunning());
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleLoaded("qxsnow"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Registry, ServerArchiveDeliveryRegistersWhatLoadsAndReportsTheOutcome)
{
    Run(AssetBundleManager::Initialise("2x", [this](const std::string& m, bool s) { errors.push_back({m, s}); }));
    const auto bytes = content_test::ReadBytes(content_test::ServerContentPath("server_qxshop.2x"));
    auto damaged = bytes;
    damaged[100] ^= 0x01;
    struct Case
    {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;
        Outcome outcome;
        bool loads;
    };
    // Registration needs both bytes that parse and an outcome other than ERROR: intact bytes with
    // ERROR are dropped, and those with WARNING are accepted.
    const std::vector<Case> cases = {
        {"error", std::nullopt, Outcome::ERROR, false},
        {"error with bytes", bytes, Outcome::ERROR, false},
        {"success without bytes", std::nullopt, Outcome::SUCCESS, false},
        {"damaged bytes", damaged, Outcome::SUCCESS, false},
        {"random bytes", std::vector<std::uint8_t>(300, 0x4B), Outcome::SUCCESS, false},
        {"warning with bytes", bytes, Outcome::WARNING, true},
        {"success", bytes, Outcome::SUCCESS, true},
    };
    // The content cache knows the file but its download never answers: each request stays pending until
    // the case delivers the cache's answer by hand.
    Table("server_qxshop.2x", ServerSha(bytes));
    http->SetDefaultReply(Reply::Silent());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The two cases that load use the same name, so the earlier archive has to go before the
        // later one can register. On the first pass there is nothing to unload, which is allowed.
        AssetBundleManager::UnloadAssetBundle("server_qxshop.2x", false);
        int calls = 0;
        std::shared_ptr<AssetBundle> got;
        Outcome outcome = Outcome::SUCCESS;
        std::string message;
        AssetBundleManager::LoadServerAssetBundle(
            "server_qxshop.2x", -1,
            [&](const std::string& inName, auto inBundle, Outcome inOutcome, const std::string& inMsg)
            {
                EXPECT_EQ(inName, "server_qxshop.2x");
                ++calls;
                got = inBundle;
                outcome = inOutcome;
                message = inMsg;
            });
        // This also ends the pending request. If it stayed pending, the next case's request for
        // the same name would count as a repeat and its callback would not be called.
        AssetBundleManager::OnServerAssetBundleLoaded("server_qxshop.2x", c.bytes, c.outcome, "the cache's message");
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 200));
        // Extra frames give a wrongly repeated callback time to show in the count.
        Steps(3);
        EXPECT_EQ(calls, 1);
        // The cache's outcome and message are passed on unchanged. Damaged bytes delivered with
        // SUCCESS therefore reach the caller as SUCCESS with a null bundle, so a caller has to
        // test the bundle and not just the outcome.
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(message, "the cache's message");
        EXPECT_EQ(got != nullptr, c.loads);
        EXPECT_EQ(AssetBundleManager::IsAssetBundleLoaded("server_qxshop.2x"), c.loads);
        if (got)
        {
            EXPECT_EQ(got, AssetBundleManager::GetLoadedAssetBundle("server_qxshop.2x"));
        }
    }
}

TEST_F(Registry, ServerArchiveComesThroughTheContentCacheOnce)
{
    Run(AssetBundleManager::Initialise("1x", [this](const std::string& m, bool s) { errors.push_back({m, s}); }));
    const auto bytes = content_test::ReadBytes(content_test::ServerContentPath("server_qxskins.1x"));
    // The listed hash is that of the scripted reply's bytes, so the download matches the table.
    Table("server_qxskins.1x", ServerSha(bytes));
    http->ScriptGet("", Reply::Ok(std::string(bytes.begin(), bytes.end())), -1);
    int first = 0, second = 0;
    std::shared_ptr<AssetBundle> got;
    AssetBundleManager::LoadServerAssetBundle("server_qxskins.1x", -1,
                                              [&](const std::string&, auto b, Outcome o, const std::string&)
                                              {
                                                  ++first;
                                                  got = b;
                                                  EXPECT_EQ(o, Outcome::SUCCESS);
                                              });
    // Asked again while the first is pending: no second download, and this callback is never called.
    AssetBundleManager::LoadServerAssetBundle("server_qxskins.1x", -1,
                                              [&](const std::string&, auto, Outcome, const std::string&) { ++second; });
    ASSERT_TRUE(StepUntil([&] { return first > 0; }, 400));
    // Further frames leave time for a late second callback or a second download before the counts
    // are checked.
    Steps(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(http->Requests().size(), 1u);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "server_qxskins.1x");
    // The base name without ".1x" finds the server archive, so variant look-up works for
    // downloaded archives as for packaged ones.
    EXPECT_NE(AssetBundleManager::LoadSprite("server_qxskins", "dragonSkin07", false), nullptr);
    EXPECT_NE(AssetBundleManager::LoadAssetVariant<engine::Texture>("server_qxskins", "skin07"), nullptr);

    // A file the version table does not list is an error at once, and nothing registers.
    std::shared_ptr<AssetBundle> none = got;
    Outcome outcome = Outcome::SUCCESS;
    AssetBundleManager::LoadServerAssetBundle("server_qxshop.1x", -1,
                                              [&](const std::string&, auto b, Outcome o, const std::string&)
                                              {
                                                  none = b;
                                                  outcome = o;
                                              });
    Steps(2);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(outcome, Outcome::ERROR);
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleLoaded("server_qxshop.1x"));
}
