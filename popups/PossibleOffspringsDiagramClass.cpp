/*
 * Works out the koi two parents can produce and reveals them one by one in views found among the
 * child objects. SetParentData only stores the parents; SetActive(true) builds the combinations
 * from them, readies the slots and starts UpdateAndShowFish, so new parents must be set before it.
 * Offspring, ticks and combinations are matched by index, and the fade tweens follow the same
 * order after the parents' own. SetActive(false) stops the reveal and hides everything.
 */
#include "popups/PossibleOffspringsDiagramClass.h"

#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "foundation/Tween.h"
#include "pond/FishAnimationClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

using lib::locale::Loc;

// Defined here because the header only forward-declares Tween, and destroying the unique_ptr list
// needs the complete type.
PossibleOffspringsDiagramClass::~PossibleOffspringsDiagramClass() = default;

void PossibleOffspringsDiagramClass::SetParentData(const std::string& inParent1Data, const std::string& inParent2Data)
{
    _parentData.clear();
    for (const std::string* text : {&inParent1Data, &inParent2Data})
    {
        std::shared_ptr<GeneticsClass> parent = GeneticsClass::MakeFromString(*text);
        // Text that gives no parent is skipped, so the list may hold fewer than two; with none, no
        // offspring are built.
        if (!parent)
            continue;
        parent->SVR_xp("0");
        _parentData.push_back(std::move(parent));
    }
}

void PossibleOffspringsDiagramClass::Initialise()
{
    _hasInit = true;
    if (_parentsLabel)
        _parentsLabel->text(Loc::T("Parents", "IDS_POSSIBLE_OFFSPRING_PARENTS"));
    if (_possibleOffspringsLabel)
        _possibleOffspringsLabel->text(Loc::T("Possible Offspring", "IDS_POSSIBLE_OFFSPRING"));
    if (_legendTickLabel)
        _legendTickLabel->text(Loc::T("means Koi is in your collection", "IDS_POSSIBLE_OFFSPRING_KOI_IN_COLLECTION"));
    _parentFishList.clear();
    _possibleOffsprings.clear();
    _tickImageUiList.clear();
    for (FishAnimationClass* fish : GetComponentsInChildren<FishAnimationClass>(true))
    {
        // The order of the children decides the roles: the first two koi views found are the
        // parents and the rest are offspring.
        if (_parentFishList.size() < 2)
        {
            _parentFishList.push_back(fish);
            continue;
        }
        _possibleOffsprings.push_back(fish);
        // A slot without a tick shows no koi: the ticks and the offspring views stay paired.
        engine::SceneObject* slot = SlotOf(fish);
        engine::Image* tick = slot ? slot->GetComponent<engine::Image>() : nullptr;
        if (!tick && slot)
            tick = slot->GetComponentInChildren<engine::Image>(false);
        if (tick)
            _tickImageUiList.push_back(tick);
    }
    // Parents take the first entries: with 2 parents and 8 offspring there are 10, and offspring 0
    // uses entry 2. Entries start null and are filled at a koi's first fade.
    _fadeTweens.resize(_parentFishList.size() + _possibleOffsprings.size());
}

