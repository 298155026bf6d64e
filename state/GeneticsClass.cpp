/*
 * Builds a koi from JSON, from '~'-separated text or from a skin with random attributes, and
 * writes it back as text. Experience is the central state: loading goes through SetXp, which
 * refreshes the cached level that attribute points and progress are worked out from, while GainXp
 * updates both and raises events. Text with too few pieces throws, whereas a bad colour index is
 * reported on reading from text and throws once the colour is asked for. Starting a session first
 * stops the previous one, and both steps stamp the client update time.
 */
#include "state/GeneticsClass.h"

#include "foundation/Base64.h"
#include "foundation/Common.h"
#include "foundation/RandomClass.h"
#include "shell/GameClass.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace RecordText;

// Koi records store a position in this table, so reordering entries recolours existing koi. Valid
// indices are 0 to 3, and the checks follow the array's size.
const std::array<engine::Color, 4> GeneticsClass::BASE_COLOURS = {{
    {0.902f, 0.902f, 0.902f, 1.0f},
    {0.949f, 0.827f, 0.208f, 1.0f},
    {0.714f, 0.153f, 0.153f, 1.0f},
    {0.067f, 0.067f, 0.067f, 1.0f},
}};

// Stored by position like the base colours, with valid indices 0 to 7.
const std::array<engine::Color, 8> GeneticsClass::SPOT_COLOURS = {{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.769f, 0.506f, 0.0f, 1.0f},
    {0.906f, 0.271f, 0.188f, 1.0f},
    {0.2f, 0.2f, 0.2f, 1.0f},
    {0.847f, 0.137f, 0.698f, 1.0f},
    {0.384f, 0.729f, 0.631f, 1.0f},
    {0.188f, 0.388f, 0.086f, 1.0f},
    {0.463f, 0.627f, 0.792f, 1.0f},
}};

namespace
{
void ReportError(const std::string& inMessage, bool inSilent)
{
    GameClass::HandleError(inMessage, inSilent);
}

// Experience and gift counts: a negative number is reported (silently, no text) and read as 0.
int64_t ReadNonNegative(int64_t inValue)
{
    if (inValue < 0)
    {
        ReportError("", true);
        return 0;
    }
    return inValue;
}

int32_t NumberOfSkinPatterns(bool& outKnown)
{
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    // A missing count returns 0 with outKnown false, so the caller can skip its upper bound
    // instead of rejecting every index against 0.
    outKnown = Has(pond, "numberOfSkinPatterns");
    return outKnown ? IntAt(pond, "numberOfSkinPatterns") : 0;
}
}  // namespace

// ---------------------------------------------------------------- Attribute

void Attribute::Value(int32_t inValue)
{
    // The cap is applied first and the base last, so the base wins if the two are inverted. With
    // base 2 and cap 8, 11 becomes 8 and 1 becomes 2.
    _value = std::max(std::min(inValue, _cap), _base);
}

void Attribute::InitialiseFromString(const std::string& inData)
{
    const std::vector<std::string> parts = Split(inData, '^');
    if (parts.size() < 3)
        throw RecordParseError("Malformed attribute text: " + inData);
    // Base and cap must be set before the value, because the setter clamps against them: "2^8^9"
    // ends with a value of 8. Pieces after the third are ignored.
    _base = ParseInt32(parts[0]);
    _cap = ParseInt32(parts[1]);
    Value(ParseInt32(parts[2]));
}

std::string Attribute::toData() const
{
    return std::to_string(_base) + "^" + std::to_string(_cap) + "^" + std::to_string(_value);
}

std::string Attribute::toDisplayValue() const
{
    return std::to_string(_value);
}

float Attribute::GetGameValue(float inMin, float inMax) const
{
    // The scale is a fixed 10, not this attribute's cap: with a range of 100 to 200, a value of 5
    // gives 150 even if the cap is 7.
    return (inMax - inMin) * (static_cast<float>(_value) / 10.0f) + inMin;
}

