/*
 * Draws a gem recipe as rows of ingredients and a result, and lets the player craft them. Show
 * takes the gem progress from the pond's koi and builds the rows; a press goes through
 * CraftButtonTriggeredHandler to ProcessCraftButtonPress, which changes the progress first and
 * then updates labels and starts the flight of the made gem to the row that needs it. Crafting the
 * portal starts the hide, and the pond hears of it after the fade-out. Row pictures live until
 * then, flying copies until they land or StartHide runs.
 */
#include "popups/PopupLevelUnlockClass.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"
#include "pond/PartnerFishClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "pond/TreasureManagerClass.h"
#include "screens/ScreenPondClass.h"
#include "screens/ScreenPondHeaderClass.h"
#include "services/AdsManager.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GemDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <memory>

using lib::locale::Loc;
using lib::utils::Common;
using namespace RecordText;

namespace
{
constexpr const char* kActivate = "Activate";
constexpr const char* kCraft = "Craft";

// The search begins at the children, so an image on the object itself is passed over. For a gem
// this finds the symbol and not the colour picture on the root.
engine::Image* FirstChildImage(engine::SceneObject* inObject)
{
    engine::Transform* t = inObject ? inObject->transform() : nullptr;
    for (int i = 0; t && i < t->childCount(); ++i)
        if (auto* image = t->GetChild(i)->gameObject()->GetComponentInChildren<engine::Image>(true))
            return image;
    return nullptr;
}

// Expects "#RRGGBB" and reads two hex digits at positions 1, 3 and 5: in "#973434" the red part is
// 0x97 = 151, so 151 / 255 = about 0.59. std::stoi throws on anything that is not hex, so pass
// well-formed text only.
engine::Color Parse(const char* inHex)
{
    auto channel = [inHex](int inAt)
    { return static_cast<float>(std::stoi(std::string(inHex + inAt, 2), nullptr, 16)) / 255.0f; };
    return {channel(1), channel(3), channel(5), 1.0f};
}
}  // namespace

GemPulseHolder::~GemPulseHolder() = default;

// Colour indices count from 1 and the sounds from 0, so index 3 plays CraftingSounds[2]. An index
// below 1 or past the end falls back to the first sound.
const std::string& PopupLevelUnlockClass::CraftingSoundFor(int32_t inGemID)
{
    const int32_t c = GemDataClass::GemColourIndexFromID(inGemID);
    const size_t count = GameClass::CraftingSounds.size();
    return GameClass::CraftingSounds[c >= 1 && static_cast<size_t>(c) <= count ? static_cast<size_t>(c - 1) : 0];
}

// Red while the collected count is short of the needed one, dark blue once it is reached.
engine::Color PopupLevelUnlockClass::GetRowLabelColour(bool inLessThan)
{
    return Parse(inLessThan ? "#973434" : "#013467");
}

// The returned reference is to a shared view that the next call refills, so copy it if it has to
// outlast that.
const std::vector<engine::SceneObject*>& PopupLevelUnlockClass::GemClones() const
{
    _cloneView.clear();
    for (const Flight& flight : _gemCloneList)
        _cloneView.push_back(flight.clone);
    return _cloneView;
}

void PopupLevelUnlockClass::Initialise()
{
    if (_title)
        _title->text(Loc::T("Catch prey, craft them into gems,\nactivate the symbol and expand the pond",
                            "IDS_UNLOCK_NEXT_LEVEL_TITLE"));
    PopupBaseClass::Initialise();
    _gemCloneList.clear();
    for (CraftPanelClass* row : _unlockEquationRowList)
        if (row && row->CraftButton)
        {
            PulsingButtonClass* button = row->CraftButton;
            button->Initialise();
            // Clearing first keeps a single listener per button if Initialise runs again; two
            // would craft twice for one press.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, button]() { CraftButtonTriggeredHandler(button); });
        }
}

// The progress is fetched anew on each showing, as the pond's koi may be another one by now.
// Without a koi it is null, RecipeRows gives 0 and no row is drawn.
void PopupLevelUnlockClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    GeneticsClass* genetics = koi ? koi->Genetics() : nullptr;
    _gemProgressData = genetics ? genetics->Gems() : nullptr;
    // Remembers whether the portal was already crafted at opening, so ProcessCraftButtonPress can
    // tell when it is crafted during this showing.
    _portalCrafted = _gemProgressData && _gemProgressData->PortalCrafted();
    _levelToShow = genetics ? genetics->PortalLevel() : 0;
    // This must come before UpdateEquationRows, which hides the buttons of completed rows; the
    // other way round they would reappear.
    SetButtonsActive(true);
    SetButtonsInteractable(true);
    UpdateEquationRows();
}