engine::SceneObject* PossibleOffspringsDiagramClass::SlotOf(FishAnimationClass* inFish)
{
    engine::Transform* parent = inFish->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

std::vector<std::shared_ptr<GeneticsClass>> PossibleOffspringsDiagramClass::CreateOffspringPermutations(
    const std::vector<std::shared_ptr<GeneticsClass>>& inParents)
{
    std::vector<std::shared_ptr<GeneticsClass>> result;
    for (size_t p = 0; p < inParents.size(); ++p)
    {
        // Each trait is compared only with the previous parent's, which is enough for two parents.
        // If both have base 1, with spots 2 and 3 and patterns 5 and 6, the result is 1 x 2 x 2 =
        // 4 koi, in base, spot, pattern order: 1-2-5, 1-2-6, 1-3-5, 1-3-6. Two identical parents
        // give one koi.
        if (p > 0 && inParents[p]->ColourBaseIndex() == inParents[p - 1]->ColourBaseIndex())
            continue;
        for (size_t q = 0; q < inParents.size(); ++q)
        {
            if (q > 0 && inParents[q]->ColourSpotIndex() == inParents[q - 1]->ColourSpotIndex())
                continue;
            for (size_t r = 0; r < inParents.size(); ++r)
            {
                if (r > 0 && inParents[r]->SkinPatternIndex() == inParents[r - 1]->SkinPatternIndex())
                    continue;
                auto koi = std::make_shared<GeneticsClass>();
                koi->InitialiseFromSkin(inParents[r]->SkinPatternIndex(), inParents[p]->ColourBaseIndex(),
                                        inParents[q]->ColourSpotIndex(), 0);
                result.push_back(std::move(koi));
            }
        }
    }
    return result;
}

void PossibleOffspringsDiagramClass::SetActive(bool inActive)
{
    if (!_hasInit)
        Initialise();
    if (inActive)
    {
        _permutations = CreateOffspringPermutations(_parentData);
        // The test comes before the decrement, so the body sees n-1 down to 0 and a count of zero
        // never wraps round. Slots past the count are not touched here; SetActive(false) is what
        // turns them off.
        for (size_t i = std::min(_permutations.size(), _possibleOffsprings.size()); i-- > 0;)
        {
            if (engine::SceneObject* slot = SlotOf(_possibleOffsprings[i]))
                slot->SetActive(true);
            if (i < _tickImageUiList.size())
                _tickImageUiList[i]->gameObject()->SetActive(false);
        }
        HideFish();
        // In an inactive hierarchy the slots are readied but the koi stay hidden until
        // SetActive(true) is called again.
        if (gameObject()->activeInHierarchy())
            _showRoutine = StartRoutine(UpdateAndShowFish());
        return;
    }
    // The routine has to stop before the hiding below, or its next step would switch another koi
    // on again.
    StopRoutine(_showRoutine);
    for (FishAnimationClass* fish : _possibleOffsprings)
        if (engine::SceneObject* slot = SlotOf(fish))
            slot->SetActive(false);
    HideFish();
}

void PossibleOffspringsDiagramClass::HideFish()
{
    // Fades are halted first, so none goes on changing a koi that has been hidden.
    for (auto& tween : _fadeTweens)
        if (tween)
            tween->Deactivate();
    for (auto* list : {&_parentFishList, &_possibleOffsprings})
        for (FishAnimationClass* fish : *list)
            fish->gameObject()->SetActive(false);
}

engine::Routine PossibleOffspringsDiagramClass::UpdateAndShowFish()
{
    for (size_t i = 0; i < _parentData.size() && i < _parentFishList.size(); ++i)
    {
        FishAnimationClass* fish = _parentFishList[i];
        const GeneticsClass& parent = *_parentData[i];
        fish->Initialise(parent.SkinPatternIndex(), parent.ColourBaseIndex(), parent.ColourSpotIndex(), false, false,
                         true, 0.0f);
        fish->gameObject()->SetActive(true);
        FadeInFish(fish, i);
        fish->ForceFinUpdate();
        // With 2 parents and 4 offspring the koi start at about 0, 0.1, 0.2, 0.3, 0.4 and 0.5
        // seconds. Each fade lasts twice the interval, so neighbouring fades overlap.
        co_await engine::WaitForSeconds(FISH_SHOW_INTERVAL);
    }
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    // The shortest list sets the limit: 8 combinations with 6 ticks show 6 koi.
    for (size_t i = 0; i < _permutations.size() && i < _tickImageUiList.size() && i < _possibleOffsprings.size(); ++i)
    {
        FishAnimationClass* fish = _possibleOffsprings[i];
        const GeneticsClass& koi = *_permutations[i];
        fish->Initialise(koi.SkinPatternIndex(), koi.ColourBaseIndex(), koi.ColourSpotIndex(), false, false, true,
                         0.0f);
        fish->gameObject()->SetActive(true);
        FadeInFish(fish, _parentFishList.size() + i);
        fish->ForceFinUpdate();
        _tickImageUiList[i]->gameObject()->SetActive(data && data->HaveFishInCollection(koi));
        co_await engine::WaitForSeconds(FISH_SHOW_INTERVAL);
    }
}

void PossibleOffspringsDiagramClass::FadeInFish(FishAnimationClass* inFish, size_t inIndex)
{
    // This runs in the same step that switches the koi on, before the next wait, so it starts out
    // transparent.
    inFish->alpha(0.0f);
    Tween& fade = Tween::MakeOrReset(_fadeTweens[inIndex], inFish, FISH_FADE_IN_TIME,
                                     lib::utils::Common::Transitions::LINEAR, false);
    fade.fadeTo(1.0f);
    fade.Activate();
}