void Attribute::InitialiseFromRandom(lib::utils::RandomClass* inGenerator)
{
    lib::utils::RandomClass own;
    lib::utils::RandomClass* generator = inGenerator;
    // Without a generator from the caller, one local to this call is seeded from the timer.
    // Passing one in lets the caller control the sequence of draws.
    if (!generator)
    {
        own.SetSeed(static_cast<uint32_t>(lib::utils::Common::getTimer()));
        generator = &own;
    }
    // With draws inside the requested ranges, the base is at most 4 and the cap at least 6, so the
    // range for the value can't be inverted. The order of the three draws decides the outcome for
    // a given seed.
    _base = generator->GetIntegerRange(0, 4);
    _cap = 10 - generator->GetIntegerRange(0, 4);
    _value = generator->GetIntegerRange(_base, _cap);
}

// ---------------------------------------------------------------- GeneticsClass

GeneticsClass::GeneticsClass() : _gems(std::make_unique<GemProgressDataClass>())
{
}

GeneticsClass::~GeneticsClass() = default;

GeneticsClass::GeneticsClass(const JSONNode& inData) : _gems(std::make_unique<GemProgressDataClass>())
{
    const JSONNode* data = &inData;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kUMax = std::numeric_limits<uint32_t>::max();
    // Numbers are read as 64-bit within the limits of their field and only then narrowed, so the
    // unsigned fields can use their full range.
    _fid = static_cast<int32_t>(WholeAt(data, "fid", kMin, kMax));
    _colourBaseIndex = static_cast<int32_t>(WholeAt(data, "colour", kMin, kMax));
    _colourSpotIndex = static_cast<int32_t>(WholeAt(data, "spot", kMin, kMax));
    _skinPatternIndex = static_cast<int32_t>(WholeAt(data, "skin", kMin, kMax));
    _maxVelocity.InitialiseFromString(TextAt(data, "maxVelocity"));
    _agilityBonus.InitialiseFromString(TextAt(data, "agilityBonus"));
    const std::vector<std::string> boosts = Split(TextAt(data, "boosts"), '^');
    if (boosts.size() < 3)
        throw RecordParseError("Malformed boosts text: " + TextAt(data, "boosts"));
    // The first piece is agility and the third is speed; the second is skipped, and
    // FieldsFromPattern writes it as 0.
    _boostAgilitySeconds = ParseUInt32(boosts[0]);
    _boostSpeedSeconds = ParseUInt32(boosts[2]);
    _intelligence.InitialiseFromString(TextAt(data, "intelligence"));
    SetXp(static_cast<int32_t>(ReadNonNegative(WholeAt(data, "xp", kMin, kMax))));
    const std::string altName = TextAt(data, "alt_name");
    // The name travels as Base64, and an empty one bypasses the decoder.
    _alt_name = altName.empty() ? std::string() : lib::utils::Base64::decode(altName, true);
    _ascended = WholeAt(data, "ascended", kMin, kMax) != 0;
    _giftCount = static_cast<uint32_t>(ReadNonNegative(WholeAt(data, "giftCount", kMin, kUMax)));
    _lastUpdate = static_cast<uint32_t>(std::max<int64_t>(0, WholeAt(data, "lastUpdate", kMin, kUMax)));
    _gems->InitialiseFromData(TextAt(data, "gems"));
}

std::shared_ptr<GeneticsClass> GeneticsClass::MakeFromString(const std::string& inData)
{
    // Shared ownership matters here: StartNewSession relies on weak_from_this, which yields null
    // for a koi that no shared pointer holds.
    auto koi = std::make_shared<GeneticsClass>();
    koi->InitialiseFromString(inData);
    return koi;
}

std::shared_ptr<GeneticsClass> GeneticsClass::MakeFake()
{
    auto koi = std::make_shared<GeneticsClass>();
    // 5000 experience works out as level 8: 5004.2 * 0.25 is about 1251, and its 0.294 power is
    // about 8.15, rounded down.
    koi->InitialiseFromSkin(0, 0, 0, 5000);
    return koi;
}

