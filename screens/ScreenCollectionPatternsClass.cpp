/*
 * Gives the shared pattern list its title and its row cells.
 */
#include "screens/ScreenCollectionPatternsClass.h"

#include "shell/locale/Loc.h"
#include "shell/ui/TemplateInstantiator.h"

void ScreenCollectionPatternsClass::Initialise()
{
    // Set first, so the title is ready when the base class initialises.
    _headerTitle = lib::locale::Loc::T("Patterns", "IDS_COLLECTION_PATTERNS_HEADER");
    ScreenPatternListBaseClass::Initialise();
}

engine::SceneObject* ScreenCollectionPatternsClass::MakeCell() const
{
    return TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemCollectionPattern() : nullptr;
}
