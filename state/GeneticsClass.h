/*
 * Holds the state of a single koi and declares how it is read from server text or JSON and written
 * back as text. Three Attribute objects carry the bounded stats, while gem progress and the open
 * session live in objects of their own. A PondSessionClass copies ToFullString and Xp when it is
 * built, so the koi has to be filled in before a session is made for it. The inbox takes another
 * path: it default-builds a koi, calls InitialiseFromString, and later uses ToSubString to compare
 * and write it.
 */
#pragma once
// One koi: pattern, colours, attributes, experience, boosts, gem progress and its open session,
// with the full (14-field) and short (12-field) koi texts of the server protocol.

#include "engine/Math.h"
#include "state/GemProgressDataClass.h"
#include "state/ModelEvent.h"
#include "state/RecordText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace lib::utils
{
class RandomClass;
}
// A forward declaration is enough for the shared_ptr member; code that calls into the session has
// to include its header.
class PondSessionClass;

class Attribute
{
public:
    // Stores the three numbers as given. The clamping belongs to the Value setter, so a value
    // outside base and cap can enter here.
    Attribute(int32_t inBase, int32_t inCap, int32_t inValue) : _base(inBase), _cap(inCap), _value(inValue) {}

    int32_t Base() const { return _base; }
    int32_t Cap() const { return _cap; }
    int32_t Value() const { return _value; }
    // Lowered to the cap first, then raised to the base: a base above the cap wins.
    void Value(int32_t inValue);

    void InitialiseFromString(const std::string& inData);
    std::string toData() const;
    std::string toDisplayValue() const;
    float GetGameValue(float inMin, float inMax) const;
    // No generator: a fresh one seeded with the game clock.
    void InitialiseFromRandom(lib::utils::RandomClass* inGenerator);

private:
    int32_t _base;
    int32_t _cap;
    int32_t _value;
};

// The koi owns its session through a shared_ptr while the session refers back through a weak_ptr,
// so the two form no ownership cycle.
class GeneticsClass : public std::enable_shared_from_this<GeneticsClass>
{
public:
    static constexpr int32_t NUMBER_COMMON_SPOT_COLOURS = 4;
    static constexpr float MIN_VELOCITY = 80.0f;
    static constexpr float MAX_VELOCITY = 155.0f;
    static constexpr float MIN_LUNGE_ACCELERATION = 250.0f;
    static constexpr float MAX_LUNGE_ACCELERATION = 800.0f;
    static constexpr float MAX_LUNGE_SPEED = 300.0f;
    static constexpr float MIN_LUNGE_RANGE = 50.0f;
    static constexpr float MAX_LUNGE_RANGE = 100.0f;
    static constexpr float MIN_TURN_SPEED = 0.7f;
    static constexpr float MAX_TURN_SPEED = 4.8f;
    static constexpr float XP_MULT = 4.0f;
    static constexpr float XP_POW = 3.4f;
    // These codes select the boost in GetBoostSeconds and ModifyBoostSeconds. There are counters
    // for agility and speed, but no field for an intelligence boost.
    static constexpr int32_t eAgility = 0;
    static constexpr int32_t eSpeed = 1;
    static constexpr int32_t eIntelligence = 2;

    static const std::array<engine::Color, 4> BASE_COLOURS;
    static const std::array<engine::Color, 8> SPOT_COLOURS;

    ModelEvent EVENT_LEVEL_GAINED;
    ModelEvent EVENT_MID_LEVEL_GAINED;
    ModelEvent EVENT_XP_GAINED;

    GeneticsClass();
    // A koi object of the game start data's "fishList".
    explicit GeneticsClass(const JSONNode& inData);
    ~GeneticsClass();
    // The unique_ptr to the gem progress rules out a memberwise copy, and a copied koi would also
    // share one session with its source.
    GeneticsClass(const GeneticsClass&) = delete;
    GeneticsClass& operator=(const GeneticsClass&) = delete;

    static std::shared_ptr<GeneticsClass> MakeFromString(const std::string& inData);
    static std::shared_ptr<GeneticsClass> MakeFake();
    static std::shared_ptr<GeneticsClass> MakeFirstParent(int32_t inFid, int32_t inColourIndex);

    void InitialiseFromString(const std::string& inData);
    void InitialiseFromSkin(int32_t inPatternIndex, int32_t inColourBaseIndex, int32_t inColourSpotIndex, int32_t inXp);