std::shared_ptr<GeneticsClass> GeneticsClass::MakeFirstParent(int32_t inFid, int32_t inColourIndex)
{
    auto koi = MakeFake();
    koi->_fid = inFid;
    // One index serves both tables, so it has to fit the shorter one, 0 to 3.
    koi->_colourBaseIndex = inColourIndex;
    koi->_colourSpotIndex = inColourIndex;
    koi->_gems->InitialiseFromLevel(1);
    return koi;
}

// Fields are assigned as they are read, so a throw part way leaves the earlier ones already
// replaced. MakeFromString avoids exposing such a koi, since it returns nothing when this throws.
void GeneticsClass::InitialiseFromString(const std::string& inData)
{
    const std::vector<std::string> fields = Split(inData, '~');
    // The long form has 14 fields; the short form has 12, without the leading fid and the trailing
    // ascended flag. Other counts are reported, and fewer than 12 also throws before anything is
    // assigned.
    const bool full = fields.size() == 14;
    if (fields.size() != 12 && !full)
        ReportError("Error GeneticsClass::InitialiseFromString incorrect number of elements", false);
    if (fields.size() < 12)
        throw RecordParseError("GeneticsClass::InitialiseFromString: too few fields in " + inData);

    size_t i = 0;
    // The running index serves both layouts. The long form uses up field 0 here, so the gem text
    // is field 12 and the flag 13; in the short form the gem text is field 11.
    _fid = full ? ParseInt32(fields[i++]) : 0;

    _skinPatternIndex = ParseInt32(fields[i++]);
    bool patternsKnown = false;
    const int32_t patterns = NumberOfSkinPatterns(patternsKnown);
    // A negative index is reported in any case, but the upper bound is tested only when the pond
    // data gives a count.
    if (_skinPatternIndex < 0 || (patternsKnown && _skinPatternIndex >= patterns))
        ReportError("Error GeneticsClass::InitialiseFromString invalid skin pattern index. " +
                        std::to_string(_skinPatternIndex),
                    false);

    _colourBaseIndex = ParseInt32(fields[i++]);
    // This check only reports and doesn't replace the index, so ColourBase must still do its own
    // check.
    if (_colourBaseIndex < 0 || _colourBaseIndex >= static_cast<int32_t>(BASE_COLOURS.size()))
        ReportError("Error GeneticsClass::InitialiseFromString invalid colour base index. " +
                        std::to_string(_colourBaseIndex),
                    false);

    _colourSpotIndex = ParseInt32(fields[i++]);
    if (_colourSpotIndex < 0 || _colourSpotIndex >= static_cast<int32_t>(SPOT_COLOURS.size()))
        ReportError("Error GeneticsClass::InitialiseFromString invalid colour spot index" +
                        std::to_string(_colourSpotIndex),
                    false);

    _maxVelocity.InitialiseFromString(fields[i++]);
    _agilityBonus.InitialiseFromString(fields[i++]);

    const std::vector<std::string> boosts = Split(fields[i++], '^');
    if (boosts.size() < 3)
        throw RecordParseError("Malformed boosts field in " + inData);
    _boostAgilitySeconds = ParseUInt32(boosts[0]);
    _boostSpeedSeconds = ParseUInt32(boosts[2]);

    _intelligence.InitialiseFromString(fields[i++]);

    // Parsed as 64-bit so that a number too large for the field is caught by the test below
    // instead of wrapping when narrowed.
    const int64_t xp = ReadNonNegative(ParseInt64(fields[i++]));
    if (xp > std::numeric_limits<int32_t>::max())
        throw RecordParseError("Experience out of range in " + inData);
    i++;  // the constant "100"
    const int64_t gifts = ReadNonNegative(ParseInt64(fields[i++]));
    if (gifts > std::numeric_limits<uint32_t>::max())
        throw RecordParseError("Gift count out of range in " + inData);
    _giftCount = static_cast<uint32_t>(gifts);

    _lastUpdate = ParseUInt32(fields[i++]);
    // Both stamps start equal; starting or stopping a session then moves only the client one.
    _lastClientUpdate = _lastUpdate;

    _gems->InitialiseFromData(fields[i++]);

    // Text other than "0" counts as ascended. Testing full first keeps the short form from reading
    // past its last field.
    _ascended = full && fields[13] != "0";
    SetXp(static_cast<int32_t>(xp));
}

