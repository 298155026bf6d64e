#pragma once
// A prey behind a shield of pieces that must be bitten off, two a bite and a bite a second at most,
// before it can be eaten. A bitten-off piece drifts away and fades on its own.

#include "engine/Math.h"
#include "engine/Object.h"
#include "pond/PreyKindsClass.h"

#include <memory>
#include <vector>

class Tween;

class PreyShieldClass : public PreyClipSpeedClass
{
public:
    static constexpr int32_t PIECE_COUNT = 5;
    static constexpr int64_t BITE_INTERVAL_MS = 1000;
    static constexpr float PIECE_FADE_SECONDS = 3.0f;

    PreyShieldClass();
    ~PreyShieldClass() override;

    // The shield's display pieces (at least five) and the object that holds them; set by the template.
    void HeadPattern(std::vector<EasyBehaviour*> inPieces, engine::Transform* inGroup);
    EasyBehaviour* HeadPatternPiece(int32_t inIndex) const;

    void Initialise(int32_t inType, const JSONNode& inData) override;
    // Every piece back on; 5, 3 or 1 of them count, piece 4 always the first to go.
    void RunTimeReset() override;
    // A bite: two pieces off (at most one bite a second); edible once no piece is left.
    bool CanBeEaten(FishControlClass* inPredator) override;
    void RemoveShield(bool inShouldTween);
    // A piece's fade has ended.
    void RemoveShieldHandler(Tween* inSender);
    void HideHeadPatternPiece(EasyBehaviour* inTarget);
    // The pieces still on, the first to go first.
    const std::vector<int32_t>& ShieldPieces() const { return _shieldPieces; }

protected:
    const char* ClipName() const override { return "ShieldfishAnimation"; }

private:
    static int64_t NowMs();

    std::vector<int32_t> _shieldPieces;
    int64_t _lastBiten = 0;
    std::vector<engine::Ref<EasyBehaviour>> _headPattern;
    engine::Ref<engine::Transform> _headPatternGroup;
    // The fade of each piece bitten off, while it runs.
    std::vector<std::unique_ptr<Tween>> _pieceTweens;
    static inline std::vector<engine::Vector3> _headPatternStartPositions;
};
