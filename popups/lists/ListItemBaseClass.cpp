/*
 * Binds a list item to its record and runs its fade. The first record triggers Initialise and then
 * RunTimeReset, later ones RunTimeReset alone. An item starts transparent, and disabling it makes
 * it so again, so it needs a FadeIn each time it is to be seen.
 */
#include "popups/lists/ListItemBaseClass.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/Tween.h"
#include "shell/GameController.h"

using lib::utils::Common;

ListItemBaseClass::ListItemBaseClass() = default;
// Defined here, where Tween is a complete type, as the unique_ptr member needs that to delete it.
ListItemBaseClass::~ListItemBaseClass() = default;

void ListItemBaseClass::Data(std::shared_ptr<ListItemDataBaseClass> inData)
{
    // Compares pointers, not contents: changing fields of the bound record and passing it again
    // refills nothing.
    if (inData == _data)
        return;
    _data = std::move(inData);
    if (!_data)
        return;
    // An override of Initialise must call the base one, which sets the flag; otherwise the setup
    // would repeat with every new record.
    if (!_hasInit)
        Initialise();
    RunTimeReset();
}

void ListItemBaseClass::Initialise()
{
    GetOrAddComponent<engine::CanvasGroup>(gameObject());
    ResolveComponentTypes();
    alpha(0.0f);
    _button = GetComponent<engine::Button>();
    if (_button)
    {
        // Keyed, so that the sound is attached once.
        _button->onClick.RemoveListenerByKey(this);
        _button->onClick.AddListener(
            []()
            {
                if (GameController::Obj)
                    GameController::Obj->GenericButtonClickHandler();
            },
            this);
    }
    _hasInit = true;
}

engine::CanvasGroup* ListItemBaseClass::Group() const
{
    return GetComponent<engine::CanvasGroup>();
}

engine::UIEvent<>* ListItemBaseClass::ButtonEvent()
{
    engine::Button* button = _button ? _button : GetComponent<engine::Button>();
    return button ? &button->onClick : nullptr;
}

void ListItemBaseClass::FadeIn()
{
    FadeTo(1.0f);
    if (engine::CanvasGroup* group = Group())
        group->interactable = true;
}

void ListItemBaseClass::FadeTo(float inValue)
{
    Tween& fade = Tween::MakeOrReset(_alphaTween, this, FADEDELAY, Common::Transitions::LINEAR, true);
    fade.fadeTo(inValue);
    fade.Activate();
}

void ListItemBaseClass::StopFading()
{
    if (_alphaTween)
        _alphaTween->Deactivate();
}

void ListItemBaseClass::OnCellDisabled()
{
    // Stopped before the reset, or a running fade could raise the alpha again.
    StopFading();
    alpha(0.0f);
    if (engine::CanvasGroup* group = Group())
        group->interactable = false;
}

void ListItemBaseClass::OnDisable()
{
    OnCellDisabled();
}