void GeneticsClass::InitialiseFromSkin(int32_t inPatternIndex, int32_t inColourBaseIndex, int32_t inColourSpotIndex,
                                       int32_t inXp)
{
    _fid = 0;
    _skinPatternIndex = inPatternIndex;
    _colourBaseIndex = inColourBaseIndex;
    _colourSpotIndex = inColourSpotIndex;
    _maxVelocity.InitialiseFromRandom(nullptr);
    _agilityBonus.InitialiseFromRandom(nullptr);
    _intelligence.InitialiseFromRandom(nullptr);
    _boostAgilitySeconds = 0;
    _boostSpeedSeconds = 0;
    // Goes through SetXp so that the cached level matches the new experience.
    SetXp(inXp);
    _giftCount = 0;
    _lastUpdate = 0;
    _lastClientUpdate = 0;
    _gems->InitialiseFromLevel(1);
    _ascended = false;
}

const engine::Color& GeneticsClass::ColourBase() const
{
    // Checked at the point of use, since loading can leave an out-of-range index in place and the
    // array access itself has no check.
    if (_colourBaseIndex < 0 || _colourBaseIndex >= static_cast<int32_t>(BASE_COLOURS.size()))
        throw RecordIndexError("Base colour index out of range: " + std::to_string(_colourBaseIndex));
    return BASE_COLOURS[static_cast<size_t>(_colourBaseIndex)];
}

const engine::Color& GeneticsClass::ColourSpot() const
{
    if (_colourSpotIndex < 0 || _colourSpotIndex >= static_cast<int32_t>(SPOT_COLOURS.size()))
        throw RecordIndexError("Spot colour index out of range: " + std::to_string(_colourSpotIndex));
    return SPOT_COLOURS[static_cast<size_t>(_colourSpotIndex)];
}

int32_t GeneticsClass::AttributePointsSpent() const
{
    // The first operand is widened, which makes the whole left-to-right sum 64-bit. Values 5, 4, 6
    // over bases 2, 1, 3 give 9 points spent.
    int64_t sum = int64_t{_maxVelocity.Value()} - _maxVelocity.Base() + _agilityBonus.Value() - _agilityBonus.Base() +
                  _intelligence.Value() - _intelligence.Base();
    return ClampToInt32(sum);
}

int32_t GeneticsClass::UnspentAttributePoints() const
{
    // Room is the total distance from bases to caps, and level can't grant more than that. With
    // room 18 and 9 points spent, level 12 leaves 3 and level 8 gives -1, so callers must expect a
    // negative result.
    int64_t room = int64_t{_maxVelocity.Cap()} - _maxVelocity.Base() + _agilityBonus.Cap() - _agilityBonus.Base() +
                   _intelligence.Cap() - _intelligence.Base();
    return ClampToInt32(std::min<int64_t>(_cachedLevel, room) - AttributePointsSpent());
}

std::string GeneticsClass::DisplayName() const
{
    return _alt_name.empty() ? DisplayDefaultName() : _alt_name;
}

std::string GeneticsClass::DisplayDefaultName() const
{
    return FishNamesClass::Name(_skinPatternIndex, _colourBaseIndex, _colourSpotIndex);
}

void GeneticsClass::SVR_xp(const std::string& inValue)
{
    const int64_t xp = ReadNonNegative(ParseInt64(inValue));
    if (xp > std::numeric_limits<int32_t>::max())
        throw RecordParseError("Experience out of range: " + inValue);
    // Replaces the total without raising an experience event, unlike GainXp.
    SetXp(static_cast<int32_t>(xp));
}

