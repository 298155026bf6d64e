/*
 * Checks how a language file travels from the server through the content cache into Loc, and which
 * texts show when that fails. A test picks a language, which resets Loc and starts the built-in
 * texts, then enters the file's path and hash in the cache table, scripts the reply and calls
 * Load. The judge given to Loc::Load decides whether an outcome may be used, and the success and
 * failure events are counted. Loc, the cache table, the server address and the data folder are
 * static state, so the fixture's destructor must undo what a test sets, except the address.
 */
#include "ServerFixture.h"
#include "platform/Folders.h"
#include "shell/locale/Loc.h"
#include "shell/locale/OfflineLoc.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
using Reply = platform::FakeHttpTransport::Reply;
using Outcome = WWWCacheLoader::FileLoadOutcome;
using Bytes = WWWCacheLoader::Bytes;
using lib::locale::Loc;
using lib::locale::OfflineLoc;

Bytes ToBytes(const std::string& inText)
{
    return Bytes(inText.begin(), inText.end());
}

// Read in binary so that the hash covers the exact bytes on disk. A file that cannot be opened
// gives an empty string, which the caller asserts against.
std::string ShippedFrenchFile()
{
    std::ifstream in(KELPO_SOURCE_DIR "/content/lang/Kelpo_fr.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The language file through the content cache, as start-up asks for it.
class LocLoadTest : public ServerFixture
{
protected:
    static constexpr const char* CDN = "http://127.0.0.1:8471/Kelpo/CDN/";

    LocLoadTest()
    {
        ServerInterfaceClass::SetServerRoot(std::string("http://127.0.0.1:8471/"));
        // The process id and test name keep parallel runs apart, and clearing the folder first
        // stops an old cached copy from replacing a download.
        _folder = std::filesystem::temp_directory_path() /
                  ("locload_test_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_folder);
        platform::Folders::OverridePersistentDataPath(_folder);
        http->SetDefaultReply(Reply::Status(404, ""));
        // The handlers capture this fixture, so their ids are kept and removed in the destructor;
        // otherwise a later load would call into a destroyed object.
        _success = Loc::OnLoadSuccess.Add([this](void*) { ++successes; });
        _failure = Loc::OnLoadFailure.Add([this](void*) { ++failures; });
    }
    ~LocLoadTest() override
    {
        Loc::OnLoadSuccess.Remove(_success);
        Loc::OnLoadFailure.Remove(_failure);
        Loc::ResetForTests();
        WWWCacheLoader::ClearCacheTable();
        platform::Folders::ClearOverrides();
        std::filesystem::remove_all(_folder);
    }

    void Language(const char* inCode)
    {
        Loc::ResetForTests(inCode);
        OfflineLoc::Initialise();
    }
    // The file name is the key in the table, while the path is where the server keeps it; the two
    // may differ, as with Kelpo_de.xml at lang/Kelpo_de2.xml.
    void Table(const std::string& inFile, const std::string& inPath, const std::string& inHash)
    {
        WWWCacheLoader::JSONObject versions;
        versions["1.14.2"]["androidPlatform"][inFile] = {{"path", inPath}, {"hashValue", inHash}};
        WWWCacheLoader::ProcessCacheTableData(versions);
    }
    // The game root's judge: success and warning are used, an error is not.
    void Load()
    {
        Loc::Load(
            [this](Outcome inOutcome, const std::string&)
            {
                outcomes.push_back(inOutcome);
                return inOutcome != Outcome::ERROR;
            });
    }

    int successes = 0;
    int failures = 0;
    std::vector<Outcome> outcomes;
    std::filesystem::path _folder;

private:
    lib::utils::Event<void>::Id _success = 0;
    lib::utils::Event<void>::Id _failure = 0;
};

TEST_F(LocLoadTest, EnglishIsFinalAtOnceWithoutADownload)
{
    Language("en");
    Load();
    EXPECT_TRUE(Loc::Loaded());
    EXPECT_EQ(successes, 1);
    Load();  // a second load changes nothing and raises nothing
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(http->Requests().empty());
}

TEST_F(LocLoadTest, FrenchFileIsFetchedCachedAndItsTextsShown)
{
    const std::string file = ShippedFrenchFile();
    ASSERT_FALSE(file.empty());
    Language("fr");
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "OK");  // the built-in table first
    // IDS_SHOP_TITLE is not among the built-in French texts, and the result is question marks, not
    // the "Shop" passed in.
    EXPECT_EQ(Loc::T("Shop", "IDS_SHOP_TITLE"), "?????");
    Table("Kelpo_fr.xml", "lang/Kelpo_fr.xml", WWWCacheLoader::ComputeHash(ToBytes(file)));
    http->ScriptGet(std::string(CDN) + "lang/Kelpo_fr.xml?", Reply::Ok(file), 1);
    Load();
    // With nothing cached the load cannot finish inside the call; it needs the steps below to
    // bring in the reply.
    EXPECT_FALSE(Loc::Loaded());
    ASSERT_TRUE(StepUntil([&] { return Loc::Loaded(); }, 5));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(OfflineLoc::OfflineTranslations().empty());
    EXPECT_EQ(Loc::CurrentDictionary(), Loc::ParseLoadedTranslationFile(file));
    EXPECT_EQ(BVGCache::GetFileFromCache("Kelpo_fr.xml"), ToBytes(file));
    EXPECT_EQ(Loc::GetLanguageFileURL(), std::string(CDN) + "lang/Kelpo_fr.xml");

    // The next run takes the cached copy without asking the server.
    const std::size_t requests = http->Requests().size();
    // Resetting Loc drops the loaded texts but leaves the cache folder and table alone, so this
    // Load finishes within the call.
    Loc::ResetForTests("fr");
    OfflineLoc::Initialise();
    Load();
    EXPECT_TRUE(Loc::Loaded());
    EXPECT_EQ(http->Requests().size(), requests);
}

TEST_F(LocLoadTest, RefusedOrDamagedFileKeepsTheBuiltInTextsAndMayBeLoadedAgain)
{
    Language("de");
    Load();  // the table has no entry for the file: an error, refused by the judge
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(Loc::Loaded());
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "Ok");

    // Accepted by the judge, but not text: refused whole.
    const std::string damaged =
        std::string("<trans-unit id=\"1\" resname=\"IDS_OK\">\n<source>\xff\xfe</source>\n") + "</trans-unit>\n";
    // The hash is taken from the damaged bytes themselves, so the file passes the digest check and
    // it is the text check that must refuse it.
    Table("Kelpo_de.xml", "lang/Kelpo_de.xml", WWWCacheLoader::ComputeHash(ToBytes(damaged)));
    http->ScriptGet(std::string(CDN) + "lang/Kelpo_de.xml?", Reply::Ok(damaged), 1);
    Load();
    // The first failure came from the missing table entry, so this one brings the count to 2.
    ASSERT_TRUE(StepUntil([&] { return failures == 2; }, 5));
    EXPECT_FALSE(Loc::Loaded());
    EXPECT_EQ(Loc::T("Ok", "IDS_OK"), "Ok");
    EXPECT_EQ(Loc::T("", "IDS_NOTIFICATIONS"), "Benachrichtigungen");

    const std::string good = "<trans-unit id=\"1\" resname=\"IDS_SHOP\">\n<source>Laden</source>\n</trans-unit>\n";
    // The cache is keyed by file name, not by path, so the copy under the old name is removed
    // before the table gives a new path and hash.
    BVGCache::RemoveFileFromCache("Kelpo_de.xml");
    Table("Kelpo_de.xml", "lang/Kelpo_de2.xml", WWWCacheLoader::ComputeHash(ToBytes(good)));
    http->ScriptGet(std::string(CDN) + "lang/Kelpo_de2.xml?", Reply::Ok(good), 1);
    Load();
    ASSERT_TRUE(StepUntil([&] { return Loc::Loaded(); }, 5));
    EXPECT_EQ(Loc::T("Shop", "IDS_SHOP"), "Laden");
    EXPECT_EQ(successes, 1);
}

}  // namespace