// The small addition means that even a delay of 0 reaches the base as a positive one.
engine::Routine PopupLevelUnlockClass::Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                            Transitions inTransition, PopupFadeCompleteEventHandler inOnComplete)
{
    return PopupBaseClass::Fade(inTargetAlpha, inDelay + 0.0001f, inTransitionDuration, inTransition,
                                std::move(inOnComplete));
}

// The banner handler captures this and must not outlast the popup.
PopupLevelUnlockClass::~PopupLevelUnlockClass()
{
    ForgetAdLoadedHandler();
}

// A paying player's banner is destroyed, an available one is shown at once, and otherwise the
// popup waits for a load. A new load is requested only if the last one failed.
void PopupLevelUnlockClass::OnFadeInComplete()
{
    if (AdsManager* ads = AdsManager::Obj())
    {
        if (GameClass::Obj && GameClass::Obj->FlagPayingPlayer())
            ads->BannerDestroy();
        else if (ads->IsBannerAvailable())
            ShowBannerAd();
        else
        {
            if (ads->BannerFailedToLoad())
                ads->BannerLoadAd();
            // Shown as soon as one has loaded; listened to once however often the popup fades in.
            ForgetAdLoadedHandler();
            _bannerListenedTo = ads;
            _adLoadedToken = ads->OnBannerLoaded.Add([this](AdsManager*) { AdLoadedHandler(); });
        }
    }
    PopupBaseClass::OnFadeInComplete();
}

// The remembered address is compared with the present facade before it is used. Called with
// nothing subscribed, it leaves everything as it is.
void PopupLevelUnlockClass::ForgetAdLoadedHandler()
{
    // A facade gone since (the end of a run) took its handlers with it.
    if (_bannerListenedTo && _bannerListenedTo == AdsManager::Obj())
        _bannerListenedTo->OnBannerLoaded.Remove(_adLoadedToken);
    _bannerListenedTo = nullptr;
}

void PopupLevelUnlockClass::ShowBannerAd()
{
    if (AdsManager* ads = AdsManager::Obj())
        ads->BannerShow();
}

void PopupLevelUnlockClass::HideBannerAd()
{
    if (AdsManager* ads = AdsManager::Obj(); ads && ads->IsBannerAvailable())
        ads->BannerHide();
}

// Runs on every hide and shows an advert only if each condition holds: not a paying player, not a
// beginner, a points threshold in the item data, enough points, and the interval elapsed.
void PopupLevelUnlockClass::TryShowInterstitial()
{
    AdsManager* ads = AdsManager::Obj();
    GameClass* game = GameClass::Obj;
    GameDataClass* data = game ? game->GameData() : nullptr;
    if (!ads || !data || game->FlagPayingPlayer())
        return;
    const GameDataClass::FishList_t* fish = data->FishList();
    const std::shared_ptr<GeneticsClass>& current = data->CurrentPondFish();
    // A beginner has at most one fish, or no list, and is playing the fish with Fid 1. A second
    // fish in the list is enough to end that.
    const bool firstTimePlayer = (!fish || fish->size() <= 1) && current && current->Fid() == 1;
    const JSONNode* needed = RecordText::Child(game->ItemData(), "DragonPointsNeededToSeeInterstitials");
    if (firstTimePlayer || !needed)
        return;
    // The order matters: ShowOrRequestInterstitial acts, so it is called only after the plain
    // tests pass, and the interval index moves on only when it returns true.
    if (data->DragonPoints() >= RecordText::AsInt(needed) && game->TimeToShowInterstitial() &&
        ads->ShowOrRequestInterstitial())
        game->TryIncrementInterstitialIntervalIndex();
}