std::string GeneticsClass::SVR_alt_name() const
{
    return lib::utils::Base64::encode(_alt_name, true);
}

void GeneticsClass::SVR_alt_name(const std::string& inValue)
{
    _alt_name = inValue.empty() ? std::string() : lib::utils::Base64::decode(inValue, true);
}

std::string GeneticsClass::SVR_gems() const
{
    return _gems ? _gems->ToString() : std::string(GemProgressDataClass::EMPTY_PROGRESS_TEXT);
}

void GeneticsClass::SVR_gems(const std::string& inValue)
{
    _gems->InitialiseFromData(inValue);
}

// Writes the 12-field short form in exactly the order InitialiseFromString reads it, so the two
// must change together. The 100 holds a place the reader skips, and boosts of 30 agility and 60
// speed seconds become 30^0^60.
std::string GeneticsClass::FieldsFromPattern() const
{
    return std::to_string(_skinPatternIndex) + "~" + std::to_string(_colourBaseIndex) + "~" +
           std::to_string(_colourSpotIndex) + "~" + _maxVelocity.toData() + "~" + _agilityBonus.toData() + "~" +
           std::to_string(_boostAgilitySeconds) + "^0^" + std::to_string(_boostSpeedSeconds) + "~" +
           _intelligence.toData() + "~" + std::to_string(_xp) + "~100~" + std::to_string(_giftCount) + "~" +
           std::to_string(_lastUpdate) + "~" + SVR_gems();
}

std::string GeneticsClass::ToFullString() const
{
    // Adding fid in front and the flag behind makes 14 fields, the count by which the reader
    // recognises the long form.
    return std::to_string(_fid) + "~" + FieldsFromPattern() + "~" + (_ascended ? "1" : "0");
}

std::string GeneticsClass::ToSubString() const
{
    return FieldsFromPattern();
}

// Assign experience through here when loading: it keeps the cached level in step and raises no
// event.
void GeneticsClass::SetXp(int32_t inXp)
{
    _xp = inXp;
    _cachedLevel = LevelFromXp(_xp);
}

int32_t GeneticsClass::LevelFromXp(int32_t inXp)
{
    // The 4.2 offset makes 0 experience level 1 already: 4.2 * 0.25 is 1.05, whose power is just
    // above 1 and rounds down to 1.
    const float x = (static_cast<float>(inXp) + 4.2f) * 0.25f;
    const float y = std::pow(x, 0.29411763f);
    return SaturatingToInt32(std::floor(y));
}

int32_t GeneticsClass::MinXpFromLevel(int32_t inLevel)
{
    // Subtracts the same 4.2 that LevelFromXp adds; changing one without the other would shift the
    // level boundaries apart.
    const float xp = XP_MULT * std::pow(static_cast<float>(inLevel), XP_POW) - 4.2f;
    return SaturatingToInt32(xp);
}

void GeneticsClass::GainXp(int32_t inAmount)
{
    const int32_t old = _xp;
    // Widened before adding, so a large gain stops at the int32_t limit instead of overflowing.
    _xp = ClampToInt32(int64_t{old} + inAmount);
    const int32_t level = LevelFromXp(_xp);
    if (level != _cachedLevel)
    {
        // The cache is updated before the event, so a listener that asks for the level sees the
        // new one. A jump over several levels raises a single event, and the return holds back the
        // mid-level and plain experience events.
        _cachedLevel = level;
        EVENT_LEVEL_GAINED.Invoke(this);
        return;
    }
    const int64_t sum = int64_t{MinXpFromLevel(level)} + MinXpFromLevel(ClampToInt32(int64_t{level} + 1));
    const float mid = static_cast<float>(sum) * 0.5f;
    // The old total must be below the midpoint and the new one at or above it, so a climb fires
    // this once. Between 100 and 200, going from 140 to 150 fires and 150 to 160 doesn't. The
    // plain experience event still follows.
    if (static_cast<float>(old) < mid && mid <= static_cast<float>(_xp))
        EVENT_MID_LEVEL_GAINED.Invoke(this);
    EVENT_XP_GAINED.Invoke(this);
}

