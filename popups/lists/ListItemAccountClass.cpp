/*
 * Shows one saved game in a row and restores it once the player has confirmed. Binding a record
 * fills the texts; a tap on the ripple button builds a summary of the same values for an alert,
 * and its yes answer leads to the restore. Each step fetches the record again through AccountData
 * and does nothing when there is none or it is of another type.
 */
#include "popups/lists/ListItemAccountClass.h"

#include "engine/ui/UI.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/RippleButtonClass.h"

using lib::locale::Loc;

const ListItemDataAccountClass* ListItemAccountClass::AccountData() const
{
    return dynamic_cast<const ListItemDataAccountClass*>(Data().get());
}

std::string ListItemAccountClass::LastPlayedText(int32_t inSeconds)
{
    // The duration is used twice, inside the English sentence and as the argument that goes with
    // the text key.
    const std::string duration = lib::utils::Common::DelayToString(inSeconds);
    return Loc::T("Last played " + duration + " ago.", "IDS_LAST_PLAYED", duration);
}

void ListItemAccountClass::Initialise()
{
    ListItemBaseClass::Initialise();
    // Assigned rather than added, so initialising again still leaves a single handler.
    if (_rippleButton)
        _rippleButton->RippleEndEvent = [this]() { ListItemTriggeredHandler(); };
    if (_buttonText)
        _buttonText->text(Loc::T("Restore", "IDS_RESTORE"));
}

void ListItemAccountClass::RunTimeReset()
{
    const ListItemDataAccountClass* data = AccountData();
    if (!data)
        return;
    if (_lastPlayedText)
        _lastPlayedText->text(LastPlayedText(data->LastPlayedFromNowInSeconds));
    if (_pearlCountText)
        _pearlCountText->text(data->PremiumCurrency);
    if (_dragonPointCountText)
        _dragonPointCountText->text(data->DragonPoints);
}

void ListItemAccountClass::ListItemTriggeredHandler()
{
    const ListItemDataAccountClass* data = AccountData();
    if (!data)
        return;
    const std::string message = Loc::T("Dragon Points", "IDS_DRAGON_POINTS") + ": " + data->DragonPoints + "\n" +
                                Loc::T("Pearls", "IDS_PEARLS_LABEL") + ": " + data->PremiumCurrency + "\n" +
                                LastPlayedText(data->LastPlayedFromNowInSeconds);
    AlertManager::ShowAlertYesNo(
        message, Loc::T("Restore this game?", "IDS_CONFIRM_GAME_RESTORE"), AlertClass::Type::ALERT_WARNING,
        [this]() { RestoreDataHandler(); }, nullptr, nullptr, false);
}

void ListItemAccountClass::RestoreDataHandler()
{
    // Checked again here because the row's record may have been cleared while the alert was open.
    const ListItemDataAccountClass* data = AccountData();
    if (data && GameClass::Obj)
        GameClass::Obj->RestoreAccount(data->Uid);
}
