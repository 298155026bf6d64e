// A language file found in the content cache, as the next start takes it: the cached bytes are checked
// against the version table's digest, judged and read into the texts shown.
#include "FuzzInput.h"
#include "engine/Harness.h"
#include "platform/FakeHttpTransport.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "shell/locale/Loc.h"
#include "shell/locale/OfflineLoc.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
using lib::locale::Loc;
constexpr const char* kFile = "Kelpo_fr.xml";

struct World
{
    engine::Harness harness;
    World()
    {
        const auto folder = std::filesystem::temp_directory_path() / ("kelpo-fuzz-lang-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::Folders::OverridePersistentDataPath(folder);
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        // Nothing is downloaded: a file not taken from the cache fails as a missing one does.
        auto http = std::make_shared<platform::FakeHttpTransport>();
        http->SetDefaultReply(platform::FakeHttpTransport::Reply::Status(404, ""));
        platform::Services::UseHttp(http);
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    static World* world = new World();  // never destroyed: the run ends by exit
    const WWWCacheLoader::Bytes bytes(inData, inData + inSize);
    WWWCacheLoader::JSONObject versions;
    versions["1.14.2"]["androidPlatform"][kFile] = {{"path", std::string("lang/") + kFile},
                                                    {"hashValue", WWWCacheLoader::ComputeHash(bytes)}};
    WWWCacheLoader::ProcessCacheTableData(versions);
    BVGCache::WriteIntoBVGCache(kFile, bytes);

    Loc::ResetForTests("fr");
    lib::locale::OfflineLoc::Initialise();
    Loc::Load([](WWWCacheLoader::FileLoadOutcome inOutcome, const std::string&)
              { return inOutcome != WWWCacheLoader::FileLoadOutcome::ERROR; });
    world->harness.Steps(3);
    for (const auto& [id, text] : Loc::CurrentDictionary())
        Loc::T("fallback", id);
    BVGCache::RemoveFileFromCache(kFile);
    WWWCacheLoader::ClearCacheTable();
    return 0;
}
