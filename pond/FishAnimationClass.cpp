/*
 * Dresses a koi mesh and moves its bones, tail, fins and eyes frame by frame. Initialise finds the
 * template's parts once and may be called again to change the look; until it has succeeded,
 * UpdateAnimation does nothing. Each swim step starts from the bone positions the last step left,
 * kept relative to the head, and mixes a body that trails the head with a swimming wave. The
 * steering decides the mix: sharp turns suppress the wave and steady swimming brings it back.
 * Initialise also records whether the koi is a silhouette, which later alpha changes depend on.
 */
#include "pond/FishAnimationClass.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "pond/FishFinClass.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using lib::utils::Common;
using lib::utils::Vec2;

namespace
{
// Marks a head position that has not been recorded yet; UpdateAnimation looks for exactly this
// value.
constexpr float kLargest = std::numeric_limits<float>::max();

class KoiTemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

engine::SpriteRenderer* SpriteOf(engine::Transform* inTransform)
{
    // A missing part gives a null renderer, so optional sprites need only a null check wherever
    // they are used.
    return inTransform ? inTransform->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void SetAlpha(engine::SpriteRenderer* inRenderer, float inAlpha)
{
    if (inRenderer)
        inRenderer->color.a = inAlpha;
}

// Whole decimal number, nothing else.
bool ParseWhole(const std::string& inText, int32_t& outValue)
{
    // Nine characters at most keep the value within 999999999, so std::stoi cannot overflow a
    // 32-bit integer.
    if (inText.empty() || inText.size() > 9)
        return false;
    std::size_t i = inText[0] == '-' ? 1 : 0;
    if (i == inText.size())
        return false;
    for (std::size_t j = i; j < inText.size(); ++j)
        if (inText[j] < '0' || inText[j] > '9')
            return false;
    outValue = std::stoi(inText);
    return true;
}

// A koi drawn before the archives are there (a headless run) goes without its textures.
std::shared_ptr<engine::Texture> Texture(const std::string& inArchive, const std::string& inName)
{
    using AssetBundles::AssetBundleManager;
    if (!AssetBundleManager::IsAssetBundleVariantLoaded(inArchive))
        return nullptr;
    return AssetBundleManager::LoadAssetVariant<engine::Texture>(inArchive, inName);
}

// A base of -1 fails here too, so callers that allow silhouettes must test for it first.
bool ColoursInRange(int32_t inBase, int32_t inSpot)
{
    return inBase >= 0 && inBase < static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()) && inSpot >= 0 &&
           inSpot < static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size());
}
}  // namespace

std::string FishAnimationClass::SkinAssetName(int32_t inPatternIndex)
{
    return "skin" + Common::ZeroPad(inPatternIndex, 2);
}

bool FishAnimationClass::DoesAssetBundleContainPattern(int32_t inPatternIndex)
{
    // Uses the same name that Initialise loads the skin by, so the check and the load cannot
    // disagree.
    return AssetBundles::AssetBundleManager::DoesAssetBundleVariantContainAsset(SERVER_QX_SKINS_AB_NAME,
                                                                                SkinAssetName(inPatternIndex));
}

