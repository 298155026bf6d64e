#pragma once
// The inbox: the koi waiting for the player (gifts, purchases, prizes), one row each revealed in turn,
// the count of the eight places or FULL, and a message when it is empty.

#include "engine/Routine.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine
{
class Text;
}
class AlertWithDistractorClass;
class InboxClass;
class ListItemDataInboxItemClass;

class ScreenInboxClass : public ScreenPanelListClass
{
public:
    static constexpr float ADD_INBOX_ITEM_TIME = 0.1f;

    // Set in the scene.
    engine::Text* _emptyInboxMessage = nullptr;
    engine::Text* _slotCounter = nullptr;
    engine::Text* _slotFullWarning = nullptr;

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    void Update() override;

    // The inbox changed on the server while this screen is shown.
    void UpdateInboxScreen();
    void UpdateInboxCount();
    void SetInboxEmptyMessage(bool inIsInboxEmpty);
    void WaitingForGuaranteedMessageResponseCompleteHandler();

    int Updates() const { return _updates; }
    int NextInboxIndex() const { return _nextInboxIndex; }

protected:
    void Initialise() override;

private:
    // Starts the fill again from the first row and the first item.
    void RestartFill();
    void ShowRow(std::shared_ptr<ListItemDataInboxItemClass> inData);
    void HideRowsFrom(int inRow);
    void StopWatchingWaitingAlert();

    InboxClass* _inbox = nullptr;
    // The inbox position the fill has reached: a fill started again by the slide goes on from there, so
    // that an item after a pending one shows once.
    int _nextInboxIndex = 0;
    int _updates = 0;
    bool _watchingWaitingAlert = false;
    std::optional<uint64_t> _closingId;
    engine::Ref<AlertWithDistractorClass> _watchedAlert;
};
