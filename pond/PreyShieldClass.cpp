/*
 * Keeps a list of shield piece indices that bites use up from the front, and shows, detaches and
 * fades the matching display objects. HeadPattern must be called before Initialise, which sizes
 * the tween list to the pieces, and RunTimeReset then rebuilds the shield for a new life.
 * CanBeEaten is more than a query: while pieces remain, a call that is not too early takes a bite.
 */
#include "pond/PreyShieldClass.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/Common.h"
#include "foundation/Tween.h"
#include "pond/PlayerFishClass.h"
#include "shell/audio/AudioClass.h"

#include <cmath>
#include <string>

using lib::utils::Common;

PreyShieldClass::PreyShieldClass() = default;
PreyShieldClass::~PreyShieldClass() = default;

void PreyShieldClass::HeadPattern(std::vector<EasyBehaviour*> inPieces, engine::Transform* inGroup)
{
    _headPattern.assign(inPieces.begin(), inPieces.end());
    _headPatternGroup = inGroup;
}

EasyBehaviour* PreyShieldClass::HeadPatternPiece(int32_t inIndex) const
{
    if (inIndex < 0 || static_cast<std::size_t>(inIndex) >= _headPattern.size())
        return nullptr;
    return _headPattern[static_cast<std::size_t>(inIndex)].get();
}

int64_t PreyShieldClass::NowMs()
{
    return static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1000.0);
}

void PreyShieldClass::Initialise(int32_t inType, const JSONNode& inData)
{
    // The start positions are shared by all shield prey: the first one initialised records them,
    // before its pieces have drifted.
    if (_headPatternStartPositions.empty())
        for (const auto& piece : _headPattern)
            _headPatternStartPositions.push_back(piece ? piece->transform()->localPosition() : engine::Vector3{});
    PreyClipSpeedClass::Initialise(inType, inData);
    _shieldPieces.reserve(PIECE_COUNT);
    _pieceTweens.resize(_headPattern.size());
}

void PreyShieldClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    for (std::size_t k = 0; k < _headPattern.size(); ++k)
    {
        // A piece still fading from the last life would hide itself when its fade ends.
        _pieceTweens[k].reset();
        EasyBehaviour* piece = _headPattern[k].get();
        if (!piece)
            continue;
        engine::Transform* t = piece->transform();
        if (engine::Transform* group = _headPatternGroup.get())
            t->SetParent(group, false);
        if (k < _headPatternStartPositions.size())
            t->localPosition(_headPatternStartPositions[k]);
        piece->alpha(1.0f);
        t->localRotation(engine::Quaternion::identity());
        piece->gameObject()->SetActive(true);
    }
    _shieldPieces.clear();
    // Pieces 0 to 3 are shuffled, and two draws of 30% each drop a pair. Order 2, 0, 3, 1 with one
    // hit leaves 3, 1, and putting piece 4 in front gives 4, 3, 1. Piece 4 is added after the
    // draws, so they cannot remove it.
    for (int32_t k = 0; k < PIECE_COUNT - 1; ++k)
        _shieldPieces.push_back(k);
    Common::ShuffleList(_shieldPieces);
    if (engine::Random::value() < 0.3f)
        RemoveShield(false);
    if (engine::Random::value() < 0.3f)
        RemoveShield(false);
    _shieldPieces.insert(_shieldPieces.begin(), PIECE_COUNT - 1);
    InitialBehavior(SECTOR_167);
}

void PreyShieldClass::RemoveShield(bool inShouldTween)
{
    for (int n = 0; n < 2 && !_shieldPieces.empty(); ++n)
    {
        const int32_t k = _shieldPieces.front();
        _shieldPieces.erase(_shieldPieces.begin());
        EasyBehaviour* piece = HeadPatternPiece(k);
        if (!piece)
            continue;
        piece->gameObject()->SetActive(false);
        if (!inShouldTween)
            continue;
        piece->gameObject()->SetActive(true);
        // Moving the piece to the fish's own parent, world position kept, stops it following the
        // fish and puts the drift target in the same coordinates as x() and y().
        piece->transform()->SetParent(transform()->parent(), true);
        // One offset between -50 and 50 serves both axes, so the target lies diagonally from the
        // fish: a random value of 0.25 gives 50.
        const float o = 50.0f * std::sin(6.2831855f * engine::Random::value());
        auto tween = std::make_unique<Tween>(piece, PIECE_FADE_SECONDS, Common::Transitions::LINEAR, true);
        tween->fadeTo(0.0f);
        tween->moveTo(x() + o, y() + o);
        tween->OnComplete.Add([this](Tween* sender, const TweenEventArgs&) { RemoveShieldHandler(sender); });
        Tween* started = tween.get();
        // The tween is stored before it starts, so it has an owner while it runs and RunTimeReset
        // can cancel it.
        _pieceTweens[static_cast<std::size_t>(k)] = std::move(tween);
        started->Activate();
    }
}

void PreyShieldClass::RemoveShieldHandler(Tween* inSender)
{
    if (inSender)
        HideHeadPatternPiece(inSender->Target());
}

void PreyShieldClass::HideHeadPatternPiece(EasyBehaviour* inTarget)
{
    if (inTarget)
        inTarget->gameObject()->SetActive(false);
}

bool PreyShieldClass::CanBeEaten(FishControlClass* inPredator)
{
    const int64_t now = NowMs();
    // This test comes before the empty check, so the prey becomes edible one second after its last
    // bite. A bite at 5000 ms refuses calls up to 5999. Five pieces take three bites: two, two and
    // one.
    if (now < _lastBiten + BITE_INTERVAL_MS)
        return false;
    if (_shieldPieces.empty())
        return true;
    AudioClass::Play(std::to_string(engine::Random::Range(1, 7)), 0, 0, 1.0f, false);
    RemoveShield(true);
    _lastBiten = now;
    if (auto* koi = dynamic_cast<PlayerFishClass*>(inPredator))
        koi->PlayBiteAnimation();
    return false;
}