void PopupLevelUnlockClass::StartHide(float inFadeTime)
{
    // Each flight stops with its copy, so none lands on a destroyed picture.
    for (Flight& flight : _gemCloneList)
    {
        if (flight.routine.isRunning())
            StopRoutine(flight.routine);
        if (flight.clone)
            engine::Destroy(flight.clone);
    }
    _gemCloneList.clear();
    // Buttons go dead at once, so nothing more can be crafted by a press during the fade.
    SetButtonsInteractable(false);
    // The wait for a banner ends before the banner is hidden, so one that loads late is not shown
    // over the next screen.
    ForgetAdLoadedHandler();
    TryShowInterstitial();
    HideBannerAd();
    PopupBaseClass::StartHide(inFadeTime);
}

// Row pictures stay until the fade is over, so the rows do not empty in view. UpdateEquationRows
// only appends to SlotImages, so without this clearing the next showing would stack new pictures
// on old ones.
void PopupLevelUnlockClass::OnFadeOutComplete()
{
    for (CraftPanelClass* row : _unlockEquationRowList)
    {
        if (!row)
            continue;
        for (auto it = row->SlotImages.rbegin(); it != row->SlotImages.rend(); ++it)
            if (*it)
                engine::Destroy(*it);
        row->SlotImages.clear();
        // These three refer to pictures just destroyed above, so they are let go with them.
        row->Data01.reset();
        row->Data02.reset();
        row->Data03.reset();
        row->gameObject()->SetActive(false);
    }
    // Told only now, when the popup no longer covers the pond.
    if (_portalCrafted && PondClass::Obj)
        PondClass::Obj->GemPortalCreated();
    if (ScreenPondClass::Obj)
        if (ScreenPondHeaderClass* header = ScreenPondClass::Obj->header())
            header->DelayedChoosePreyHint(1.0f);
    PopupBaseClass::OnFadeOutComplete();
}

void PopupLevelUnlockClass::SetButtonsActive(bool inIsActive)
{
    for (CraftPanelClass* row : _unlockEquationRowList)
        if (row && row->CraftButton)
            row->CraftButton->gameObject()->SetActive(inIsActive);
}

void PopupLevelUnlockClass::SetButtonsInteractable(bool inIsInteractable)
{
    for (CraftPanelClass* row : _unlockEquationRowList)
        if (row && row->CraftButton)
            row->CraftButton->interactable(inIsInteractable);
}

// Any index outside the layout gives null, including the -1 that stands for no target row.
CraftPanelClass* PopupLevelUnlockClass::Row(int32_t inRow) const
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= _unlockEquationRowList.size())
        return nullptr;
    return _unlockEquationRowList[static_cast<size_t>(inRow)];
}

// The smaller of recipe and layout: 5 recipe rows in a layout of 4 give 4 and a report. Without
// progress data it is 0, so the loops and range checks built on it also serve as the null test.
int32_t PopupLevelUnlockClass::RecipeRows() const
{
    if (!_gemProgressData)
        return 0;
    const int32_t rows = _gemProgressData->length();
    if (rows > static_cast<int32_t>(_unlockEquationRowList.size()))
        GameClass::HandleError("PopupLevelUnlockClass: the recipe has more rows than the layout", true);
    return std::min(rows, static_cast<int32_t>(_unlockEquationRowList.size()));
}

// Gives collected over needed, such as "2/5". Like SetCount, it reads the progress without a test,
// so the caller must know it is set.
std::string PopupLevelUnlockClass::CountLabel(int32_t inRow, bool inFirst) const
{
    return std::to_string(_gemProgressData->ItemCollectedForRow(inRow, inFirst)) + "/" +
           std::to_string(_gemProgressData->ItemCountForRow(inRow, inFirst));
}

void PopupLevelUnlockClass::SetCount(engine::Text* inLabel, int32_t inRow, bool inFirst)
{
    if (!inLabel)
        return;
    inLabel->text(CountLabel(inRow, inFirst));
    inLabel->color = GetRowLabelColour(_gemProgressData->ItemCollectedForRow(inRow, inFirst) <
                                       _gemProgressData->ItemCountForRow(inRow, inFirst));
}