bool FishAnimationClass::TryInitialise(const std::optional<std::string>& inPatternText, bool inAutoAnimate,
                                       float inInitialOrientation)
{
    if (!inPatternText || inPatternText->find('~') == std::string::npos)
        return false;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Stops after three fields and ignores whatever follows a third separator: "3~5~2~9" gives 3,
    // 5 and 2.
    while (fields.size() < 3)
    {
        const std::size_t end = inPatternText->find('~', start);
        fields.push_back(inPatternText->substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    int32_t pattern = 0, base = 0, spot = 0;
    if (fields.size() < 3 || !ParseWhole(fields[0], pattern) || !ParseWhole(fields[1], base) ||
        !ParseWhole(fields[2], spot))
        return false;
    // Text cannot ask for a silhouette, because a base of -1 is out of range. Nothing on the koi
    // has changed when this returns false.
    if (!ColoursInRange(base, spot) || !DoesAssetBundleContainPattern(pattern))
        return false;
    Initialise(pattern, base, spot, false, false, inAutoAnimate, inInitialOrientation);
    return true;
}

void FishAnimationClass::Initialise(int32_t inPatternIndex, int32_t inColorBaseIndex, int32_t inColorSpotIndex,
                                    bool inAgilityGlow, bool inSpeedGlow, bool inAutoAnimate,
                                    float inInitialOrientation)
{
    // Colours come from the server: a bad index draws a silhouette rather than reading past the tables.
    if (inColorBaseIndex != -1 && !ColoursInRange(inColorBaseIndex, inColorSpotIndex))
    {
        GameClass::HandleError("FishAnimationClass::Initialise colour index out of range: base " +
                                   std::to_string(inColorBaseIndex) + ", spot " + std::to_string(inColorSpotIndex),
                               true);
        inColorBaseIndex = -1;
    }
    const bool silhouette = inColorBaseIndex == -1;
    const bool firstTime = !_initialised;
    // Parts, orientation and the auto-animate choice are taken on the first successful call only;
    // later calls ignore those two arguments and keep the swim history.
    if (firstTime)
    {
        _initialOrientationInRadiansAnticlockwiseFrom3oClock = inInitialOrientation;
        _shouldAutoAnimate = inAutoAnimate;
        _timeAccumulator = 0.0f;
        _tailTimeAccumulator = 0.0f;

        _skinRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        if (!_skinRenderer)
            throw KoiTemplateError("FishAnimationClass: the koi template has no skinned mesh");
        // A set-up that threw leaves _initialised false, so a later call comes through here again
        // and must not append the bones twice.
        _bones.clear();
        for (const auto& bone : _skinRenderer->bones)
            if (engine::Transform* t = bone.get())
                _bones.push_back(t);
        // Bone 0 is the head and carries the eyes, bone 1 carries the fins, and the last one holds
        // the tail. Null bones were dropped above, so these indices count only the bones that
        // exist.
        if (_bones.size() < 2)
            throw KoiTemplateError("FishAnimationClass: the koi template needs two bones or more");
        const std::size_t n = _bones.size();
        _boneLengths.assign(n, 0.0f);
        _bonesRotation.assign(n, 0.0f);
        _lastFrameBonePositionsFlow.assign(n, Vec2());
        _lastFrameBonePositionsBlended.assign(n, Vec2());
        _lastFrameHeadPosition.Set(kLargest, kLargest);

        engine::Transform* last = _bones.back();
        engine::Transform* tailHolder = last->childCount() > 0 ? last->GetChild(0) : nullptr;
        _tail = tailHolder ? tailHolder->Find("TailClass") : nullptr;
        if (!_tail)
            throw KoiTemplateError("_tailNoGlow == null");
        _tailRenderer = SpriteOf(_tail);
        _tailGlowRenderer = SpriteOf(_tail->Find("TailGlow"));
        // The tail beat multiplies this resting scale each frame; reading the scale back from the
        // tail instead would compound the beat.
        _tailLocalScale = _tail->localScale();

        engine::Transform* second = _bones[1];
        engine::Transform* fin1 = second->Find("FinSprite1");
        engine::Transform* fin2 = second->Find("FinSprite2");
        _fin1 = fin1 ? fin1->gameObject()->GetComponent<FishFinClass>() : nullptr;
        _fin2 = fin2 ? fin2->gameObject()->GetComponent<FishFinClass>() : nullptr;
        if (_fin1)
            _fin1->Initialise();
        if (_fin2)
            _fin2->Initialise();

        _eyesClosed = _bones[0]->Find("EyeSpriteClosed");
        _eyesOpened = _bones[0]->Find("EyeSpriteOpen");
        _eyesClosedRenderer = SpriteOf(_eyesClosed);
        _eyesOpenedRenderer = SpriteOf(_eyesOpened);
        EyesOpen(true);
    }

    FinGlow(inAgilityGlow);
    TailGlow(inSpeedGlow);

    // Bone offsets are local to the skeleton, so its scale brings the lengths to the size used for
    // the swim positions. Bone 0 keeps length 0, and only the x scale is read.
    const float skeletonScale = _bones[0]->parent() ? _bones[0]->parent()->localScale().x : 1.0f;
    for (std::size_t i = 0; i < _bones.size(); ++i)
    {
        _bones[i]->localRotation(engine::Quaternion::identity());
        _bonesRotation[i] = 0.0f;
        if (i > 0)
            _boneLengths[i] = _bones[i]->localPosition().magnitude() * skeletonScale;
    }

    engine::Material* material = _skinRenderer->material();
    // Black at low alpha stays in place for a silhouette and tints the body, tail and fins alike.
    engine::Color baseColour(0.0f, 0.0f, 0.0f, SILHOUETTEALPHA);
    engine::Color spotColour(0.0f, 0.0f, 0.0f, SILHOUETTEALPHA);
    if (silhouette)
        material->SetTexture("_MainTex", Texture("qxassets", "SkinSilhouette"));
    else
    {
        baseColour = GeneticsClass::BASE_COLOURS[static_cast<std::size_t>(inColorBaseIndex)];
        spotColour = GeneticsClass::SPOT_COLOURS[static_cast<std::size_t>(inColorSpotIndex)];
        material->SetTexture("_MainTex", Texture("qxassets", "SkinAlphaMask"));
        material->SetTexture("_SpotTex", Texture(SERVER_QX_SKINS_AB_NAME, SkinAssetName(inPatternIndex)));
        material->SetTexture("_OverlayTex", Texture("qxassets", "SkinOverlay"));
    }
    material->SetColor("_BaseColor", baseColour);
    material->SetColor("_SpotColor", spotColour);

    if (_tailRenderer)
        _tailRenderer->color = baseColour;
    for (FishFinClass* fin : {_fin1, _fin2})
        if (fin)
        {
            fin->SetColor(baseColour);
            fin->FrameUpdate();
        }
    // A silhouette hides its eyes through a clear colour, which is why alpha() must leave the eye
    // sprites alone for it.
    const engine::Color eyes = silhouette ? engine::Color::clear() : engine::Color::white();
    if (_eyesClosedRenderer)
        _eyesClosedRenderer->color = eyes;
    if (_eyesOpenedRenderer)
        _eyesOpenedRenderer->color = eyes;

    // Stored after the range check, so a rejected index also counts as a silhouette in alpha(). A
    // float holds -1 exactly, which makes the equality test there reliable.
    _colorBaseIndex = static_cast<float>(inColorBaseIndex);
    if (firstTime)
    {
        // Needs the bone lengths measured above. Later calls skip it, so changing the look does
        // not straighten a swimming koi.
        InitBonePositions();
        if (_shouldAutoAnimate)
            UpdateAnimation(0.0f, static_cast<int32_t>(std::floor(engine::Time::time() * 1000.0f)), 0.0f, 0.0f, false);
    }
    // Every call returns to the template's order; a caller that wants another must set it again
    // afterwards.
    OrderInLayer(InitialOrderInLayer);
    _initialised = true;
}

// Sets the whole rotation rather than adding to it, so nothing accumulates between frames. Angles
// are radians throughout this class and become degrees only here.
void FishAnimationClass::TurnBone(engine::Transform* inBone, float inRadians) const
{
    // Rest rotations are the identity.
    inBone->localRotation(engine::Quaternion::AngleAxis(inRadians * Common::CONST_180_divide_PI, swimAxis));
}

// Fills both position histories with a straight body, relative to the head. With orientation 0 and
// lengths 10 and 8, bones 1 and 2 land at (-10, 0) and (-18, 0).
void FishAnimationClass::InitBonePositions()
{
    _lastFrameBonePositionsFlow[0].Set(0.0f, 0.0f);
    _lastFrameBonePositionsBlended[0].Set(0.0f, 0.0f);
    const float c = std::cos(_initialOrientationInRadiansAnticlockwiseFrom3oClock);
    const float s = std::sin(_initialOrientationInRadiansAnticlockwiseFrom3oClock);
    for (std::size_t i = 1; i < _bones.size(); ++i)
    {
        // The previous bone's angle is 0 here: the koi lies straight behind its head.
        const float ox = -_boneLengths[i] * c;
        const float oy = -_boneLengths[i] * s;
        TurnBone(_bones[i], _bonesRotation[i]);
        const Vec2& previous = _lastFrameBonePositionsFlow[i - 1];
        _lastFrameBonePositionsFlow[i].Set(previous.x + ox, previous.y + oy);
        _lastFrameBonePositionsBlended[i].Set(previous.x + ox, previous.y + oy);
    }
}

void FishAnimationClass::Update()
{
    // Speed 0 is raised to the minimum swim speed, so an auto-animated koi keeps waving on the
    // spot.
    if (_shouldAutoAnimate && _initialised)
        UpdateAnimation(engine::Time::deltaTime(), static_cast<int32_t>(std::floor(engine::Time::time() * 1000.0f)),
                        0.0f, 0.0f, false);
}

void FishAnimationClass::UpdateAnimation(float, int32_t inTick, float inSpeed, float inHeadingRadians,
                                         bool inEyesForcedClosed)
{
    // A koi whose set-up threw has bones but no tail: it is not animated.
    if (!_initialised || _bones.empty())
        return;
    // The cap keeps a long stall from throwing the wave and the blend far ahead in one step.
    const float dt = std::min(engine::Time::maximumDeltaTime(), engine::Time::deltaTime());
    const float v = std::clamp(inSpeed, MIN_VELOCITY_SWIMANIMATION, MAX_VELOCITY);
    float h = inHeadingRadians;

    const engine::Vector3 local = transform()->localPosition();
    // On the first step the head counts as not having moved; otherwise the difference below would
    // be enormous.
    if (_lastFrameHeadPosition.x == kLargest && _lastFrameHeadPosition.y == kLargest)
        _lastFrameHeadPosition.Set(local.x, local.y);
    _headMovementThisFrame.Set(local.x - _lastFrameHeadPosition.x, local.y - _lastFrameHeadPosition.y);

    TurnBone(_bones[0], Common::NormaliseAngleRadians(h));

    // Speed sets the pace of the wave: at 155 its phase advances 9.5 radians a second, at the
    // minimum of 23.5 about 1.44.
    _timeAccumulator += v * dt / MAX_VELOCITY;
    // Measures the turn per frame, not per second: 0.03 radians or more gives 1.
    const float u = std::min(std::fabs(h - _lastSteerAngleRadians) / 0.03f, 1.0f);
    _lastSteerAngleRadians = h;

    bool seedFromFlow = false;
    // A turn above 0.021 radians in a frame stops the wave at once. From 0.0105 up to that it
    // fades within 0.05 seconds, and below that it takes about 2.2 seconds to return from nothing.
    if (u > 0.7f)
        _blendSwimFactor = 0.0f;
    else if (u >= 0.35f)
        _blendSwimFactor = std::max(_blendSwimFactor - 20.0f * dt, 0.0f);
    else if (_blendSwimFactor < 1.0f)
    {
        _blendSwimFactor = std::min(_blendSwimFactor + 0.45f * dt, 1.0f);
        seedFromFlow = true;
    }
    const float b = _blendSwimFactor;
    // While the wave is returning, the bones trail from the positions without the wave, so the
    // wave does not feed back into the trailing angle. Writing to the same list in the loop does
    // no harm, as each entry is read before it is replaced.
    std::vector<Vec2>& seed = seedFromFlow ? _lastFrameBonePositionsFlow : _lastFrameBonePositionsBlended;

    // The histories are relative to last frame's head, so the head now stands at its own movement.
    // If it moved by (3, 0), a bone of length 10 stored at (-10, 0) is pulled to (-7, 0), and
    // taking the movement off again stores (-10, 0).
    float px = _headMovementThisFrame.x;
    float py = _headMovementThisFrame.y;
    for (std::size_t i = 1; i < _bones.size(); ++i)
    {
        const float length = _boneLengths[i];
        float cx = seed[i].x - px;
        float cy = seed[i].y - py;
        const float d = std::sqrt(cx * cx + cy * cy);
        // A bone lying exactly on the one before has no direction; skipping the division avoids
        // NaN, which would spread down the chain and into later frames.
        if (d > 0.0f)
        {
            cx = cx / d;
            cy = cy / d;
        }
        cx = px + cx * length;
        cy = py + cy * length;

        const float a = std::atan2(py - cy, px - cx);
        // The bend this joint needs in order to trail, measured against the drawn direction of the
        // bone before it.
        const float rho = Common::NormaliseAngleRadians(a - h);
        const float fi = static_cast<float>(i);
        // The swing grows towards the tail, from about 0.053 radians at bone 1 to 0.086 at bone 4.
        // The lag of 0.52 per bone makes the wave run backwards along the body.
        const float wave = (std::pow(fi, 2.6f) * BODY_FLEX_FACTOR + 1.0f) * SWIMANIMATION_MAGNITUDE_FACTOR *
                           std::cos(_timeAccumulator * SWIMANIMATION_SPEED - 0.52f * fi);
        // Only the trailing part is limited, to 18 degrees a joint. With b at 0.5, a wave of 0.08
        // and a wanted bend of 0.5 give 0.04 + 0.157 = 0.197.
        _bonesRotation[i] = wave * b + (1.0f - b) * std::clamp(rho, -ANGLE_LIMIT, ANGLE_LIMIT);
        TurnBone(_bones[i], _bonesRotation[i]);

        const float fx = px - std::cos(a) * length;
        const float fy = py - std::sin(a) * length;
        // Adds up the drawn bends, so the next bone starts from where this one is really shown.
        // The flow position above uses the trailing angle alone.
        h = Common::NormaliseAngleRadians(h + _bonesRotation[i]);
        const float dx = px - std::cos(h) * length;
        const float dy = py - std::sin(h) * length;
        _lastFrameBonePositionsFlow[i].Set(fx - _headMovementThisFrame.x, fy - _headMovementThisFrame.y);
        _lastFrameBonePositionsBlended[i].Set(dx - _headMovementThisFrame.x, dy - _headMovementThisFrame.y);
        px = dx;
        py = dy;
    }

    // The tail keeps its own clock: during a sharp turn it still beats, at a fifth of the normal
    // pace.
    _tailTimeAccumulator += dt * (b * 0.8f + 0.2f) * v / MAX_VELOCITY;
    const float t = std::sin(_tailTimeAccumulator * SWIMANIMATION_SPEED - 0.52f * static_cast<float>(_bones.size()));
    const float sign = t >= 0.0f ? 1.0f : -1.0f;
    // The width runs from 0.8 to 0.1 of the resting scale and then flips to the other side, so it
    // never reaches zero: t = -1 gives -0.8 and t = 0 gives 0.1.
    _tail->localScale({sign * (std::fabs(0.7f * t) + 0.1f) * _tailLocalScale.x, _tailLocalScale.y, _tailLocalScale.z});

    ForceFinUpdate();

    if (inEyesForcedClosed)
    {
        if (_eyesOpen)
            EyesOpen(false);
        // Once the eyes are no longer forced shut, the first later tick opens them.
        _nextEyesTick = inTick;
    }
    else if (_nextEyesTick < inTick)
    {
        if (_eyesOpen)
        {
            EyesOpen(false);
            // Shut for 200 ticks, then open for a random 500 to 7000; Update passes milliseconds
            // as ticks.
            _nextEyesTick = inTick + 200;
        }
        else
        {
            EyesOpen(true);
            _nextEyesTick = inTick + engine::Random::Range(500, 7000);
        }
    }
    _lastFrameHeadPosition.Set(local.x, local.y);
}

void FishAnimationClass::ScaleByLevel(int32_t inLevel, float inMaxSize)
{
    // Grows by 0.1 a level and reaches full size at level 4: with a maximum of 1.0, level 1 gives
    // 0.7.
    const float scale = inLevel > 4 ? inMaxSize : static_cast<float>(inLevel) * 0.1f + inMaxSize - 0.4f;
    transform()->localScale({scale, scale, scale});
}

void FishAnimationClass::FinGlow(bool value)
{
    _finGlow = value;
    if (_fin1)
        _fin1->FinGlow(value);
    if (_fin2)
        _fin2->FinGlow(value);
}

void FishAnimationClass::TailGlow(bool value)
{
    _tailGlow = value;
    if (_tailGlowRenderer)
        _tailGlowRenderer->gameObject()->SetActive(value);
}

void FishAnimationClass::EyesOpen(bool value)
{
    // The state is kept even when a sprite is missing, so the blink timing carries on without one.
    _eyesOpen = value;
    if (_eyesClosed && _eyesOpened)
    {
        _eyesClosed->gameObject()->SetActive(!value);
        _eyesOpened->gameObject()->SetActive(value);
    }
}

int FishAnimationClass::OrderInLayer() const
{
    return _skinRenderer ? _skinRenderer->sortingOrder : 0;
}

void FishAnimationClass::OrderInLayer(int value)
{
    if (!_skinRenderer)
        return;
    _skinRenderer->sortingOrder = value;
    for (engine::SpriteRenderer* sprite : {_tailRenderer, _eyesClosedRenderer, _eyesOpenedRenderer})
        if (sprite)
            sprite->sortingOrder = value;
    for (FishFinClass* fin : {_fin1, _fin2})
        if (fin)
            fin->sortingOrder(value);
}

void FishAnimationClass::alpha(float value)
{
    _alpha = std::clamp(value, 0.0f, 1.0f);
    const bool silhouette = _colorBaseIndex == -1.0f;
    if (_skinRenderer)
    {
        engine::Material* material = _skinRenderer->material();
        engine::Color c = material->color();
        c.a = _alpha;
        material->color(c);
    }
    if (!silhouette)
    {
        SetAlpha(_eyesClosedRenderer, _alpha);
        SetAlpha(_eyesOpenedRenderer, _alpha);
    }
    // The silhouette's tail never becomes more opaque than its tint: a value of 1 gives 0.3, while
    // 0.1 stays 0.1.
    SetAlpha(_tailRenderer, silhouette ? std::min(_alpha, SILHOUETTEALPHA) : _alpha);
    SetAlpha(_tailGlowRenderer, _alpha);
    for (FishFinClass* fin : {_fin1, _fin2})
        if (fin)
            fin->AlphaOverride(_alpha);
}

void FishAnimationClass::ForceFinUpdate()
{
    if (_fin1)
        _fin1->FrameUpdate();
    if (_fin2)
        _fin2->FrameUpdate();
}

// Hides the separate sprites only; the skinned body is left as it is.
void FishAnimationClass::DeactivateSprites()
{
    for (engine::Transform* t : {_eyesClosed, _eyesOpened})
        if (t)
            t->gameObject()->SetActive(false);
    for (FishFinClass* fin : {_fin1, _fin2})
        if (fin)
            fin->gameObject()->SetActive(false);
    if (_tail)
        _tail->gameObject()->SetActive(false);
}

void FishAnimationClass::ReactivateSprites()
{
    if (_eyesClosed && _eyesOpened)
    {
        if (_eyesClosed->gameObject()->activeSelf())
            _eyesOpened->gameObject()->SetActive(true);
        else
            _eyesClosed->gameObject()->SetActive(true);
    }
    for (FishFinClass* fin : {_fin1, _fin2})
        if (fin)
            fin->gameObject()->SetActive(true);
    if (_tail)
        _tail->gameObject()->SetActive(true);
}

void FishAnimationClass::SetNewParent(engine::Transform* inNewParent)
{
    const engine::Transform* oldParent = transform()->parent();
    const engine::Vector3 oldPosition = oldParent ? oldParent->position() : engine::Vector3();
    const engine::Vector3 newPosition = inNewParent ? inNewParent->position() : engine::Vector3();
    // Moves the remembered head position into the new parent's space, counting no parent as the
    // origin. With the old parent at x 100 and the new one at 40, a remembered 5 becomes 65;
    // without this the next step would take the change for a 60-unit dash. Only positions are
    // converted, not a parent's rotation or scale.
    _lastFrameHeadPosition.x += oldPosition.x - newPosition.x;
    _lastFrameHeadPosition.y += oldPosition.y - newPosition.y;
    transform()->SetParent(inNewParent);
}
