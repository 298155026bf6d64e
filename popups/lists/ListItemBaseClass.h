#pragma once
// One row or cell of a list: bound to a record, fills its views from it and fades in.

#include "engine/ui/UIEvent.h"
#include "foundation/EasyBehaviour.h"
#include "popups/lists/ListItemDataBaseClass.h"

#include <memory>

namespace engine
{
class Button;
class CanvasGroup;
}  // namespace engine
class Tween;

class ListItemBaseClass : public EasyBehaviour
{
public:
    static constexpr float FADEDELAY = 0.2f;

    ListItemBaseClass();
    ~ListItemBaseClass() override;

    const std::shared_ptr<ListItemDataBaseClass>& Data() const { return _data; }
    // A new record initialises the item once and refills its views; none only clears the record.
    void Data(std::shared_ptr<ListItemDataBaseClass> inData);

    virtual void Initialise();
    // Fills the views from Data(); empty here.
    virtual void RunTimeReset() {}
    virtual void FadeIn();
    virtual void StopFading();
    virtual void OnCellDisabled();

    // The click event of the item's own button; none without one.
    engine::UIEvent<>* ButtonEvent();
    bool HasInit() const { return _hasInit; }

    void OnDisable() override;

protected:
    void FadeTo(float inValue);

private:
    engine::CanvasGroup* Group() const;

    std::shared_ptr<ListItemDataBaseClass> _data;
    engine::Button* _button = nullptr;
    std::unique_ptr<Tween> _alphaTween;
    bool _hasInit = false;
};