// A row with two ingredients uses Slot01 and Slot02. With one, the first ingredient moves to
// Slot02 and its counts to Count02, while Slot01 and the plus sign are hidden; UpdateRowLabels and
// AnimateCraftGemPart1 depend on the same arrangement.
void PopupLevelUnlockClass::UpdateEquationRows()
{
    const int32_t rows = RecipeRows();
    for (int32_t r = 0; r < rows; ++r)
    {
        CraftPanelClass* row = Row(r);
        if (!row)
            continue;
        row->gameObject()->SetActive(true);
        row->Index = r;
        // On for each row except the last: with 3 rows, for rows 0 and 1.
        if (row->Glowline)
            row->Glowline->enabled(r != rows - 1);

        const bool two = _gemProgressData->RowHasSecond(r);
        engine::SceneObject* first =
            GetTemplateBase(_gemProgressData->ItemTypeForRow(r, true), _gemProgressData->ItemIDForRow(r, true),
                            two ? row->Slot01 : row->Slot02);
        if (first)
            row->SlotImages.push_back(first);
        if (row->ImagePlus)
            row->ImagePlus->SetActive(two);
        if (row->Slot01)
            row->Slot01->SetActive(two);
        if (two)
        {
            row->Data01 = first;
            SetCount(row->Count01, r, true);
            engine::SceneObject* second = GetTemplateBase(_gemProgressData->ItemTypeForRow(r, false),
                                                          _gemProgressData->ItemIDForRow(r, false), row->Slot02);
            if (second)
                row->SlotImages.push_back(second);
            row->Data02 = second;
            SetCount(row->Count02, r, false);
        }
        else
        {
            row->Data01.reset();
            row->Data02 = first;
            SetCount(row->Count02, r, true);
        }

        const GemLevelRowResultDataClass* result = _gemProgressData->ResultDataForRow(r);
        // A row without result data is drawn as a gem with id 0.
        const GemItemType resultType = result ? result->type : GemItemType::gem;
        engine::SceneObject* made = GetTemplateBase(resultType, result ? result->id : 0, row->Slot03);
        if (made)
            row->SlotImages.push_back(made);
        row->Data03 = made;

        if (PulsingButtonClass* button = row->CraftButton)
        {
            const bool portal = resultType == GemItemType::portal;
            // The object's name is more than a label: CraftButtonTriggeredHandler compares it with
            // kActivate to recognise the portal row before it warns about the koi mate.
            button->gameObject()->name(portal ? kActivate : kCraft);
            if (auto* label = button->GetComponentInChildren<engine::Text>(true))
                label->text(portal ? Loc::T("Activate", "IDS_UNLOCK_LEVEL_ACTIVATE_BUTTON")
                                   : Loc::T("Craft", "IDS_UNLOCK_LEVEL_CRAFT_BUTTON"));
            button->SetPulsing(_gemProgressData->CanCraftRow(r) && !_portalCrafted);
        }
        // Comes last because it may hide the button switched on earlier and looks at Data01, which
        // is set above.
        CheckRowCompleted(r);
    }
}

// Makes a picture and centres it in inParent. The caller has to record the result, in SlotImages
// or _gemCloneList, because those lists are what gets it destroyed. Null means there was no
// factory or it made nothing.
engine::SceneObject* PopupLevelUnlockClass::GetTemplateBase(GemItemType inType, int32_t inID,
                                                            engine::SceneObject* inParent)
{
    TemplateInstantiator* factory = TemplateInstantiator::Obj;
    if (!factory)
        return nullptr;
    engine::SceneObject* made = nullptr;
    if (inType == GemItemType::portal)
    {
        made = factory->MakeUnlockPortalUI();
        if (made)
            if (auto* image = made->GetComponent<engine::Image>())
                image->sprite = AssetBundles::AssetBundleManager::LoadSprite(
                    "qxpond", "Symbol" + std::to_string(_levelToShow) + "on", true);
    }
    else if (inType == GemItemType::gem)
    {
        int32_t id = inID;
        // A gem id without a colour gets one worked out from the recipe's prey. The OR adds to the
        // id and keeps the bits it already has.
        if (GemDataClass::GemHasNoColour(id) && _gemProgressData)
            id |= _gemProgressData->AssignGemIDFromPreyEquation(id);
        made = factory->MakeUnlockGemUI();
        if (made)
        {
            const std::string colour = GemDataClass::GemColourTextureNameFromID(id);
            if (colour.empty())
                GameClass::HandleError("invalid gemBaseName " + colour, true);
            if (auto* image = made->GetComponent<engine::Image>())
                image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxpond", colour, true);
            if (engine::Image* symbolImage = FirstChildImage(made))
            {
                const std::string symbol = GemDataClass::GemSymbolTextureNameFromID(id);
                // A gem without a symbol has its child image switched off, so the template's own
                // picture does not show.
                if (symbol.empty())
                    symbolImage->enabled(false);
                else
                    symbolImage->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxpond", symbol, true);
            }
        }
    }
    else
    {
        // Any type other than portal and gem ends up here and is drawn as prey.
        made = factory->MakeUnlockPreyUI();
        if (made)
            if (auto* image = made->GetComponent<engine::Image>())
                image->sprite = AssetBundles::AssetBundleManager::LoadSprite(
                    "qxassets", "taskEat" + PreyManagerClass::PreyNameFromPreyID(inID), true);
    }
    if (made && inParent)
    {
        made->transform()->SetParent(inParent->transform(), false);
        made->transform()->localPosition({0.0f, 0.0f, 0.0f});
    }
    return made;
}

