// The gem recipes give every gem a colour and pictures, and the French texts cover every text id the code
// looks up.

#include "ContentFixture.h"
#include "engine/Harness.h"
#include "scenes/OverlayPopupsScene.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/GemDataClass.h"
#include "state/GemProgressDataClass.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace content_test;
using engine::archive::SpriteData;

namespace
{

// Every progress text of a level: each ingredient at every one of its id choices, nothing collected.
std::vector<std::string> ProgressTexts(int inLevel, const nlohmann::ordered_json& inRows)
{
    // One count per ingredient, in row order with "first" before "second". The indices in the
    // texts built below follow the same order.
    std::vector<std::size_t> choices;
    for (const auto& row : inRows)
        for (const char* side : {"first", "second"})
            if (row.contains(side))
                choices.push_back(row[side]["id"].size());
    std::vector<std::string> texts;
    // Works like the wheels of a counter, one per ingredient, with the first turning fastest.
    std::vector<std::size_t> at(choices.size(), 0);
    for (;;)
    {
        // The level comes first, then "^index-0" for each ingredient: level 1 with a single
        // ingredient at its second choice gives "1-0^1-0".
        std::string text = std::to_string(inLevel) + "-0";
        for (std::size_t index : at)
            text += "^" + std::to_string(index) + "-0";
        texts.push_back(text);
        std::size_t i = 0;
        // A wheel that reaches its count goes back to 0 and carries to the next. With counts 2 and
        // 1 the indices are 0,0 and 1,0; the next carry passes both wheels and ends the loop after
        // 2 * 1 texts. Each count must be at least 1, because a wheel with 0 choices would not
        // match its count after a step.
        while (i < at.size() && ++at[i] == choices[i])
            at[i++] = 0;
        if (i == at.size())
            return texts;
    }
}

// Eats and crafts as a player would until the portal is crafted; false when nothing can go on.
bool CraftToThePortal(GemProgressDataClass& ioGems)
{
    // The cap makes a recipe that stops advancing return false instead of looping for ever.
    for (int step = 0; step < 100000; ++step)
    {
        if (ioGems.PortalCrafted())
            return true;
        bool crafted = false;
        // Crafts at most one row a step, trying the last row first, then starts over so that the
        // portal check sees the new state.
        for (int r = ioGems.length() - 1; r >= 0 && !crafted; --r)
            if (!ioGems.IsRowCompleted(r) && ioGems.CanCraftRow(r))
            {
                ioGems.CraftGem(r);
                crafted = true;
            }
        if (crafted)
            continue;
        // Stays -1 when no open row still lacks prey. The loops below take the first one found in
        // row order, and the test on prey keeps later rows from replacing it.
        int prey = -1;
        for (int r = 0; r < ioGems.length() && prey < 0; ++r)
            for (bool first : {true, false})
                if (prey < 0 && !ioGems.IsRowCompleted(r) && (first || ioGems.RowHasSecond(r)) &&
                    ioGems.ItemTypeForRow(r, first) == GemItemType::prey &&
                    ioGems.ItemCollectedForRow(r, first) < ioGems.ItemCountForRow(r, first))
                    prey = ioGems.ItemIDForRow(r, first);
        // Nothing can be crafted and no prey is wanted, so no further move is left.
        if (prey < 0)
            return false;
        bool firstInRow = false;
        int32_t row = -1, accumulated = -1;
        // The three outputs are not needed here, since the next step reads the new counts from
        // ioGems itself.
        ioGems.OnPreyEaten(prey, firstInRow, row, accumulated);
    }
    return false;
}

}  // namespace

