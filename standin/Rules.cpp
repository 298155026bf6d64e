/*
 * Applies the rules of play to a PlayerState. RuleTables::FromData turns the data files into
 * prices, prey experience and reward lists, which GameRules consults while it rolls koi, takes
 * pearls and grants rewards. A client's session goes through ApplySession, which first settles the
 * koi it was played with and then passes its actions one by one to ApplyAction; AfterTick looks at
 * what they left behind and may offer a partner. Answers for the client gather in the player's
 * pending list. ToJson and FromJson turn the state into a JSON record and back.
 */
#include "standin/Rules.h"

#include "standin/RewardClaims.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace standin
{

using nlohmann::ordered_json;

namespace
{

// A number field of an action; -1 (no such thing) for anything that is not a 32-bit whole number.
std::int32_t ActionNumber(const std::string& inText)
{
    const auto v = ParseInt(inText);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(*v);
}

// Tests the number in the form the JSON library holds it, unsigned or signed, so that no
// comparison wraps. 4294967295 passes for uint32_t but is refused for int32_t, and -1 the other
// way round. Fractions (even 3.0), strings and null reach the throw.
template <class T>
T WholeOf(const ordered_json& inNode, const char* inWhat)
{
    if (inNode.is_number_unsigned() &&
        inNode.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return static_cast<T>(inNode.get<std::uint64_t>());
    if (inNode.is_number_integer() && !inNode.is_number_unsigned())
    {
        const auto v = inNode.get<std::int64_t>();
        // A negative v stops at the first half of the inner test, so it is not cast to a huge
        // unsigned value.
        if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
            (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return static_cast<T>(v);
    }
    throw WireError(std::string("player record field ") + inWhat + " is not a whole number of its range");
}

// A whole number of a player record that fits its type; anything else makes the record unreadable.
template <class T>
T Whole(const ordered_json& inRecord, const char* inKey, T inDefault)
{
    const auto it = inRecord.find(inKey);
    // The default stands in for a missing key alone; a key that holds null goes on to WholeOf and
    // throws.
    if (it == inRecord.end())
        return inDefault;
    return WholeOf<T>(*it, inKey);
}

ordered_json KoiToJson(const Koi& inKoi)
{
    ordered_json j;
    j["text"] = inKoi.FullText();
    j["altName"] = inKoi.altName;
    return j;
}

// The text is required, as at() throws without it. altName is stored beside the text and put back
// after parsing; a missing one reads as empty.
Koi KoiFromJson(const ordered_json& inJson)
{
    Koi koi = Koi::FromText(inJson.at("text").get<std::string>());
    koi.altName = inJson.value("altName", std::string());
    return koi;
}

ordered_json MasksToJson(const std::map<int, std::uint32_t>& inMasks)
{
    ordered_json j = ordered_json::object();
    for (const auto& [pattern, mask] : inMasks)
        j[std::to_string(pattern)] = mask;
    return j;
}

// Keys that are not whole numbers from 0 to 99, the range Register accepts, are dropped without a
// word. A mask under a good key that does not fit 32 bits throws and so refuses the record.
std::map<int, std::uint32_t> MasksFromJson(const ordered_json& inJson)
{
    std::map<int, std::uint32_t> out;
    for (const auto& [key, value] : inJson.items())
    {
        const auto pattern = ParseInt(key);
        if (pattern && *pattern >= 0 && *pattern < 100)
            out[static_cast<int>(*pattern)] = WholeOf<std::uint32_t>(value, "collection mask");
    }
    return out;
}

// Gives a JSON array of texts, the pattern in decimal and its mask in upper-case hex: pattern 7
// with mask 1034 becomes "7~40A". Patterns with an empty mask are left out.
std::string MaskArrayText(const std::map<int, std::uint32_t>& inMasks)
{
    ordered_json array = ordered_json::array();
    for (const auto& [pattern, mask] : inMasks)
    {
        if (mask == 0)
            continue;
        std::ostringstream hex;
        hex << std::uppercase << std::hex << mask;
        array.push_back(std::to_string(pattern) + "~" + hex.str());
    }
    return array.dump();
}

// Marks a koi's colour as collected. Four bases of eight spots fill the 32 bits of a pattern's
// mask: base 2 with spot 5 sets bit 21. The range check keeps the shift below 32, and a colour
// registered twice changes nothing.
void Register(std::map<int, std::uint32_t>& ioMasks, const Koi& inKoi)
{
    if (inKoi.pattern < 0 || inKoi.pattern >= 100 || inKoi.base < 0 || inKoi.base > 3 || inKoi.spot < 0 ||
        inKoi.spot > 7)
        return;
    ioMasks[inKoi.pattern] |= 1u << (inKoi.spot + inKoi.base * 8);
}

// Level and portal state of a gem progress text, for ordering two texts of one koi.
std::pair<int, int> GemStage(const std::string& inGems)
{
    // Just the part before the first "^" counts: "2-1^0-0^3-0" gives {2, 1}. A missing or
    // unreadable number counts as 0. Pairs compare by level first, so {3, 0} is ahead of {2, 2}.
    const auto head = Split(Split(inGems, '^').front(), '-');
    const int level = std::max(ActionNumber(head[0]), 0);
    const int state = head.size() > 1 ? std::max(ActionNumber(head[1]), 0) : 0;
    return {level, state};
}

std::vector<std::string> SplitAction(const std::string& inAction)
{
    return Split(inAction, '|');
}

}  // namespace

// Appends without looking for the key, so answers keep their order and one key can occur several
// times.
void PushPending(PlayerState& ioPlayer, const std::string& inKey, const std::string& inValue)
{
    ioPlayer.pending.emplace_back(inKey, inValue);
}

// login and achievementsJustUnlocked are not written, so a player read back has their initial
// values. A new field has to be added both here and in FromJson to survive.
ordered_json PlayerState::ToJson() const
{
    ordered_json j;
    j["uid"] = uid;
    j["started"] = started;
    j["pearls"] = pearls;
    j["dragonPoints"] = dragonPoints;
    j["fishSlots"] = fishSlots;
    j["flags"] = flags;
    j["boostA"] = boostA;
    j["boostS"] = boostS;
    j["achievements"] = achievements;
    j["created"] = created;
    j["lastAskPlayerRateUsTime"] = lastAskPlayerRateUsTime;
    j["lastPlayed"] = lastPlayed;
    j["fish"] = ordered_json::array();
    for (const auto& koi : fish)
        j["fish"].push_back(KoiToJson(koi));
    j["currentFid"] = currentFid;
    j["nextFid"] = nextFid;
    j["eggs"] = ordered_json::array();
    for (const auto& egg : eggs)
        j["eggs"].push_back(
            {{"egid", egg.egid}, {"trigger", egg.trigger}, {"partner", egg.partner}, {"created", egg.created}});
    j["nextEgid"] = nextEgid;
    j["inbox"] = inbox;
    j["collection"] = MasksToJson(collection);
    j["dragons"] = MasksToJson(dragons);
    j["facebookUid"] = facebookUid;
    j["gameServicesUid"] = gameServicesUid;
    j["publicUid"] = publicUid;
    j["friends"] = friends;
    j["partners"] = ordered_json::object();
    // JSON object keys are text, so the fid is written in decimal and FromJson parses it back.
    for (const auto& [fid, text] : partners)
        j["partners"][std::to_string(fid)] = text;
    j["eggsFullTold"] = eggsFullTold;
    j["lastLoginDay"] = lastLoginDay;
    j["loginDays"] = loginDays;
    j["support"] = ordered_json::array();
    for (const auto& m : support)
        j["support"].push_back({{"admin", m.admin}, {"text", m.text}, {"created", m.created}});
    // An unset number leaves its key out, and FromJson takes the missing key as unset; a 0 would
    // read back as a real sequence number.
    if (expectedSeq)
        j["expectedSeq"] = *expectedSeq;
    if (lastSeq)
        j["lastSeq"] = *lastSeq;
    j["lastReply"] = lastReply;
    j["appliedSessions"] = appliedSessions;
    j["usedClaims"] = usedClaims;
    j["pending"] = ordered_json::array();
    // Stored as an array of two-element arrays, since an object could not hold the same key twice.
    for (const auto& [key, value] : pending)
        j["pending"].push_back({key, value});
    return j;
}

// Of the top-level fields the uid alone is required; the others fall back to a default when
// missing. Inside an egg or a support message the fields are read with at(), so an incomplete
// entry throws rather than loading half filled.
PlayerState PlayerState::FromJson(const ordered_json& j)
{
    PlayerState p;
    p.uid = j.at("uid").get<std::string>();
    p.started = j.value("started", false);
    p.pearls = Whole<std::int32_t>(j, "pearls", 0);
    p.dragonPoints = Whole<std::int32_t>(j, "dragonPoints", 0);
    p.fishSlots = Whole<std::int32_t>(j, "fishSlots", 2);
    p.flags = Whole<std::int32_t>(j, "flags", 3);
    p.lastAskPlayerRateUsTime = Whole<std::int64_t>(j, "lastAskPlayerRateUsTime", 0);
    p.boostA = Whole<std::int32_t>(j, "boostA", 0);
    p.boostS = Whole<std::int32_t>(j, "boostS", 0);
    p.achievements = Whole<std::int32_t>(j, "achievements", 0);
    p.created = Whole<std::int64_t>(j, "created", 0);
    p.lastPlayed = Whole<std::int64_t>(j, "lastPlayed", 0);
    // With -1 as the last day, GrantDailyLogin finds neither today nor yesterday in it for a
    // present-day time, so the streak begins at 1.
    p.lastLoginDay = Whole<std::int64_t>(j, "lastLoginDay", -1);
    p.loginDays = Whole<std::int32_t>(j, "loginDays", 0);
    for (const auto& k : j.value("fish", ordered_json::array()))
        p.fish.push_back(KoiFromJson(k));
    p.currentFid = Whole<std::int32_t>(j, "currentFid", 0);
    p.nextFid = Whole<std::int32_t>(j, "nextFid", 1);
    for (const auto& e : j.value("eggs", ordered_json::array()))
        p.eggs.push_back({WholeOf<std::int32_t>(e.at("egid"), "egid"), e.at("trigger").get<std::string>(),
                          e.at("partner").get<std::string>(), WholeOf<std::int64_t>(e.at("created"), "egg created")});
    p.nextEgid = Whole<std::int32_t>(j, "nextEgid", 1);
    p.inbox = j.value("inbox", std::vector<std::string>());
    p.collection = MasksFromJson(j.value("collection", ordered_json::object()));
    p.dragons = MasksFromJson(j.value("dragons", ordered_json::object()));
    p.facebookUid = j.value("facebookUid", std::string());
    p.gameServicesUid = j.value("gameServicesUid", std::string());
    p.publicUid = j.value("publicUid", std::string());
    // Read more leniently than the other lists: a value that is not an array counts as no friends,
    // and entries that are not strings are skipped.
    if (const auto it = j.find("friends"); it != j.end() && it->is_array())
        for (const auto& id : *it)
            if (id.is_string())
                p.friends.push_back(id.get<std::string>());
    // The copy needs a name: items() refers to the object it is called on, and a temporary would
    // be gone before the loop runs.
    const ordered_json partners = j.value("partners", ordered_json::object());
    for (const auto& [key, value] : partners.items())
    {
        // ActionNumber gives -1 for a key that is not a number, so unreadable and negative keys
        // are refused by the same test.
        const std::int32_t fid = ActionNumber(key);
        if (fid < 0)
            throw WireError("player record partner of koi " + key);
        p.partners[fid] = value.get<std::string>();
    }
    p.eggsFullTold = j.value("eggsFullTold", false);
    for (const auto& m : j.value("support", ordered_json::array()))
        p.support.push_back({m.at("admin").get<bool>(), m.at("text").get<std::string>(),
                             WholeOf<std::int64_t>(m.at("created"), "message created")});
    if (j.contains("expectedSeq"))
        p.expectedSeq = WholeOf<std::uint32_t>(j.at("expectedSeq"), "expectedSeq");
    if (j.contains("lastSeq"))
        p.lastSeq = WholeOf<std::uint32_t>(j.at("lastSeq"), "lastSeq");
    p.lastReply = j.value("lastReply", std::string());
    p.appliedSessions = j.value("appliedSessions", std::vector<std::string>());
    p.usedClaims = j.value("usedClaims", std::vector<std::string>());
    for (const auto& pair : j.value("pending", ordered_json::array()))
        p.pending.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    return p;
}

// Takes the three data files as optional texts and checks field by field, so one bad entry costs
// just itself and the rest still load. The pond file gives the prey, patterns, gift limits and
// daily prizes, the item file the prices and video rewards, and the gems file is kept as JSON for
// FreshGems.
RuleTables RuleTables::FromData(const std::optional<std::string>& inPondData,
                                const std::optional<std::string>& inItemData,
                                const std::optional<std::string>& inGemsData)
{
    RuleTables t;
    // Data files that do not parse leave the defaults: playing goes on with plainer rules.
    const auto parse = [](const std::optional<std::string>& text)
    {
        if (!text)
            return ordered_json();
        // Without exceptions a bad text gives a discarded value. It fails is_object() just as the
        // null for a missing text does, so both end in the same defaults.
        return ordered_json::parse(*text, nullptr, false);
    };
    const auto pond = parse(inPondData);
    if (pond.is_object())
    {
        if (pond.contains("prey") && pond["prey"].is_array())
        {
            for (const auto& prey : pond["prey"])
            {
                // A fractional xp is accepted and cut to a whole number: 2.7 becomes 2.
                if (prey.is_object() && prey.contains("id") && prey["id"].is_number_integer() && prey.contains("xp") &&
                    prey["xp"].is_number())
                    t.preyXp[prey["id"].get<int>()] = prey["xp"].get<int>();
            }
        }
        // At least 1, because patterns are rolled from 0 to patternCount - 1; at most 100, because
        // collection masks are kept for patterns 0 to 99.
        if (pond.contains("numberOfSkinPatterns") && pond["numberOfSkinPatterns"].is_number_integer())
            t.patternCount = std::clamp(pond["numberOfSkinPatterns"].get<int>(), 1, 100);
        // Has to follow patternCount, which is both its default and its upper bound. With 60
        // patterns and a first collector's index of 40, patterns 0 to 39 are the normal ones;
        // without an index all 60 are.
        t.normalPatternCount = t.patternCount;
        if (pond.contains("firstCollectorsSkinIndex") && pond["firstCollectorsSkinIndex"].is_number_integer())
            t.normalPatternCount = std::clamp(pond["firstCollectorsSkinIndex"].get<int>(), 1, t.patternCount);
        if (pond.contains("maxTimesFishCanBeGifted") && pond["maxTimesFishCanBeGifted"].is_number_integer())
            t.maxTimesGifted = pond["maxTimesFishCanBeGifted"].get<int>();
        if (pond.contains("maxLevelFishCanBeGifted") && pond["maxLevelFishCanBeGifted"].is_number_integer())
            t.maxLevelGifted = pond["maxLevelFishCanBeGifted"].get<int>();
        if (pond.contains("collectorsKoi") && pond["collectorsKoi"].is_array())
            for (const auto& entry : pond["collectorsKoi"])
                if (entry.is_object() && entry.contains("pattern") && entry["pattern"].is_number_integer() &&
                    entry.contains("d_points") && entry["d_points"].is_number_integer())
                    t.collectorsPoints[entry["pattern"].get<int>()] = entry["d_points"].get<int>();
        // An entry without a whole count stays in the list with 0. Dropping it would shift the
        // later days, since GrantDailyLogin picks prizes by position.
        if (pond.contains("dailyLogin") && pond["dailyLogin"].is_array())
            for (const auto& entry : pond["dailyLogin"])
                if (entry.is_object() && entry.contains("prize") && entry["prize"].is_string())
                    t.dailyLogin.emplace_back(
                        entry["prize"].get<std::string>(),
                        entry.contains("count") && entry["count"].is_number_integer() ? entry["count"].get<int>() : 0);
    }
    const auto items = parse(inItemData);
    if (items.is_object() && items.contains("items") && items["items"].is_array())
    {
        for (const auto& row : items["items"])
        {
            if (!row.is_object() || !row.contains("id") || !row["id"].is_string() || !row.contains("price"))
                continue;
            const auto id = row["id"].get<std::string>();
            const auto& price = row["price"];
            // The slot price is a list by number of slots owned: "0,0,50,100" gives four prices,
            // of which Buy reads the one at the player's slot count. Clearing first keeps the
            // file's list from being added to prices already there.
            if (id == "SLT" && price.is_string())
            {
                t.slotPrices.clear();
                for (const auto& part : Split(price.get<std::string>(), ','))
                    if (const auto v = ParseInt(part))
                        t.slotPrices.push_back(static_cast<int>(*v));
            }
            else if (price.is_number_integer())
            {
                t.prices[id] = price.get<int>();
            }
            else if (price.is_string())
            {
                if (const auto v = ParseInt(price.get<std::string>()))
                    t.prices[id] = static_cast<int>(*v);
            }
        }
    }
    // The type is compared as JSON, so one that is not a string simply does not match instead of
    // throwing. An offer without a whole quantity is still known but pays 0, and a negative
    // quantity is raised to 0 so that a claim cannot take pearls away.
    if (items.is_object() && items.contains("pearls_18_27") && items["pearls_18_27"].is_array())
        for (const auto& group : items["pearls_18_27"])
            for (const auto& entry : group.is_array() ? group : ordered_json::array())
                if (entry.is_object() && entry.value("type", ordered_json()) == "incentivisedAds" &&
                    entry.contains("incentiveId") && entry["incentiveId"].is_string())
                    t.videoRewards[entry["incentiveId"].get<std::string>()] =
                        entry.contains("quantity") && entry["quantity"].is_number_integer()
                            ? std::max(0, entry["quantity"].get<int>())
                            : 0;
    const auto gems = parse(inGemsData);
    if (gems.is_object())
        t.gems = gems;
    return t;
}

// Both ends can come up, and inLow must not be above inHigh. Callers that pick from a list
// therefore pass its size less one and have to rule out an empty list first.
int GameRules::Roll(int inLow, int inHigh)
{
    return std::uniform_int_distribution<int>(inLow, inHigh)(_rng);
}

// The base comes out as 0 to 4 and the cap as 6 to 10, so the base is below the cap and the last
// roll has a valid range. A base of 3 and a cap of 9 give a value from 3 to 9.
AttributeText GameRules::RandomAttribute()
{
    AttributeText a;
    a.base = Roll(0, 4);
    a.cap = 10 - Roll(0, 4);
    a.value = Roll(a.base, a.cap);
    return a;
}

// Builds the gem text a koi starts a level with: the level in state 0, then a rolled choice in
// state 0 for the "first" and "second" part of the level's rows. A level 2 of two full rows might
// give "2-0^1-0^0-0^2-0^0-0".
std::string GameRules::FreshGems(int inLevel)
{
    const std::string key = std::to_string(inLevel);
    // Without a table for the level, level 1 still gets four parts and a higher one just its head,
    // such as "3-0".
    if (!_tables.gems.is_object() || !_tables.gems.contains(key) || !_tables.gems[key].is_array())
        return inLevel == 1 ? "1-0^0-0^0-0^0-0" : key + "-0";
    std::string text = key + "-0";
    for (const auto& row : _tables.gems[key])
    {
        for (const char* part : {"first", "second"})
        {
            if (!row.is_object() || !row.contains(part) || !row[part].is_object())
                continue;
            const auto& ids = row[part].value("id", ordered_json::array());
            // A part with no id list takes choice 0 without a roll, as Roll(0, -1) would be no
            // valid range.
            const int choices = ids.is_array() ? static_cast<int>(ids.size()) : 0;
            text += "^" + std::to_string(choices > 0 ? Roll(0, choices - 1) : 0) + "-0";
        }
    }
    return text;
}

// Base and spot decide the colour: spots 4 to 7 are the rare ones, 0 to 3 the others. The fid and
// lastUpdate are not set here; AddToSlots gives them once the koi enters a pond.
Koi GameRules::RandomKoi(int inPattern, bool inRare)
{
    Koi koi;
    koi.pattern = inPattern;
    koi.base = Roll(0, 3);
    koi.spot = inRare ? Roll(4, 7) : Roll(0, 3);
    koi.speed = RandomAttribute();
    koi.agility = RandomAttribute();
    koi.intelligence = RandomAttribute();
    koi.gems = FreshGems(1);
    return koi;
}

// Replaces whatever outPlayer held with a new state and gives it one koi, which becomes the
// current one.
void GameRules::NewPlayer(PlayerState& outPlayer, const std::string& inUid, std::int64_t inNow)
{
    outPlayer = PlayerState();
    outPlayer.uid = inUid;
    outPlayer.created = inNow;
    // Seeded by the uid (FNV-1a), so that a player's first koi is the same on every run.
    std::uint32_t seed = 2166136261u;
    // The unsigned char keeps bytes above 127 from turning into negative numbers, and the product
    // wraps modulo 2^32 as the hash needs.
    for (const unsigned char c : inUid)
        seed = (seed ^ c) * 16777619u;
    std::mt19937 rng(seed);
    const auto roll = [&rng](int inLow, int inHigh) { return std::uniform_int_distribution<int>(inLow, inHigh)(rng); };
    // A level-1 koi has spent no attribute points yet.
    const auto attribute = [&roll]()
    {
        AttributeText a;
        a.base = roll(0, 4);
        a.cap = 10 - roll(0, 4);
        a.value = a.base;
        return a;
    };
    Koi first;
    first.fid = outPlayer.nextFid++;
    // A uid leads to the same looks and attributes just as long as the rolls keep their order, so
    // a roll added or moved here changes them. The pattern is drawn from the normal ones, which
    // leaves collector's patterns out.
    first.pattern = roll(0, _tables.normalPatternCount - 1);
    first.base = roll(0, 3);
    first.spot = roll(0, 3);
    first.speed = attribute();
    first.agility = attribute();
    first.intelligence = attribute();
    first.gems = FreshGems(1);
    first.lastUpdate = static_cast<std::uint32_t>(inNow);
    // This koi does not go through AddToSlots, so its fid, its lastUpdate and its place in the
    // collection are all set by hand here.
    outPlayer.fish.push_back(first);
    outPlayer.currentFid = first.fid;
    Register(outPlayer.collection, first);
}

// Lists the player's state as key and text pairs without changing it. Optional values, such as the
// linked ids, are left out when empty rather than sent as an empty text.
Pairs GameRules::StartData(const PlayerState& p, std::int64_t inNow) const
{
    Pairs out;
    out.emplace_back("t", std::to_string(inNow));
    out.emplace_back("flags", std::to_string(p.flags));
    out.emplace_back("dp", std::to_string(p.dragonPoints));
    out.emplace_back("pc", std::to_string(p.pearls));
    out.emplace_back("fishSlots", std::to_string(p.fishSlots));
    out.emplace_back("collection", MaskArrayText(p.collection));
    out.emplace_back("dragons", MaskArrayText(p.dragons));
    // Eggs and koi already come as JSON text, so the arrays are joined by hand; put into a JSON
    // array as strings, they would be quoted and escaped.
    std::string eggs = "[";
    for (std::size_t i = 0; i < p.eggs.size(); ++i)
    {
        if (i > 0)
            eggs += ",";
        eggs += EggJsonText(p.eggs[i].egid, p.eggs[i].trigger, p.eggs[i].partner, p.eggs[i].created);
    }
    out.emplace_back("eggs", eggs + "]");
    std::string fish = "[";
    for (std::size_t i = 0; i < p.fish.size(); ++i)
    {
        if (i > 0)
            fish += ",";
        fish += p.fish[i].ToJsonText();
    }
    out.emplace_back("fishList", fish + "]");
    // 0 stands for no current koi, as NUKE_FISH leaves it when the pond is empty.
    if (p.currentFid > 0)
        out.emplace_back("currentFishID", std::to_string(p.currentFid));
    out.emplace_back("inboxData", Join(p.inbox, "|"));
    if (!p.facebookUid.empty())
        out.emplace_back("FacebookUid", p.facebookUid);
    if (!p.gameServicesUid.empty())
        out.emplace_back("GooglePlayUid", p.gameServicesUid);
    out.emplace_back("friendsProfiles", "[]");
    out.emplace_back("achievements", std::to_string(p.achievements));
    out.emplace_back("lastAskPlayerRateUsTime", std::to_string(p.lastAskPlayerRateUsTime));
    out.emplace_back("created", std::to_string(p.created));
    out.emplace_back("boostA", std::to_string(p.boostA));
    out.emplace_back("boostS", std::to_string(p.boostS));
    out.emplace_back("achievementsJustUnlocked", std::to_string(p.achievementsJustUnlocked));
    // GrantDailyLogin fills or clears this text, so it has to run before StartData for the day's
    // prize to be told.
    if (!p.login.empty())
        out.emplace_back("login", p.login);
    return out;
}

// Counts whole days of 86400 seconds and pays one prize for the first call of a day. If the last
// login was on day 100 with a streak of 3, a call on day 101 makes the streak 4 and pays the entry
// at index 3; a call on day 102 starts again at 1 with index 0.
void GameRules::GrantDailyLogin(PlayerState& ioPlayer, std::int64_t inNow)
{
    constexpr std::int64_t kDay = 86400;
    const std::int64_t day = inNow / kDay;
    const auto n = static_cast<std::int32_t>(_tables.dailyLogin.size());
    // The second call of a day pays nothing and clears the text, so the prize is not told again.
    // The test for an empty list also guards the remainders by n below.
    if (day == ioPlayer.lastLoginDay || n == 0)
    {
        ioPlayer.login.clear();
        return;
    }
    ioPlayer.loginDays = ioPlayer.lastLoginDay == day - 1 ? ioPlayer.loginDays + 1 : 1;
    ioPlayer.lastLoginDay = day;
    const std::int32_t today = (ioPlayer.loginDays - 1) % n;
    const std::int32_t tomorrow = ioPlayer.loginDays % n;
    // The week's reward is the last but one entry, the month's the last.
    const std::int32_t weekly = std::max(0, n - 2);
    const std::int32_t monthly = n - 1;
    const auto& [prize, count] = _tables.dailyLogin[static_cast<std::size_t>(today)];
    if (prize == "pearls")
        ioPlayer.pearls += count;
    // The combined boost matches both tests and adds the full count to each kind.
    if (prize == "boost_agility" || prize == "boost_speed_and_agility")
        ioPlayer.boostA += count;
    if (prize == "boost_speed" || prize == "boost_speed_and_agility")
        ioPlayer.boostS += count;
    // The text holds indexes into the prize list and the progress within 7 and 30 days. A streak
    // of 9 with 30 prizes gives "1^8^9^28^2^7^29^9^30": today 8, tomorrow 9, the week's prize 28
    // at day 2 of 7, the month's prize 29 at day 9 of 30.
    ioPlayer.login = "1^" + std::to_string(today) + "^" + std::to_string(tomorrow) + "^" + std::to_string(weekly) +
                     "^" + std::to_string((ioPlayer.loginDays - 1) % 7 + 1) + "^7^" + std::to_string(monthly) + "^" +
                     std::to_string((ioPlayer.loginDays - 1) % 30 + 1) + "^30";
    // Koi prizes add the drawn pattern, base and spot, such as "^12~3~6". A "koi" prize draws a
    // rare spot, "missing_koi_colour" a common one.
    if (prize == "koi" || prize == "missing_koi_colour")
    {
        const Koi koi = RandomKoi(Roll(0, _tables.patternCount - 1), prize == "koi");
        ioPlayer.login +=
            "^" + std::to_string(koi.pattern) + "~" + std::to_string(koi.base) + "~" + std::to_string(koi.spot);
    }
}

int GameRules::Price(const std::string& inId, int inDefault) const
{
    const auto it = _tables.prices.find(inId);
    return it != _tables.prices.end() ? it->second : inDefault;
}

// Takes the whole price or nothing, so a caller grants its goods on true alone. A price of 0
// succeeds; a negative one is refused, since subtracting it would add pearls.
bool GameRules::Pay(PlayerState& ioPlayer, int inPrice)
{
    if (inPrice < 0 || ioPlayer.pearls < inPrice)
        return false;
    ioPlayer.pearls -= inPrice;
    return true;
}

// Puts a koi in the pond, giving it the next fid and entering its colour in the collection. The
// fid is written into ioKoi as well, so the caller can send the koi's text afterwards. With full
// slots it returns false before anything changes, and no fid is used up.
bool GameRules::AddToSlots(PlayerState& ioPlayer, Koi& ioKoi, std::int64_t inNow)
{
    if (static_cast<std::int32_t>(ioPlayer.fish.size()) >= ioPlayer.fishSlots)
        return false;
    ioKoi.fid = ioPlayer.nextFid++;
    ioKoi.lastUpdate = static_cast<std::uint32_t>(inNow);
    ioPlayer.fish.push_back(ioKoi);
    Register(ioPlayer.collection, ioKoi);
    return true;
}

// Asks beforehand what HatchEgg would fail on, a missing egg or full slots, so that Buy can take
// the pearls between the two.
bool GameRules::CanHatch(const PlayerState& inPlayer, std::int32_t inEgid) const
{
    return static_cast<std::int32_t>(inPlayer.fish.size()) < inPlayer.fishSlots &&
           std::any_of(inPlayer.eggs.begin(), inPlayer.eggs.end(),
                       [&](const EggRecord& e) { return e.egid == inEgid; });
}

// Turns an egg into a koi. Pattern, base and spot each come from one parent or the other by an
// even roll, so parents 4/1/2 and 9/3/0 can give 9/1/0; attributes and gems are rolled afresh.
void GameRules::HatchEgg(PlayerState& ioPlayer, std::int32_t inEgid, std::int64_t inNow)
{
    const auto egg =
        std::find_if(ioPlayer.eggs.begin(), ioPlayer.eggs.end(), [&](const EggRecord& e) { return e.egid == inEgid; });
    if (egg == ioPlayer.eggs.end())
        return;
    Koi a, b;
    try
    {
        a = Koi::FromText(egg->trigger);
        b = Koi::FromText(egg->partner);
    }
    catch (const WireError&)
    {
        // One unreadable parent resets both, so the child does not mix a real parent with a
        // half-read one, and the egg can still hatch.
        a = b = Koi();
    }
    Koi child;
    child.pattern = Roll(0, 1) ? a.pattern : b.pattern;
    child.base = Roll(0, 1) ? a.base : b.base;
    child.spot = Roll(0, 1) ? a.spot : b.spot;
    child.speed = RandomAttribute();
    child.agility = RandomAttribute();
    child.intelligence = RandomAttribute();
    child.gems = FreshGems(1);
    if (!AddToSlots(ioPlayer, child, inNow))
        return;  // the client asks only with a free slot
    // The egg goes once its koi has a slot, so a full pond keeps it. The iterator is still good,
    // because AddToSlots changes the fish and not the eggs.
    ioPlayer.eggs.erase(egg);
    // A place for an egg is free again, so AfterTick may report full egg slots anew when they next
    // fill up.
    ioPlayer.eggsFullTold = false;
    PushPending(ioPlayer, "EGG", std::to_string(inEgid) + "|" + child.FullText());
}

// Handles "BUY|id|..." by the item's id. The branches check the request before they call Pay, so a
// refused purchase costs nothing; it also sends no answer.
void GameRules::Buy(PlayerState& p, const std::vector<std::string>& f, std::int64_t inNow)
{
    if (f.size() < 2)
        return;
    const std::string& id = f[1];
    const auto number = [&](std::size_t i) { return i < f.size() ? ActionNumber(f[i]) : -1; };
    if (id == "SLT")
    {
        int price = 50;
        // The price is looked up by the slots already owned, and beyond the end of the list the
        // last one holds: with prices {0, 0, 50, 100}, the third slot costs 50 and the fifth still
        // 100. Without a list the price is 50.
        if (!_tables.slotPrices.empty())
            price = _tables.slotPrices[std::min<std::size_t>(static_cast<std::size_t>(std::max(p.fishSlots, 0)),
                                                             _tables.slotPrices.size() - 1)];
        if (p.fishSlots < 25 && Pay(p, price))
            ++p.fishSlots;
    }
    else if (id == "HCH")
    {
        // The pearls go only for an egg that hatches: one already gone, or full slots, keep them.
        if (CanHatch(p, number(2)) && Pay(p, std::max(number(3), 0)))
            HatchEgg(p, number(2), inNow);
    }
    else if (id == "CLC" || id == "CLR")
    {
        // The buyer names the exact colour here, so all three numbers are checked; a missing field
        // reads as -1 and is refused.
        const int pattern = number(2), base = number(3), spot = number(4);
        if (pattern < 0 || pattern >= _tables.patternCount || base < 0 || base > 3 || spot < 0 || spot > 7)
            return;
        if (!Pay(p, Price(id, 90)))
            return;
        InboxItem item;
        item.koi = RandomKoi(pattern, false);
        item.koi.base = base;
        item.koi.spot = spot;
        item.sentTime = inNow;
        // A bought koi goes to the inbox rather than the pond, so it can be bought with full
        // slots; CLAIM_INBOX_ITEM moves it over later.
        p.inbox.push_back(item.ToText());
    }
    else if (id == "NKO" || id == "NRK" || id == "CKO" || id == "CRK")
    {
        const int pattern = number(2);
        if (pattern < 0 || pattern >= _tables.patternCount)
            return;
        if (!Pay(p, Price(id, 50)))
            return;
        InboxItem item;
        // These ids let the buyer choose the pattern alone. Base and spot are rolled, with a rare
        // spot for NRK and CRK.
        item.koi = RandomKoi(pattern, id == "NRK" || id == "CRK");
        item.sentTime = inNow;
        p.inbox.push_back(item.ToText());
    }
    else if (id.size() == 3 && (id.rfind("BS", 0) == 0 || id.rfind("BA", 0) == 0) && id[2] >= '1' && id[2] <= '4')
    {
        // The third character picks the pack, and the test above holds it to 1 to 4, within the
        // array: "BA3" adds 10 agility boosts, "BS1" one speed boost.
        static const int counts[] = {1, 3, 10, 30};
        if (!Pay(p, Price(id, 10)))
            return;
        (id[1] == 'S' ? p.boostS : p.boostA) += counts[id[2] - '1'];
    }
}

// Pays the pearls for a watched video. The offer, the code and its reuse are checked in turn
// before anything changes, so a refusal leaves the player as it was and is told to _complain, if
// that is set, rather than to the client.
void GameRules::ClaimVideoReward(PlayerState& p, const std::vector<std::string>& inFields, const TickSession& inSession)
{
    const std::string id = inFields.size() > 1 ? inFields[1] : std::string();
    const std::string code = inFields.size() > 2 ? inFields[2] : std::string();
    const auto refuse = [&](const char* inWhy)
    {
        if (_complain)
            _complain("video reward claim of " + p.publicUid + " for \"" + id + "\" refused: " + inWhy);
    };
    const auto reward = _tables.videoRewards.find(id);
    if (inFields.size() != 3 || reward == _tables.videoRewards.end())
        return refuse("no such video offer");
    if (!ClaimCodeFits(_tables.claimKey, id, inSession.Id(), code))
        return refuse("the code does not fit its session");
    if (std::find(p.usedClaims.begin(), p.usedClaims.end(), code) != p.usedClaims.end())
        return refuse("the code was used before");
    p.usedClaims.push_back(code);
    // New codes go to the back, so the first 1000 are the oldest: the 2001st code leaves the
    // latest 1001 in the list.
    if (p.usedClaims.size() > 2000)
        p.usedClaims.erase(p.usedClaims.begin(), p.usedClaims.begin() + 1000);
    // Added in 64 bits and capped at the largest 32-bit number, so a rich player's pearls stop
    // there instead of wrapping.
    p.pearls = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{p.pearls} + reward->second, std::numeric_limits<std::int32_t>::max()));
}

// Carries out one action, a kind and its fields parted by "|". Kinds without a branch do nothing.
// Refusals that can happen in play return quietly or push a "failed" answer, while malformed
// flags, names and ids throw WireError, which ApplySession lets through.
void GameRules::ApplyAction(PlayerState& p, const std::string& inAction, const TickSession& inSession,
                            std::int32_t inSessionFid, std::int64_t inNow)
{
    const auto f = SplitAction(inAction);
    const std::string& kind = f[0];
    const auto number = [&](std::size_t i) { return i < f.size() ? ActionNumber(f[i]) : -1; };
    // The pointer leads into p.fish, so it holds just until a koi is added or removed.
    const auto koiWith = [&](std::int32_t fid) -> Koi*
    {
        for (auto& koi : p.fish)
            if (koi.fid == fid)
                return &koi;
        return nullptr;
    };
    // An inbox item text holds no "|", so everything after the first one is the item.
    const auto rest = [&]()
    {
        const auto at = inAction.find('|');
        return at == std::string::npos ? std::string() : inAction.substr(at + 1);
    };

    if (kind == "BUY")
    {
        Buy(p, f, inNow);
    }
    else if (kind == "MATE")
    {
        const std::int32_t fid = number(1);
        Koi* trigger = koiWith(fid);
        // Eight eggs are the most a player can hold; AfterTick uses the same number to stop
        // offering partners.
        if (!trigger || p.eggs.size() >= 8)
            return;
        // The partner AfterTick offered this koi is the one that counts. Without an offer, or with
        // the full-slots text in its place, a random common koi steps in.
        std::string partner = p.partners.count(fid) ? p.partners[fid] : std::string();
        if (partner.empty() || partner == "EggSlotsFull")
            partner = RandomKoi(Roll(0, _tables.patternCount - 1), false).FullText();
        // The offer is used up, which lets AfterTick make the koi a new one on a later tick.
        p.partners.erase(fid);
        EggRecord egg{p.nextEgid++, trigger->FullText(), partner, inNow};
        p.eggs.push_back(egg);
        PushPending(p, "MATE",
                    "1|" + std::to_string(inNow) + "|" + std::to_string(egg.egid) + "|" + egg.trigger + "|" +
                        egg.partner);
    }
    else if (kind == "HATCH")
    {
        HatchEgg(p, number(1), inNow);
    }
    else if (kind == "NUKE_EGG")
    {
        std::erase_if(p.eggs, [&](const EggRecord& e) { return e.egid == number(1); });
        p.eggsFullTold = false;
    }
    else if (kind == "NUKE_FISH")
    {
        std::erase_if(p.fish, [&](const Koi& k) { return k.fid == number(1); });
        // If the current koi was the one removed, the last koi in the list takes over, or 0 when
        // none is left.
        if (p.currentFid == number(1))
            p.currentFid = p.fish.empty() ? 0 : p.fish.back().fid;
    }
    else if (kind == "CLAIM_INBOX_ITEM")
    {
        // Items have no number, so the client names one by its whole text; of two equal texts the
        // first is taken.
        const auto item = std::find(p.inbox.begin(), p.inbox.end(), rest());
        if (item == p.inbox.end())
        {
            PushPending(p, "CLAIM_FISH", "failed");
            return;
        }
        Koi koi;
        try
        {
            koi = InboxItem::FromText(*item).koi;
        }
        catch (const WireError&)
        {
            PushPending(p, "CLAIM_FISH", "failed");
            return;
        }
        if (!AddToSlots(p, koi, inNow))
        {
            PushPending(p, "CLAIM_FISH", "failed");
            return;
        }
        // Removed last, so that a text that cannot be read or a full pond leaves the item to be
        // claimed again. The new koi stands at the back of p.fish with its fid, which the answer
        // has to carry.
        p.inbox.erase(item);
        PushPending(p, "CLAIM_FISH", "SLOTS|" + p.fish.back().FullText());
    }
    else if (kind == "NUKE_INBOX_ITEM")
    {
        const auto item = std::find(p.inbox.begin(), p.inbox.end(), rest());
        if (item != p.inbox.end())
            p.inbox.erase(item);
    }
    else if (kind == "SET_USER_FLAGS")
    {
        // ActionNumber will not do here: its -1 for a bad number is also a valid set of flags, so
        // the range is tested and a bad text throws.
        const auto v = ParseInt(rest());
        if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
            throw WireError("user flags are not a 32-bit number: " + rest());
        p.flags = static_cast<std::int32_t>(*v);
    }
    else if (kind == "USE_BOOST" && f.size() >= 3)
    {
        Koi* koi = koiWith(number(2));
        // Names other than "SPEED" point at the agility boosts for now; the next test turns away
        // those that are not "AGILITY" before one is spent.
        int& owned = f[1] == "SPEED" ? p.boostS : p.boostA;
        if (!koi || owned <= 0 || (f[1] != "SPEED" && f[1] != "AGILITY"))
            return;
        --owned;
        (f[1] == "SPEED" ? koi->speedSeconds : koi->agilitySeconds) += 300;
    }
    else if (kind == "CHANGE_NAME" && f.size() >= 3)
    {
        // Names travel in URL-safe Base64; anything else would break the texts they are sent back in.
        if (!IsUrlSafeBase64(f[2]))
            throw WireError("koi name is not URL-safe Base64");
        if (Koi* koi = koiWith(number(1)))
            koi->altName = f[2];
    }
    else if (kind == "SET_FACEBOOK_ID" || kind == "SET_GPG_ID")
    {
        // An empty id is let through and clears the link; StartData then leaves its key out.
        const std::string id = rest();
        if (!id.empty() && !IsIdText(id))
            throw WireError(kind + " is not an id");
        (kind == "SET_FACEBOOK_ID" ? p.facebookUid : p.gameServicesUid) = id;
    }
    else if (kind == "SPURN")
    {
        // Dropping the offer makes room for another, which AfterTick can make in the same tick.
        p.partners.erase(number(1));
    }
    else if (kind == "CLAIM_INCENTIVISED_REWARD")
    {
        ClaimVideoReward(p, f, inSession);
    }
    else if (kind == "OPEN_PORTAL")
    {
        // The koi the session was played with opens the portal; without one it is the current koi.
        Koi* koi = koiWith(inSessionFid > 0 ? inSessionFid : p.currentFid);
        if (!koi)
            return;
        const int level = GemStage(koi->gems).first;
        if (level == std::numeric_limits<int>::max())
            throw WireError("koi " + std::to_string(koi->fid) + " has no level after its portal");
        const std::string next = std::to_string(level + 1);
        // If the table knows the next level, the koi starts it afresh; otherwise it stays on its
        // level in state 2. From level 3 that is "4-0^..." or "3-2".
        koi->gems = _tables.gems.is_object() && _tables.gems.contains(next) ? FreshGems(level + 1)
                                                                            : std::to_string(level) + "-2";
        PushPending(p, "GEMS", std::to_string(koi->fid) + "|" + koi->gems);
    }
    // CRAFT, OPEN_TREASURE and FRAMERATE change nothing the server keeps here.
}

// Applies one client session: food, gems and boost time go to the koi it was played with, then the
// actions run in the client's order. A WireError can leave p partly changed, so a caller that
// refuses the session must not keep that p.
void GameRules::ApplySession(PlayerState& p, const TickSession& s, std::int64_t inNow)
{
    std::int32_t fid = 0;
    if (!s.fish.empty())
    {
        // A koi text the client wrote always reads; one that does not is refused with the whole tick.
        const Koi started = Koi::FromText(s.fish);
        fid = started.fid;
        for (auto& koi : p.fish)
        {
            if (koi.fid != fid)
                continue;
            // Summed in 64 bits and tested after every food, so the total cannot wrap before it is
            // refused. Five of a prey worth 3 add 15; a prey not in the table counts 1 apiece.
            std::int64_t xp = koi.xp;
            for (const auto& food : s.food)
            {
                const auto it = _tables.preyXp.find(food.type);
                xp += std::int64_t{food.count} * (it != _tables.preyXp.end() ? it->second : 1);
                if (xp > std::numeric_limits<std::int32_t>::max() || xp < std::numeric_limits<std::int32_t>::min())
                    throw WireError("session food gives koi " + std::to_string(fid) +
                                    " more experience than it can hold");
            }
            koi.xp = static_cast<std::int32_t>(xp);
            // The server keeps no recipes: it takes the progress the client had, never going back a stage.
            if (GemStage(started.gems) >= GemStage(koi.gems))
                koi.gems = started.gems;
            // These replace the koi's boost time, so they must come before the actions: with 40
            // seconds left, a USE_BOOST in the same session makes 340, which would otherwise be
            // overwritten.
            koi.agilitySeconds = s.aBoost;
            koi.speedSeconds = s.sBoost;
            koi.lastUpdate = static_cast<std::uint32_t>(inNow);
            p.currentFid = fid;
        }
    }
    // Run after the koi is settled, since OPEN_PORTAL goes by the gem level the session has just
    // brought. A fid of 0 tells it that no koi was named.
    for (const auto& action : s.actions)
        ApplyAction(p, action, s, fid, inNow);
    p.lastPlayed = inNow;
}

// Offers the current koi a partner, or reports that the egg slots are full. It searches the
// pending answers for a new egg, so it has to follow ApplySession and come before those answers
// are cleared.
void GameRules::AfterTick(PlayerState& p)
{
    if (p.currentFid <= 0)
        return;
    const bool owned = std::any_of(p.fish.begin(), p.fish.end(), [&](const Koi& k) { return k.fid == p.currentFid; });
    // No new partner while one is offered, nor in the reply that brings an egg.
    if (!owned || p.partners.count(p.currentFid) || Find(p.pending, "MATE"))
        return;
    if (p.eggs.size() >= 8)
    {
        if (p.eggsFullTold)
            return;
        // Told once; hatching or removing an egg resets it, so the client does not hear it on
        // every tick.
        p.eggsFullTold = true;
        PushPending(p, "partner", "EggSlotsFull|" + std::to_string(p.currentFid));
        return;
    }
    const std::string partner = RandomKoi(Roll(0, _tables.patternCount - 1), false).FullText();
    // Kept as well as sent, so that a later MATE pairs the koi with the very partner the client
    // was shown.
    p.partners[p.currentFid] = partner;
    PushPending(p, "partner", partner + "|" + std::to_string(p.currentFid));
}

// Raises (xp + 4.2) / 4 to the power 1 / 3.4 and rounds down. The offset puts 0 xp at level 1
// (1.05 gives about 1.01); 38 xp is still level 1 and 39 the first of level 2.
int LevelFromXp(std::int32_t inXp)
{
    const float x = (static_cast<float>(inXp) + 4.2f) * 0.25f;
    return static_cast<int>(std::floor(std::pow(x, 0.29411763f)));
}

// Gives the answer text that refuses a gift, or an empty text when it may go ahead. The tests run
// in order, so a koi that fails several gets the first reason.
std::string GiftRefusal(const RuleTables& inTables, const Koi& inKoi, const PlayerState& inFriend)
{
    // The two limits differ at the edge: with both set to 3, a koi already gifted 3 times is
    // refused, but one at level 3 may still go.
    if (static_cast<std::int64_t>(inKoi.giftCount) >= inTables.maxTimesGifted)
        return "ok_fail_maxTimesFishCanBeGifted_exceeded";
    if (LevelFromXp(inKoi.xp) > inTables.maxLevelGifted)
        return "ok_fail_maxLevelFishCanBeGifted_exceeded";
    // A collector's pattern goes only to a friend who has opened it: a colour of it, or the dragon points.
    if (const auto points = inTables.collectorsPoints.find(inKoi.pattern); points != inTables.collectorsPoints.end())
    {
        // An entry with an empty mask counts as no colour. If the pattern asks for 500 points, a
        // friend without a colour of it is refused at 499 and accepted at 500.
        const auto owned = inFriend.collection.find(inKoi.pattern);
        const bool hasColour = owned != inFriend.collection.end() && owned->second != 0;
        if (!hasColour && inFriend.dragonPoints < points->second)
            return "ok_pattern_locked";
    }
    return "";
}

}  // namespace standin