// A crafted portal completes every row, even one that was not crafted itself. Completed rows trade
// the button and counts for the tick.
void PopupLevelUnlockClass::CheckRowCompleted(int32_t inRow)
{
    CraftPanelClass* row = Row(inRow);
    if (!row || !_gemProgressData)
        return;
    const bool complete = _gemProgressData->PortalCrafted() || _gemProgressData->IsRowCompleted(inRow);
    if (row->CraftButton)
        row->CraftButton->gameObject()->SetActive(!complete);
    if (row->ImageTick)
        row->ImageTick->SetActive(complete);
    // Data01 is set only for rows with two ingredients, so the unused first count of a shorter row
    // is left alone.
    if (row->Count01 && row->Data01.get())
        row->Count01->enabled(!complete);
    if (row->Count02)
        row->Count02->enabled(!complete);
}

void PopupLevelUnlockClass::CheckAllRowsForCompletion()
{
    const int32_t rows = RecipeRows();
    for (int32_t r = 0; r < rows; ++r)
        CheckRowCompleted(r);
}

// True only at the final portal level with a partner in the pond whose mating has not been
// triggered. The warning before the press and the removal after it both ask here, so they follow
// the same rule.
bool PopupLevelUnlockClass::FinalPortalTakesPartner() const
{
    if (!_gemProgressData || _gemProgressData->PortalLevel() != FINAL_PORTAL_LEVEL || !PondClass::Obj)
        return false;
    const PartnerFishClass* partner = PondClass::Obj->FishPartner();
    return partner && !partner->MatingTriggered();
}

void PopupLevelUnlockClass::CraftButtonTriggeredHandler(engine::Button* inButton)
{
    if (!inButton || !_gemProgressData)
        return;
    // The row number is read from the panel on the button's direct parent, so the button must stay
    // an immediate child of its CraftPanelClass object. A missing panel gives -1, which the range
    // check rejects.
    engine::Transform* parent = inButton->transform()->parent();
    const CraftPanelClass* panel = parent ? parent->gameObject()->GetComponent<CraftPanelClass>() : nullptr;
    const int32_t row = panel ? panel->Index : -1;
    // The row comes from the layout: one outside the recipe is never read.
    if (row < 0 || row >= RecipeRows())
        return;
    if (!_gemProgressData->CanCraftRow(row))
    {
        const JSONNode* rowJson = At(_gemProgressData->LevelRecipe(), static_cast<size_t>(row));
        if (!rowJson)
            GameClass::HandleError("PopupLevelUnlockClass: no recipe row " + std::to_string(row), true);
        // A row the gems data lacks reads as a gem row.
        const bool gemResult = !rowJson || TextAt(Child(rowJson, "result"), "type") == "gem";
        // One prey ingredient is enough for the prey message: a row of prey and gem asks for more
        // prey, a row of two gems for more gems.
        const bool needsPrey =
            TextAt(Child(rowJson, "first"), "type") == "prey" || TextAt(Child(rowJson, "second"), "type") == "prey";
        AlertManager::ShowAlertOk(needsPrey ? Loc::T("You need to catch more prey", "IDS_UNLOCK_LEVEL_PREYS")
                                            : Loc::T("You need to craft more gems", "IDS_UNLOCK_LEVEL_GEMS"),
                                  gemResult
                                      ? Loc::T("Cannot craft gem", "IDS_UNLOCK_LEVEL_CANNOT_CRAFT_TITLE")
                                      : Loc::T("Cannot activate symbol", "IDS_UNLOCK_LEVEL_CANNOT_ACTIVATE_TITLE"),
                                  AlertClass::Type::ALERT_STOP, nullptr, nullptr, true);
        return;
    }
    if (inButton->gameObject()->name() == kActivate && FinalPortalTakesPartner())
    {
        // The row is captured by value because the answer comes after this call has returned. Yes
        // goes on to craft, and No closes the popup.
        AlertManager::ShowAlertYesNo(
            Loc::T("You are about to Activate the final portal. This will remove any koi mate that might be in the "
                   "pond. Do you wish to continue?",
                   "IDS_LAST_PORTAL_MATE_WARNING"),
            std::nullopt, AlertClass::Type::ALERT_WARNING, [this, row]() { ProcessCraftButtonPress(row); },
            [this]() { StartHide(BACKGROUND_FADE_OUT_TIME); }, nullptr, true);
        return;
    }
    ProcessCraftButtonPress(row);
}

