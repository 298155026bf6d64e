/*
 * Checks the settings store through its file: what survives a save, what stays in memory until
 * then, and how a damaged file is handled. A second store opened on the same path shows what is
 * really on disk, because it shares nothing with the first one's memory. A store built without a
 * path serves the tests that need no file.
 */
#include "TempFolder.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <string>

using platform::Files;
using platform::SettingsStore;

namespace
{

TEST(SettingsStore, ValuesSurviveReopening)
{
    TempFolder folder;
    const auto file = folder / "nested" / "settings.txt";  // the folder is made by Save
    // Used as both key and value, so separators, line ends and backslashes must be escaped in
    // either place. The space after \xAC is needed: without it the "e" of "end" would be read as
    // another hex digit.
    const std::string awkward = "tab\there\nnew line \\ back\r\xE2\x82\xAC end";
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.LoadError().empty());
        store.SetInt("numSlowLoads", 3);
        // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int before the minus sign is applied.
        store.SetInt("negative", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("lastResortIdKey", "abc-DEF.ghi");
        store.SetString(awkward, awkward);
        store.SetString("empty", "");
        store.SetInt("dropped", 1);
        store.DeleteKey("dropped");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    SettingsStore reopened(file);
    EXPECT_TRUE(reopened.LoadError().empty()) << reopened.LoadError();
    EXPECT_EQ(reopened.GetInt("numSlowLoads"), 3);
    EXPECT_EQ(reopened.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);  // bit-exact
    EXPECT_EQ(reopened.GetString("lastResortIdKey"), "abc-DEF.ghi");
    EXPECT_EQ(reopened.GetString(awkward), awkward);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_FALSE(reopened.HasKey("dropped"));
}

TEST(SettingsStore, UnsavedChangesAreNotOnDisk)
{
    TempFolder folder;
    SettingsStore store(folder / "settings.txt");
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // The new store reads the last saved value, 1, while the first still holds 2; Reload then
    // discards that 2.
    EXPECT_EQ(SettingsStore(folder / "settings.txt").GetInt("a"), 1);
    store.Reload();
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(SettingsStore, TypesDoNotMix)
{
    SettingsStore store;  // memory only
    store.SetString("k", "5");
    // The text "5" is not converted to a number; a getter of another type returns the caller's
    // default.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
    // A key holds one value of one type, so this replaces the text.
    store.SetInt("k", 5);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetInt("k"), 5);
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    // With no file behind the store, Save still reports success.
    EXPECT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("k"));
}

TEST(SettingsStore, DamagedFileIsReportedAndReadAsEmpty)
{
    SettingsStore original;
    original.SetInt("numSlowLoads", 4);
    original.SetString("IsSnowOn", "1");
    const std::string good = original.Serialise();

    std::string flipped = good;
    flipped[flipped.find("4")] = '5';
    std::string badValue = good;
    badValue.replace(badValue.find("\t4\n"), 3, "\tx\n");  // unreadable integer (checksum also off)
    // The garbage case passes its length of 10 because its first byte is zero, which would
    // otherwise end the string at once.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"trailer cut off", good.substr(0, good.rfind("end"))},
        {"one digit changed", flipped},
        {"bad integer", badValue},
        {"binary garbage", std::string("\x00\xFF\x01garbage", 10)},
        {"empty", ""},
        {"another program's file", "<plist><dict/></plist>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder / "settings.txt";
        ASSERT_TRUE(Files::WriteAtomic(file, c.content));
        SettingsStore store(file);
        // The warning names both files, and the damaged one is kept as it was.
        const auto kept = folder / "settings.txt.damaged";
        EXPECT_NE(store.LoadError().find(file.string()), std::string::npos) << store.LoadError();
        EXPECT_NE(store.LoadError().find(kept.string()), std::string::npos) << store.LoadError();
        EXPECT_EQ(Files::ReadText(kept).value_or("(none)"), c.content);
        EXPECT_FALSE(store.HasKey("numSlowLoads"));
        EXPECT_FALSE(store.HasKey("IsSnowOn"));
        // The next save replaces the damaged file with a sound one.
        store.SetInt("numSlowLoads", 1);
        ASSERT_TRUE(store.Save());
        SettingsStore again(file);
        EXPECT_TRUE(again.LoadError().empty());
        EXPECT_EQ(again.GetInt("numSlowLoads"), 1);
        // Saving sound settings must leave the kept copy of the damaged file untouched.
        EXPECT_EQ(Files::ReadText(kept).value_or("(none)"), c.content);
    }
}

TEST(SettingsStore, SaveFailsWhenTheFolderCannotBeMade)
{
    TempFolder folder;
    // A plain file stands where the store needs a folder, so making that folder fails whatever
    // rights the user has.
    ASSERT_TRUE(Files::WriteAtomic(folder / "blocker", std::string_view("x")));
    SettingsStore store(folder / "blocker" / "settings.txt");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    // The change stays marked as unsaved after the failure, so a later Save can still write it.
    EXPECT_TRUE(store.HasUnsavedChanges());
}

}  // namespace