    int32_t Fid() const { return _fid; }
    void Fid(int32_t inFid) { _fid = inFid; }
    int32_t SkinPatternIndex() const { return _skinPatternIndex; }
    int32_t ColourBaseIndex() const { return _colourBaseIndex; }
    int32_t ColourSpotIndex() const { return _colourSpotIndex; }
    // The table entries; an index outside its table throws RecordIndexError.
    const engine::Color& ColourBase() const;
    const engine::Color& ColourSpot() const;
    int32_t Level() const { return _cachedLevel; }
    int32_t Xp() const { return _xp; }
    uint32_t GiftCount() const { return _giftCount; }
    bool Ascended() const { return _ascended; }
    const std::string& AltName() const { return _alt_name; }
    void AltName(const std::string& inName) { _alt_name = inName; }
    uint32_t LastUpdate() const { return _lastUpdate; }
    uint32_t LastClientUpdate() const { return _lastClientUpdate; }
    void LastClientUpdate(uint32_t inValue) { _lastClientUpdate = inValue; }
    // May be null, so callers test it first, as PondSessionClass does before it reports eaten
    // prey.
    GemProgressDataClass* Gems() { return _gems.get(); }
    const GemProgressDataClass* Gems() const { return _gems.get(); }
    // A koi without gem progress reads as 0, so 0 alone does not show whether _gems exists.
    int32_t PortalLevel() const { return _gems ? _gems->PortalLevel() : 0; }
    // Null when no session is set. The reference is to the member itself, so copy the pointer if
    // the session must outlive a change of it.
    const std::shared_ptr<PondSessionClass>& Session() const { return _session; }
    Attribute& SpeedAttribute() { return _maxVelocity; }
    Attribute& AgilityAttribute() { return _agilityBonus; }
    Attribute& IntelligenceAttribute() { return _intelligence; }
    const Attribute& SpeedAttribute() const { return _maxVelocity; }
    const Attribute& AgilityAttribute() const { return _agilityBonus; }
    const Attribute& IntelligenceAttribute() const { return _intelligence; }
    int32_t DisplaySpeedStat() const { return _maxVelocity.Value(); }
    int32_t DisplayAgilityStat() const { return _agilityBonus.Value(); }
    int32_t DisplayIntelligenceStat() const { return _intelligence.Value(); }
    // DisplaySpeedStat gives the raw attribute number; this one passes it through GetGameValue
    // with the velocity bounds, so the two are not interchangeable.
    float SpeedStat() const { return _maxVelocity.GetGameValue(MIN_VELOCITY, MAX_VELOCITY); }
    float MouthSize() const { return 25.0f; }
    int32_t AttributePointsSpent() const;
    int32_t UnspentAttributePoints() const;
    std::string DisplayName() const;
    std::string DisplayDefaultName() const;
    // Indexes 0 to 3 are the common ones, so of the eight spot colours 4 to 7 are rare. The
    // literal 3 has to follow NUMBER_COMMON_SPOT_COLOURS if that changes.
    static bool IsRareColour(int32_t inColourIndex) { return inColourIndex > 3; }

    std::string SVR_xp() const { return std::to_string(_xp); }
    void SVR_xp(const std::string& inValue);
    std::string SVR_alt_name() const;
    void SVR_alt_name(const std::string& inValue);
    std::string SVR_gems() const;
    void SVR_gems(const std::string& inValue);

    std::string ToFullString() const;
    std::string ToSubString() const;

    void GainXp(int32_t inAmount);
    static int32_t LevelFromXp(int32_t inXp);
    static int32_t MinXpFromLevel(int32_t inLevel);
    float xpProgressToNextLevel() const;

    void ModifyBoostSeconds(int32_t inType, int32_t inAmount);
    uint32_t GetBoostSeconds(int32_t inType) const;

    void StartNewSession();
    void StopSession();

    static float HatchTimeFromComplexity(float inComplexity);

private:
    std::string FieldsFromPattern() const;
    void SetXp(int32_t inXp);

    int32_t _fid = 0;
    int32_t _skinPatternIndex = 0;
    int32_t _colourBaseIndex = 0;
    int32_t _colourSpotIndex = 0;
    // With base 0 and cap 10 the Value setter keeps a new koi's stats within 0 to 10: 12 is stored
    // as 10, and -1 as 0.
    Attribute _maxVelocity{0, 10, 0};
    Attribute _agilityBonus{0, 10, 0};
    Attribute _intelligence{0, 10, 0};
    int32_t _xp = 0;
    // Level() returns this without computing anything, so code that writes _xp must refresh it too
    // or the two drift apart.
    int32_t _cachedLevel = 0;
    uint32_t _giftCount = 0;
    uint32_t _lastUpdate = 0;
    uint32_t _lastClientUpdate = 0;
    std::string _alt_name;
    bool _ascended = false;
    std::shared_ptr<PondSessionClass> _session;
    std::unique_ptr<GemProgressDataClass> _gems;
    // Unsigned, although ModifyBoostSeconds accepts negative amounts: going below 0 would wrap to
    // a huge count, so a write has to stop at 0.
    uint32_t _boostAgilitySeconds = 0;
    uint32_t _boostSpeedSeconds = 0;
};