// Expects a row that has passed CanCraftRow; the caller checks it before both ways in.
void PopupLevelUnlockClass::ProcessCraftButtonPress(int32_t inRowIndex)
{
    if (!_gemProgressData)
        return;
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    // The session records the row counted from 0, so the third row is written as "CRAFT|2".
    if (data && data->CurrentSession())
        data->CurrentSession()->AddAction("CRAFT|" + std::to_string(inRowIndex));
    // The progress changes before anything else here looks at it: the portal test, the labels and
    // the flight target all read the state after crafting.
    _gemProgressData->CraftGem(inRowIndex);
    if (!_gemProgressData->PortalCrafted())
    {
        const GemLevelRowResultDataClass* result = _gemProgressData->ResultDataForRow(inRowIndex);
        AudioClass::Play(CraftingSoundFor(result ? result->id : 0));
    }
    else if (!_portalCrafted)
    {
        AudioClass::Play("Ondu_SFX_Activate");
        if (TreasureManagerClass::Obj)
            TreasureManagerClass::Obj->GemPortalCraftedHandler();
        _portalCrafted = true;
        if (FinalPortalTakesPartner())
            PondClass::Obj->RemovePartnerFish();
        StartHide(BACKGROUND_FADE_OUT_TIME);
    }
    AnimateCraftGemPart1(inRowIndex);
    CheckAllRowsForCompletion();
}

// The crafted row's labels change at once, while those of the receiving row wait until the gem
// lands.
void PopupLevelUnlockClass::AnimateCraftGemPart1(int32_t inRowIndex)
{
    UpdateRowLabels(inRowIndex);
    // Both stay at -1 unless the call finds a place for the gem, and then there is no flight.
    int32_t item = -1;
    int32_t targetRow = -1;
    _gemProgressData->FindCraftedGemTargetPoint(inRowIndex, item, targetRow);
    CraftPanelClass* row = Row(inRowIndex);
    CraftPanelClass* target = Row(targetRow);
    if (item < 0 || targetRow < 0 || !row || !target || targetRow >= RecipeRows())
        return;
    // A hidden popup starts no flight.
    if (!gameObject()->activeInHierarchy())
        return;
    // Mirrors the slots chosen in UpdateEquationRows: item 0 sits in Slot01 only if the row has
    // two ingredients, and otherwise the target is Slot02.
    engine::SceneObject* holder =
        item == 0 && _gemProgressData->RowHasSecond(targetRow) ? target->Slot01 : target->Slot02;
    if (!holder || !row->Data03.get() || !row->Slot03)
        return;
    const engine::Vector3 to = holder->transform()->position();

    const GemLevelRowResultDataClass* result = _gemProgressData->ResultDataForRow(inRowIndex);
    // The flight uses a copy, so the result picture stays in its own row. It is made in the result
    // slot and starts from the place of the picture there.
    engine::SceneObject* copy =
        GetTemplateBase(result ? result->type : GemItemType::gem, result ? result->id : 0, row->Slot03);
    if (!copy)
        return;
    copy->name("CraftedGemCopy");
    copy->transform()->position(row->Data03.get()->transform()->position());
    const engine::Color tint{1.0f, 1.0f, 1.0f, 0.8f};
    if (auto* image = copy->GetComponent<engine::Image>())
        image->color = tint;
    if (engine::Image* child = FirstChildImage(copy))
        child->color = tint;
    // Set before the copy moves under the popup, so that a layout there does not place it instead
    // of the flight. The move itself keeps its world position.
    GetOrAddComponent<engine::LayoutElement>(copy)->ignoreLayout(true);
    copy->transform()->SetParent(transform(), true);
    // The entry exists before the routine starts, so StartHide and RemoveFlight can find the copy.
    // The routine handle is filled in afterwards.
    _gemCloneList.push_back({copy, {}});
    _gemCloneList.back().routine = StartRoutine(AnimateCraftedGem(copy, to.x, to.y, targetRow));
}

