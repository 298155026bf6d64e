/*
 * Gives the shared pattern list its dragon side: the title, the cell to build and the message for
 * a player without dragons. One test, whether a collection mask is nonzero, decides both the
 * message and HasRows, so the two cannot disagree.
 */
#include "screens/ScreenDragonsPatternsClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/TemplateInstantiator.h"

#include <algorithm>

using lib::locale::Loc;

void ScreenDragonsPatternsClass::Initialise()
{
    _headerTitle = Loc::T("Patterns", "IDS_DRAGONS_PATTERNS_HEADER");
    if (_noDragonsMessageLabel)
        _noDragonsMessageLabel->text(Loc::T("You do not have any Dragons yet.\nAscend a Koi to attain a Dragon.",
                                            "IDS_SCREEN_DRAGONS_PATTERNS_NO_DRAGONS"));
    ScreenPatternListBaseClass::Initialise();
}

bool ScreenDragonsPatternsClass::HasAtLeastOneDragonAscended()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const GameDataClass::Collection_t* masks = data ? data->DragonCollection() : nullptr;
    // A single nonzero mask is enough. With no game data or no collection the answer is false, so
    // the message shows instead of rows.
    return masks && std::any_of(masks->begin(), masks->end(), [](uint32_t inMask) { return inMask != 0; });
}

void ScreenDragonsPatternsClass::SetActive(bool inActive)
{
    // Decided anew on each call, so a dragon gained since the last visit removes the message.
    if (_noDragonsMessageLabel)
        _noDragonsMessageLabel->gameObject()->SetActive(!HasAtLeastOneDragonAscended());
    ScreenPatternListBaseClass::SetActive(inActive);
}

engine::SceneObject* ScreenDragonsPatternsClass::MakeCell() const
{
    return TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemDragonPattern() : nullptr;
}
