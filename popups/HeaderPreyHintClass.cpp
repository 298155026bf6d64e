/*
 * Picks one unfinished prey ingredient from the koi's gem recipe and shows its icon with a
 * collected/needed text, or falls back to the game's name. ChoosePreyHint scans the rows and hands
 * its pick to UpdatePreyHint, which checks it against the recipe and passes it to ShowPreyHint.
 * When the prey is complete or the counts do not fit, a timer leads back to ChoosePreyHint. The
 * last hinted prey id links the rounds, and at most one timer is pending at a time.
 */
#include "popups/HeaderPreyHintClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "shell/GameClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"
#include "state/content/AssetBundleManager.h"

#include <string>

using namespace RecordText;

namespace
{
// Null when any link from the pond to the koi's gems is missing. A result that is not null also
// proves that PondClass::Obj is set, which ChoosePreyHint relies on when it calls the pond without
// a check.
GemProgressDataClass* KoiGems()
{
    PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    GeneticsClass* genetics = koi ? koi->Genetics() : nullptr;
    return genetics ? genetics->Gems() : nullptr;
}

// A row outside the recipe, or one that lacks the wanted ingredient, gives null, so callers need
// only one test.
const JSONNode* Ingredient(const JSONNode* inRows, int32_t inRow, bool inFirst)
{
    if (inRow < 0 || !inRows || !inRows->is_array() || static_cast<size_t>(inRow) >= inRows->size())
        return nullptr;
    const JSONNode* row = At(inRows, static_cast<size_t>(inRow));
    return Has(row, inFirst ? "first" : "second") ? Child(row, inFirst ? "first" : "second") : nullptr;
}
}  // namespace

void HeaderPreyHintClass::Initialise()
{
    ShowGameName();
    if (_preyIcon)
        _preyIcon->enabled(true);
}

void HeaderPreyHintClass::ShowIconAndLabel(bool inShown)
{
    if (_preyIcon)
        _preyIcon->gameObject()->SetActive(inShown);
    if (_preyLabel)
        _preyLabel->gameObject()->SetActive(inShown);
}

void HeaderPreyHintClass::ShowGameName()
{
    _preyHintVisible = false;
    // Forgetting the prey makes the next choice start from the first open ingredient.
    _lastHintedPreyId = -1;
    ShowIconAndLabel(false);
    if (_gameNameLabel)
        _gameNameLabel->gameObject()->SetActive(true);
}

void HeaderPreyHintClass::TellGemButton(bool inGemsNeedToBeCrafted)
{
    if (GemCraftingButtonControllerClass* button =
            PondClass::Obj ? PondClass::Obj->GemCraftingButtonController() : nullptr)
        button->GemsNeedToBeCrafted(inGemsNeedToBeCrafted);
}

void HeaderPreyHintClass::ChoosePreyHint()
{
    StopPreyHintTimer();
    GemProgressDataClass* gems = KoiGems();
    if (!gems)
    {
        ShowGameName();
        return;
    }
    const JSONNode* rows = gems->LevelRecipe();
    const size_t rowCount = rows && rows->is_array() ? rows->size() : 0;
    // Without rows there is nothing to hunt, so only the portal decides whether gems are still to
    // be crafted.
    if (rowCount == 0)
    {
        ShowGameName();
        if (!gems->PortalCrafted())
        {
            PondClass::Obj->GemsNeedToBeCrafted(*gems);
            TellGemButton(true);
        }
        else
            TellGemButton(false);
        return;
    }

    bool found = false;
    PreyHintResultClass chosen;
    const int32_t rowsInProgress = gems->length();
    // Bounded by the recipe and by the progress rows, so neither is read past its end when their
    // lengths differ.
    for (int32_t r = 0; r < static_cast<int32_t>(rowCount) && r < rowsInProgress; ++r)
    {
        if (gems->IsRowCompleted(r))
            continue;
        bool matched = false;
        for (const bool first : {true, false})
        {
            const JSONNode* item = Ingredient(rows, r, first);
            if (!item || TextAt(item, "type") != "prey")
                continue;
            const int32_t collected = gems->ItemCollectedForRow(r, first);
            // A row may be open only because of its other ingredient, so each ingredient's own
            // count is tested as well.
            if (collected >= IntAt(item, "count"))
                continue;
            const int32_t preyId = gems->ItemIDForRow(r, first);
            // The first open ingredient is the fallback, and a later one replaces it only if it is
            // the prey hinted last. With prey 4, 7 and 9 open and 7 hinted last, 4 is taken, then
            // 7 replaces it and ends the scan; with no last hint, 4 stays.
            if (!found || preyId == _lastHintedPreyId)
            {
                chosen = {preyId, collected, r, first};
                matched = found && preyId == _lastHintedPreyId;
                found = true;
                if (matched)
                    break;
            }
        }
        if (matched)
            break;
    }

    if (found)
    {
        UpdatePreyHint(chosen.preyId, chosen.accumulated, chosen.rowIndex, chosen.first, true);
        TellGemButton(false);
        return;
    }
    // Rows exist but none of them wants prey: the same portal question as for an empty recipe.
    ShowGameName();
    if (gems->PortalCrafted())
        TellGemButton(false);
    else
    {
        PondClass::Obj->GemsNeedToBeCrafted(*gems);
        TellGemButton(true);
    }
}