engine::Routine PopupLevelUnlockClass::AnimateCraftedGem(engine::SceneObject* inGem, float inPosX, float inPosY,
                                                         int32_t inTargetRowIndex)
{
    float elapsed = 0.0f;
    // Nothing moves until the next frame, by which time the caller has stored the routine in the
    // list.
    co_await engine::NextFrame{};
    for (;;)
    {
        // A long frame counts for no more than maximumDeltaTime, so a stall does not make the gem
        // jump to its target.
        elapsed += std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
        const engine::Vector3 at = inGem->transform()->position();
        // The start value is the gem's present position in each frame, not the place it set out
        // from. Easing x while y runs linearly bends the path.
        const float x = Common::Transition(elapsed, at.x, inPosX, FLIGHT_SECONDS, Common::Transitions::EASE_IN);
        const float y = Common::Transition(elapsed, at.y, inPosY, FLIGHT_SECONDS, Common::Transitions::LINEAR);
        inGem->transform()->position({x, y, at.z});
        // Tested after the move, so the last step is still taken with the full time elapsed.
        if (elapsed >= FLIGHT_SECONDS)
            break;
        co_await engine::NextFrame{};
    }
    PulseImage(inGem);
    // The labels of the receiving row are refreshed at the landing, so the new count shows when
    // the gem arrives.
    UpdateRowLabels(inTargetRowIndex);
    // Waits as long as the pulse lasts, so the copy is not destroyed in the middle of it.
    co_await engine::WaitForSeconds(PULSE_TIME);
    RemoveFlight(inGem);
}

// The entry leaves the list before the copy is destroyed, so StartHide cannot destroy it a second
// time. A copy no longer in the list is left alone.
void PopupLevelUnlockClass::RemoveFlight(engine::SceneObject* inGem)
{
    auto it = std::find_if(_gemCloneList.begin(), _gemCloneList.end(),
                           [inGem](const Flight& inFlight) { return inFlight.clone == inGem; });
    if (it == _gemCloneList.end())
        return;
    _gemCloneList.erase(it);
    engine::Destroy(inGem);
}

// The scale jumps to 1.25 and eases back to 1 within PULSE_TIME.
void PopupLevelUnlockClass::PulseImage(engine::SceneObject* inImage)
{
    auto* easy = GetOrAddComponent<EasyBehaviour>(inImage);
    easy->scaleXY(1.25f);
    // The tween lives with the picture, which the flight destroys after the pulse.
    auto* holder = GetOrAddComponent<GemPulseHolder>(inImage);
    Tween& tween = Tween::MakeOrReset(holder->tween, easy, PULSE_TIME, Common::Transitions::EASE_OUT_BACK, false);
    tween.scaleTo(1.0f);
    tween.Activate();
}

// Called for the crafted row at once and for the receiving row on landing. A row outside the
// recipe is ignored. It also renews the pulsing, so a button whose ingredients have just become
// complete begins to pulse.
void PopupLevelUnlockClass::UpdateRowLabels(int32_t inRow)
{
    CraftPanelClass* row = Row(inRow);
    if (!row || !_gemProgressData || inRow >= RecipeRows())
        return;
    if (_gemProgressData->RowHasSecond(inRow))
    {
        SetCount(row->Count02, inRow, false);
        SetCount(row->Count01, inRow, true);
    }
    else
        SetCount(row->Count02, inRow, true);
    if (row->CraftButton)
        row->CraftButton->SetPulsing(_gemProgressData->CanCraftRow(inRow) && !_portalCrafted);
}
