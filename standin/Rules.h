#pragma once
// The stand-in's own game rules for playing on one machine: a player record per device id, changed
// by the sessions of each communications tick, kept as JSON.

#include "standin/WireText.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace standin
{

struct EggRecord
{
    std::int32_t egid = 0;
    std::string trigger;  // full koi texts
    std::string partner;
    std::int64_t created = 0;
};

struct SupportMessage
{
    bool admin = false;
    std::string text;  // URL-safe Base64, as the client sent it
    std::int64_t created = 0;
};

struct PlayerState
{
    std::string uid;
    bool started = false;  // has had game start data once
    std::int32_t pearls = 100;
    std::int32_t dragonPoints = 0;
    std::int32_t fishSlots = 2;
    std::int32_t flags = 3;
    std::int32_t boostA = 0;
    std::int32_t boostS = 0;
    std::int32_t achievements = 0;
    // Announced once, in the next start data.
    std::int32_t achievementsJustUnlocked = 0;
    std::int64_t created = 0;
    std::int64_t lastPlayed = 0;
    std::vector<Koi> fish;
    std::int32_t currentFid = 0;
    std::int32_t nextFid = 1;
    std::vector<EggRecord> eggs;
    std::int32_t nextEgid = 1;
    std::vector<std::string> inbox;  // item texts, in order
    std::map<int, std::uint32_t> collection;
    std::map<int, std::uint32_t> dragons;
    std::string facebookUid;
    std::string gameServicesUid;
    // How other players see this one (friends, inbox senders, game lists): never the device id, which
    // identifies the requests.
    std::string publicUid;
    std::vector<std::string> friends;              // public uids, in the order they were added
    std::map<std::int32_t, std::string> partners;  // partner koi text offered per trigger koi
    bool eggsFullTold = false;
    std::vector<SupportMessage> support;
    // When the player was last asked for feedback (unix seconds); the start data carries it.
    std::int64_t lastAskPlayerRateUsTime = 0;
    // The daily login: the server day of the last reward, the days in a row so far, and the "login" value
    // of this start (empty: none). A test may set the value for the next start.
    std::int64_t lastLoginDay = -1;
    std::int32_t loginDays = 0;
    std::string login;

    // Delivery: the sequence number the next queued command must carry, and the last answer.
    std::optional<std::uint32_t> expectedSeq;
    std::optional<std::uint32_t> lastSeq;
    std::string lastReply;
    std::vector<std::string> appliedSessions;  // ids, oldest first, bounded
    std::vector<std::string> usedClaims;       // codes of credited video claims, oldest first, bounded
    Pairs pending;                             // single-valued tick keys waiting for a reply that can carry them

    nlohmann::ordered_json ToJson() const;
    static PlayerState FromJson(const nlohmann::ordered_json& inJson);
};

// The tables the rules read from the content folder's data files, with defaults when absent.
struct RuleTables
{
    std::map<int, int> preyXp;                            // PondData "prey": id -> xp
    int patternCount = 1;                                 // PondData "numberOfSkinPatterns"
    int normalPatternCount = 1;                           // the patterns before PondData "firstCollectorsSkinIndex"
    std::map<std::string, int> prices;                    // ItemData "items": id -> price
    std::vector<int> slotPrices;                          // ItemData "SLT" price list
    std::vector<std::pair<std::string, int>> dailyLogin;  // PondData "dailyLogin": prize, count
    nlohmann::ordered_json gems;                          // GemsData, levels as decimal keys
    std::map<std::string, int> videoRewards;              // ItemData "pearls_18_27" videos: incentiveId -> pearls
    std::string claimKey;                                 // the key of the video claims; none: all refused
    int maxTimesGifted = 2;                               // PondData "maxTimesFishCanBeGifted"
    int maxLevelGifted = 10;                              // PondData "maxLevelFishCanBeGifted"
    std::map<int, int> collectorsPoints;                  // PondData "collectorsKoi": pattern -> "d_points"

    static RuleTables FromData(const std::optional<std::string>& inPondData,
                               const std::optional<std::string>& inItemData,
                               const std::optional<std::string>& inGemsData);
};

class GameRules
{
public:
    explicit GameRules(std::uint32_t inSeed = 1) : _rng(inSeed) {}
    void Tables(RuleTables inTables) { _tables = std::move(inTables); }
    // Where the rules say what they refused (the key never among it).
    void Complaints(std::function<void(const std::string&)> inComplain) { _complain = std::move(inComplain); }
    const RuleTables& Tables() const { return _tables; }

    // A new player's first koi is drawn from the normal patterns and common colours, the same for one uid
    // on every run.
    void NewPlayer(PlayerState& outPlayer, const std::string& inUid, std::int64_t inNow);
    // The game start data keys after "result" and "seqReset".
    Pairs StartData(const PlayerState& inPlayer, std::int64_t inNow) const;
    // The first start of a server day grants the next daily login reward, credits its pearls or boosts and
    // describes it in the player's login value; a later start that day has none.
    void GrantDailyLogin(PlayerState& ioPlayer, std::int64_t inNow);
    // Applies one session; decisions go to the player's pending keys.
    void ApplySession(PlayerState& ioPlayer, const TickSession& inSession, std::int64_t inNow);
    // After the sessions of a tick: offers a partner to the current koi.
    void AfterTick(PlayerState& ioPlayer);

    // A fresh gem progress text at a portal level, choices drawn from the recipe rows.
    std::string FreshGems(int inLevel);
    Koi RandomKoi(int inPattern, bool inRare);

private:
    void ApplyAction(PlayerState& ioPlayer, const std::string& inAction, const TickSession& inSession,
                     std::int32_t inSessionFid, std::int64_t inNow);
    void ClaimVideoReward(PlayerState& ioPlayer, const std::vector<std::string>& inFields,
                          const TickSession& inSession);
    void Buy(PlayerState& ioPlayer, const std::vector<std::string>& inFields, std::int64_t inNow);
    bool Pay(PlayerState& ioPlayer, int inPrice);
    int Price(const std::string& inId, int inDefault) const;
    bool AddToSlots(PlayerState& ioPlayer, Koi& ioKoi, std::int64_t inNow);
    bool CanHatch(const PlayerState& inPlayer, std::int32_t inEgid) const;
    void HatchEgg(PlayerState& ioPlayer, std::int32_t inEgid, std::int64_t inNow);
    AttributeText RandomAttribute();
    int Roll(int inLow, int inHigh);  // inclusive

    std::mt19937 _rng;
    RuleTables _tables;
    std::function<void(const std::string&)> _complain;
};

// A koi's level from its experience, as the client works it out.
int LevelFromXp(std::int32_t inXp);

// Why a gift of the koi to the friend is refused ("ok_fail_…" or "ok_pattern_locked"), or "" when it may go.
std::string GiftRefusal(const RuleTables& inTables, const Koi& inKoi, const PlayerState& inFriend);

void PushPending(PlayerState& ioPlayer, const std::string& inKey, const std::string& inValue);

}  // namespace standin