void HeaderPreyHintClass::DelayedChoosePreyHint(float inDelaySeconds)
{
    if (!isActiveAndEnabled())
        return;
    // Replaces a pending choice, so repeated calls restart the delay instead of piling up timers.
    StopPreyHintTimer();
    _changePreyHintTimer = StartRoutine(DelayedChoice(inDelaySeconds));
}

engine::Routine HeaderPreyHintClass::DelayedChoice(float inDelaySeconds)
{
    co_await engine::WaitForSeconds(inDelaySeconds);
    // Cleared first, so that the StopPreyHintTimer call inside ChoosePreyHint does not stop the
    // very routine it is running in.
    _changePreyHintTimer = {};
    ChoosePreyHint();
}

void HeaderPreyHintClass::StopPreyHintTimer()
{
    if (_changePreyHintTimer.isRunning())
        StopRoutine(_changePreyHintTimer);
    _changePreyHintTimer = {};
}

void HeaderPreyHintClass::UpdatePreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inRowIndex, bool inFirst,
                                         bool inVisible)
{
    GemProgressDataClass* gems = KoiGems();
    if (!gems || gems->PortalCrafted() || !inVisible)
    {
        ShowGameName();
        return;
    }
    // The row is looked up again because the caller passes only its position; if nothing is found
    // there, the error is reported and a new choice follows after the delay.
    const JSONNode* item = Ingredient(gems->LevelRecipe(), inRowIndex, inFirst);
    if (!item)
    {
        GameClass::HandleError(
            "HeaderPreyHintClass.UpdatePreyHint: no recipe ingredient at row " + std::to_string(inRowIndex), true);
        DelayedChoosePreyHint(CHANGE_PREY_HINT_TIME_SECONDS);
        return;
    }
    const int32_t needed = IntAt(item, "count");
    const int32_t remaining = gems->CountPreysRemaining(inPreyId);
    // Counts outside 0 to needed are not shown. With 5 needed, 3 shows "3/5" and 5 shows "5/5",
    // while 6 leaves the display as it was and chooses again a second later.
    if (inAccumulated < 0 || inAccumulated > needed)
        DelayedChoosePreyHint(CHANGE_PREY_HINT_TIME_SECONDS);
    else
        ShowPreyHint(inPreyId, inAccumulated, needed, remaining <= 0);
}

std::shared_ptr<engine::Sprite> HeaderPreyHintClass::PreyIconSprite(int32_t inPreyId)
{
    for (const auto& [id, sprite] : _preyIconSprites)
        if (id == inPreyId)
            return sprite;
    auto sprite = AssetBundles::AssetBundleManager::LoadSprite(
        "qxassets", "header-prey-" + PreyManagerClass::PreyNameFromPreyID(inPreyId), true);
    // A miss is not kept: the archive may still be on its way.
    if (sprite)
        _preyIconSprites.emplace_back(inPreyId, sprite);
    return sprite;
}

void HeaderPreyHintClass::ShowPreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inNeeded, bool inPreyCompleted)
{
    _preyHintVisible = true;
    _lastHintedPreyId = inPreyId;
    ShowIconAndLabel(true);
    if (_gameNameLabel)
        _gameNameLabel->gameObject()->SetActive(false);
    if (_preyIcon)
    {
        std::shared_ptr<engine::Sprite> sprite = PreyIconSprite(inPreyId);
        // A missing picture hides the label along with the icon; the load is tried again at the
        // next ShowPreyHint.
        if (!sprite)
            ShowIconAndLabel(false);
        else if (_preyIcon->sprite != sprite)
            _preyIcon->sprite = sprite;
    }
    if (_preyLabel)
    {
        const std::string text = std::to_string(inAccumulated) + "/" + std::to_string(inNeeded);
        if (_preyLabel->text() != text)
            _preyLabel->text(text);
    }
    // A completed prey stays on view for the delay before the next choice. An unfinished one
    // cancels any pending choice, so its hint is not replaced by an old timer.
    if (inAccumulated >= inNeeded || inPreyCompleted)
        DelayedChoosePreyHint(CHANGE_PREY_HINT_TIME_SECONDS);
    else
        StopPreyHintTimer();
}
