/*
 * Checks how Folders chooses its paths and how Files reads, replaces and deletes whole files. Path
 * overrides and environment variables are shared by the whole process, so the folder test clears
 * the former and wraps the latter in ScopedEnv. Files reports trouble through its return values,
 * and the tests check those together with what is left on disk.
 */
#include "TempFolder.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Files;
using platform::Folders;

namespace
{

// Sets or removes one environment variable and restores it on leaving the scope. Two objects may
// hold the same name: they are destroyed in reverse order, so the inner one restores the outer
// one's value and the outer one then restores the original.
class ScopedEnv
{
public:
    ScopedEnv(const char* inName, const char* inValue) : _name(inName)
    {
        // Copied before the change, since setenv and unsetenv may invalidate what getenv returned.
        if (const char* old = std::getenv(inName))
            _old = old;
        if (inValue != nullptr)
        {
            ::setenv(inName, inValue, 1);
        }
        else
        {
            ::unsetenv(inName);
        }
    }
    ~ScopedEnv()
    {
        if (_old)
        {
            ::setenv(_name, _old->c_str(), 1);
        }
        else
        {
            ::unsetenv(_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(Folders, PersistentDataPathFollowsOverridesThenEnvironment)
{
    Folders::ClearOverrides();
    {
        // The sources are added from weakest to strongest while the earlier ones stay set, so each
        // check also proves precedence. HOME gets ".local/share/kelpo" appended and XDG_DATA_HOME
        // gets "kelpo", while KELPO_DATA_DIR is used as it stands.
        ScopedEnv data("KELPO_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "home-of-test");
        EXPECT_EQ(Folders::PersistentDataPath(), std::filesystem::path("home-of-test/.local/share/kelpo"));
        ScopedEnv xdgSet("XDG_DATA_HOME", "xdg-data");
        EXPECT_EQ(Folders::PersistentDataPath(), std::filesystem::path("xdg-data/kelpo"));
        ScopedEnv dataSet("KELPO_DATA_DIR", "chosen");
        EXPECT_EQ(Folders::PersistentDataPath(), std::filesystem::path("chosen"));
        Folders::OverridePersistentDataPath("overridden");
        EXPECT_EQ(Folders::PersistentDataPath(), std::filesystem::path("overridden"));
        Folders::ClearOverrides();
        EXPECT_EQ(Folders::PersistentDataPath(), std::filesystem::path("chosen"));
    }
    {
        ScopedEnv package("KELPO_PACKAGE_DIR", nullptr);
        EXPECT_FALSE(Folders::PackagePath().empty());  // the build's default
        ScopedEnv packageSet("KELPO_PACKAGE_DIR", "packaged");
        EXPECT_EQ(Folders::PackagePath(), std::filesystem::path("packaged"));
        Folders::OverridePackagePath("other");
        EXPECT_EQ(Folders::PackagePath(), std::filesystem::path("other"));
        Folders::ClearOverrides();
    }
}

TEST(Files, WholeFileOperations)
{
    TempFolder folder;
    const auto cache = folder / "bvg_cache";
    EXPECT_FALSE(Files::FolderExists(cache));
    EXPECT_TRUE(Files::List(cache).empty());
    ASSERT_TRUE(Files::CreateFolder(cache));

    // The explicit length of 5 keeps the bytes from the zero onwards.
    const std::string bytes("PK\0\x01\xFF", 5);
    ASSERT_TRUE(Files::WriteAtomic(cache / "a.bin", bytes));
    ASSERT_TRUE(Files::WriteAtomic(cache / "empty.json", std::string_view()));
    EXPECT_TRUE(Files::Exists(cache / "a.bin"));
    EXPECT_FALSE(Files::Exists(cache));  // a folder is not a file
    EXPECT_EQ(Files::Length(cache / "a.bin"), 5u);
    EXPECT_EQ(Files::Length(cache / "empty.json"), 0u);
    EXPECT_EQ(Files::ReadText(cache / "a.bin"), bytes);
    // An empty file gives an empty value, while a missing one gives no value at all, so callers
    // can tell them apart.
    EXPECT_EQ(Files::ReadBytes(cache / "empty.json"), Files::Bytes{});
    EXPECT_FALSE(Files::ReadBytes(cache / "missing"));
    EXPECT_FALSE(Files::Length(cache / "missing"));

    ASSERT_TRUE(Files::WriteAtomic(cache / "a.bin", std::string_view("new")));
    EXPECT_EQ(Files::ReadText(cache / "a.bin"), "new");

    auto names = Files::List(cache);
    // Sorted first, so the check does not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "empty.json"}));

    EXPECT_TRUE(Files::Delete(cache / "a.bin"));
    EXPECT_TRUE(Files::Delete(cache / "a.bin"));  // nothing left to delete
    EXPECT_FALSE(Files::Exists(cache / "a.bin"));
    EXPECT_FALSE(Files::Delete(cache));  // a folder is not deleted as a file
    EXPECT_TRUE(Files::DeleteFolder(cache));
    EXPECT_FALSE(Files::FolderExists(cache));
    EXPECT_TRUE(Files::DeleteFolder(cache));
    EXPECT_FALSE(Files::WriteAtomic(cache / "a.bin", std::string_view("x")));  // no folder, no file
}

// A write that fails half way (here: the file size limit hit while writing) leaves the old content and
// no temporary file. It runs in a child process so that the limit stays there.
TEST(Files, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const auto file = folder / "settings.txt";
    ASSERT_TRUE(Files::WriteAtomic(file, std::string_view("old content")));
    // 65,536 bytes is sixteen times the limit set below, so the write cannot complete.
    const std::string big(64 * 1024, 'n');

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // With SIGXFSZ ignored, passing the limit makes the write return an error instead of killing
    // the child. The child leaves through _exit so that it neither runs the remaining tests nor
    // flushes output buffers copied from the parent.
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Exit status 0 means the write failed, as wanted.
        bool written = Files::WriteAtomic(file, big);
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(Files::ReadText(file), "old content");
    // A temporary file left behind would appear as a second name.
    EXPECT_EQ(Files::List(folder.Path()), std::vector<std::string>{"settings.txt"});
}

TEST(Files, ReplacingAFolderFailsCleanly)
{
    TempFolder folder;
    ASSERT_TRUE(Files::CreateFolder(folder / "target"));
    EXPECT_FALSE(Files::WriteAtomic(folder / "target", std::string_view("x")));
    EXPECT_TRUE(Files::FolderExists(folder / "target"));
    // List leaves out folders, so it is empty although "target" still exists; a leftover temporary
    // file would show.
    EXPECT_TRUE(Files::List(folder.Path()).empty());
}

}  // namespace
