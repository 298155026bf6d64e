#pragma once
// The pond screen's header: the level gauge and the prey hint.

#include <cstdint>

class ScreenPondHeaderClass
{
public:
    struct PreyHint
    {
        int32_t preyId = -1;
        int32_t accumulated = 0;
        int32_t rowIndex = -1;
        bool firstItemOfRow = false;
        bool visible = false;
    };

    // Forwards the values to the prey-hint widget.
    void UpdatePreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inRowIndex, bool inFirstItemOfRow,
                        bool inVisible)
    {
        _preyHint = {inPreyId, inAccumulated, inRowIndex, inFirstItemOfRow, inVisible};
        ++_preyHintUpdates;
    }

    const PreyHint& LastPreyHint() const { return _preyHint; }
    int PreyHintUpdates() const { return _preyHintUpdates; }

private:
    PreyHint _preyHint;
    int _preyHintUpdates = 0;
};