TEST(GemRecipes, EveryLevelsGemsHaveAColourAndPicturesAndCraftToThePortal)
{
    // Declared first so that it is destroyed last, after the game and the archives.
    engine::Harness harness;
    const auto gemsData = ReadJson("GemsData.json");
    GameClass game;
    // The progress objects below are given only a text, so the recipes are put in place before any
    // of them is built.
    game.SetGemsData(gemsData);
    std::vector<std::shared_ptr<engine::archive::AssetArchive>> pond;
    for (const char* variant : {"qxpond.1x", "qxpond.2x"})
        pond.push_back(LoadArchive(PackageArchivePath(variant)));
    auto pictured = [&](const std::string& inName)
    {
        // An empty name counts as no picture. Otherwise the sprite must be in both variants, and
        // an archive that did not load counts as lacking it.
        if (inName.empty())
            return false;
        for (const auto& archive : pond)
            if (!archive || !archive->Find<SpriteData>(inName))
                return false;
        return true;
    };
    auto checkGem = [&](int32_t inId, const std::string& inWhere)
    {
        EXPECT_FALSE(GemDataClass::GemHasNoColour(inId)) << inWhere << ": gem " << inId << " has no colour";
        EXPECT_TRUE(pictured(GemDataClass::GemColourTextureNameFromID(inId))) << inWhere << ": gem " << inId;
        EXPECT_TRUE(pictured(GemDataClass::GemSymbolTextureNameFromID(inId))) << inWhere << ": gem " << inId;
    };

    for (const auto& [key, rows] : gemsData.items())
    {
        // Runs through each combination of ingredient choices, since another choice can bring in
        // another gem id and so another picture.
        for (const std::string& text : ProgressTexts(std::stoi(key), rows))
        {
            GemProgressDataClass gems(text);
            ASSERT_TRUE(gems.Ready()) << text;
            for (int r = 0; r < gems.length(); ++r)
            {
                const std::string where = text + " row " + std::to_string(r);
                const GemLevelRowResultDataClass* result = gems.ResultDataForRow(r);
                ASSERT_NE(result, nullptr) << where;
                if (result->type == GemItemType::gem)
                    checkGem(result->id, where + " result");
                // RowHasSecond() is asked before the second ingredient is read, so a row with one
                // ingredient is not asked for a type it lacks.
                for (bool first : {true, false})
                    if ((first || gems.RowHasSecond(r)) && gems.ItemTypeForRow(r, first) == GemItemType::gem)
                        checkGem(gems.ItemIDForRow(r, first), where + (first ? " first" : " second"));
            }
            // Comes last because it changes gems: the checks above need the recipe as it starts.
            // On failure the message shows the state in which it stopped.
            EXPECT_TRUE(CraftToThePortal(gems)) << text << " gets stuck at " << gems.ToString();
        }
    }
}

TEST(GemsData, TheCraftingPopupHasARowForEveryRowOfTheLongestRecipe)
{
    const auto gemsData = ReadJson("GemsData.json");
    size_t longest = 0;
    for (const auto& [level, rows] : gemsData.items())
        longest = std::max(longest, rows.size());
    // Without this an empty data file would pass the limit below with a longest recipe of 0.
    EXPECT_GT(longest, 0u);
    EXPECT_LE(longest, static_cast<size_t>(scenes::LEVEL_UNLOCK_ROWS));
}

namespace
{

// The text ids the game's sources name: literal ids, and the ids that a lookup by its English text alone
// derives ("IDS_" and the text in capitals).
std::set<std::string> TextIdsOfTheSources()
{
    static const std::regex literal(R"re("(IDS_[A-Za-z0-9_]+)")re");
    static const std::regex englishOnly(R"re(\bLoc::TU?\(\s*"([^"]*)"\s*\))re");
    std::set<std::string> ids;
    // Only these folders are scanned, and one that does not exist is passed over, so a new source
    // folder has to be added here for its ids to be checked.
    for (const char* folder :
         {"foundation", "state", "shell", "pond", "screens", "popups", "services", "scenes", "app"})
    {
        const auto root = std::filesystem::path(KELPO_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
                if (!(*m)[1].str().ends_with('_'))  // the prefix of a family of ids completed at run time
                    ids.insert((*m)[1]);
            for (std::sregex_iterator m(text.begin(), text.end(), englishOnly), end; m != end; ++m)
            {
                // A call with one text argument gets its id from that text: "Retry" gives
                // "IDS_RETRY". Only letters change, so "Try again" gives "IDS_TRY AGAIN" with its
                // space kept.
                std::string id = "IDS_" + (*m)[1].str();
                for (char& c : id)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // The set merges this with the same id found as a literal, so an id used in many
                // places is checked once per language.
                ids.insert(id);
            }
        }
    }
    return ids;
}

}  // namespace

TEST(LanguageFile, EachLanguageHoldsEveryTextIdTheCodeLooksUp)
{
    // A language without its file, or a file without an id, shows the player "?????".
    const std::set<std::string> looked = TextIdsOfTheSources();
    EXPECT_GT(looked.size(), 20u);  // the scan finds the sources
    for (const std::string& language : lib::locale::Loc::SupportedLanguages())
    {
        if (language == "en")
            continue;
        SCOPED_TRACE(language);
        std::ifstream in(SourcePath("lang/Kelpo_" + language + ".xml"));
        // Ends the whole test at the first language without a file, so the languages after it are
        // not checked in that run.
        ASSERT_TRUE(in.good());
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Takes ids from the attribute alone, whatever the form of the entry around it.
        static const std::regex resname(R"re(resname="([^"]+)")re");
        std::set<std::string> held;
        for (std::sregex_iterator m(file.begin(), file.end(), resname), end; m != end; ++m)
            held.insert((*m)[1]);
        for (const std::string& id : looked)
            EXPECT_TRUE(held.count(id)) << id << " has no text";
    }
}