float GeneticsClass::xpProgressToNextLevel() const
{
    const int64_t low = MinXpFromLevel(_cachedLevel);
    const int64_t high = MinXpFromLevel(ClampToInt32(int64_t{_cachedLevel} + 1));
    // Saturated thresholds can be equal, and this avoids dividing by zero. Otherwise 150 between
    // 100 and 300 gives 0.25, and the clamp absorbs rounding differences between the two level
    // formulas.
    if (high <= low)
        return _xp >= low ? 1.0f : 0.0f;
    const float progress = static_cast<float>(_xp - low) / static_cast<float>(high - low);
    return std::clamp(progress, 0.0f, 1.0f);
}

void GeneticsClass::ModifyBoostSeconds(int32_t inType, int32_t inAmount)
{
    // A type other than agility or speed selects nothing, and the call has no effect.
    uint32_t* seconds = inType == eAgility ? &_boostAgilitySeconds : (inType == eSpeed ? &_boostSpeedSeconds : nullptr);
    if (!seconds)
        return;
    // The sum is signed 64-bit, so taking 50 from 30 gives -20 and is stored as 0 instead of
    // wrapping to a huge unsigned number.
    const int64_t result = int64_t{*seconds} + inAmount;
    *seconds = static_cast<uint32_t>(std::clamp<int64_t>(result, 0, std::numeric_limits<uint32_t>::max()));
}

uint32_t GeneticsClass::GetBoostSeconds(int32_t inType) const
{
    if (inType == eAgility)
        return _boostAgilitySeconds;
    if (inType == eSpeed)
        return _boostSpeedSeconds;
    return 0;
}

void GeneticsClass::StartNewSession()
{
    // Comes before the fid test, so a koi with a negative fid still has its old session stopped
    // even though it gets no new one. A fid of 0 does get one.
    StopSession();
    if (_fid < 0)
        return;
    // Every koi of the game is held by a shared pointer; the session only watches it.
    _session = std::make_shared<PondSessionClass>(weak_from_this().lock());
    if (GameClass::Obj)
    {
        // Session times are milliseconds and the server time is seconds; the division drops the
        // fraction, so 2500 ms after 1000 gives 1002.
        const int64_t at =
            int64_t{GameClass::Obj->ServerTimeAtGameStart()} + _session->StartTimeInMilliseconds() / 1000;
        _lastClientUpdate = static_cast<uint32_t>(std::clamp<int64_t>(at, 0, std::numeric_limits<uint32_t>::max()));
        // The koi and the game data share ownership of the session, so it outlives whichever lets
        // go first.
        GameClass::Obj->GameData()->AddSession(_session);
    }
}

void GeneticsClass::StopSession()
{
    // A session already completed is neither stopped again nor allowed to move the update stamp.
    if (_session && !_session->IsCompleted())
    {
        // Stopping comes first because the end time is read for the stamp just below.
        _session->Stop();
        if (GameClass::Obj)
        {
            const int64_t at =
                int64_t{GameClass::Obj->ServerTimeAtGameStart()} + _session->EndTimeInMilliseconds() / 1000;
            _lastClientUpdate = static_cast<uint32_t>(std::clamp<int64_t>(at, 0, std::numeric_limits<uint32_t>::max()));
        }
    }
    // Runs whether or not this koi had an open session of its own.
    if (GameClass::Obj)
        GameClass::Obj->GameData()->CloseLatestSession();
}

float GeneticsClass::HatchTimeFromComplexity(float inComplexity)
{
    // Input outside 0 to 1 is pulled to the nearer end, which bounds the result. The curve is
    // cubic and rises late: 0 gives 300, 0.5 about 76,173 and 1 about 607,285.
    const float c = std::clamp(inComplexity, 0.0f, 1.0f);
    const float k = 39.3f * c;
    return 10.0f * (k * k * k) + 300.0f;
}
