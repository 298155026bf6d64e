#pragma once
// The two parents of an egg and every koi the egg could hatch into, each offspring with a tick when the
// player already has that koi. The koi fade in one after another while the diagram is on.

#include "engine/Routine.h"
#include "engine/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Image;
class Text;
}  // namespace engine
class FishAnimationClass;
class GeneticsClass;
class Tween;

class PossibleOffspringsDiagramClass : public engine::Behaviour
{
public:
    static constexpr float FISH_SHOW_INTERVAL = 0.1f;
    static constexpr float FISH_FADE_IN_TIME = 0.2f;

    ~PossibleOffspringsDiagramClass() override;

    // Set in the scene.
    engine::Text* _parentsLabel = nullptr;
    engine::Text* _possibleOffspringsLabel = nullptr;
    engine::Text* _legendTickLabel = nullptr;

    void SetParentData(const std::string& inParent1Data, const std::string& inParent2Data);
    void SetActive(bool inActive);

    // Base colour varies slowest, pattern fastest; a trait the parents share appears once.
    static std::vector<std::shared_ptr<GeneticsClass>>
    CreateOffspringPermutations(const std::vector<std::shared_ptr<GeneticsClass>>& inParents);

    const std::vector<std::shared_ptr<GeneticsClass>>& Permutations() const { return _permutations; }
    const std::vector<FishAnimationClass*>& ParentFish() const { return _parentFishList; }
    const std::vector<FishAnimationClass*>& Offsprings() const { return _possibleOffsprings; }
    const std::vector<engine::Image*>& Ticks() const { return _tickImageUiList; }
    bool HasInit() const { return _hasInit; }

private:
    void Initialise();
    void HideFish();
    engine::Routine UpdateAndShowFish();
    void FadeInFish(FishAnimationClass* inFish, size_t inIndex);
    static engine::SceneObject* SlotOf(FishAnimationClass* inFish);

    std::vector<std::shared_ptr<GeneticsClass>> _parentData;
    std::vector<FishAnimationClass*> _parentFishList;
    std::vector<FishAnimationClass*> _possibleOffsprings;
    std::vector<engine::Image*> _tickImageUiList;
    std::vector<std::shared_ptr<GeneticsClass>> _permutations;
    std::vector<std::unique_ptr<Tween>> _fadeTweens;
    engine::Routine _showRoutine;
    bool _hasInit = false;
};
