/*
 * Shows one koi and lets the player spend its ability points, boost, rename, share, gift or
 * release it, or take it to the pond. The koi comes from the game data's Context on opening and
 * stays in _context. Added points live only in _adjustedAbilityPoints until
 * SaveAbilityPointChanges writes them to the koi, and Refresh throws the pending ones away, so the
 * ways out of the screen save first. Gift and boost rules sit in functions that take plain values,
 * and the handlers turn their answers into alerts, screens or changes. Changes such as a boost, a
 * new name or a release are also logged as session actions.
 */
#include "screens/ScreenFishDetailsClass.h"

#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"
#include "pond/FishAnimationClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "services/FacebookClass.h"
#include "services/QXNativeShare.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/RecordText.h"

#include <algorithm>

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr float kWarningScale = 1.2f;
constexpr float kPortalFill = 0.125f;

// Help for one stat: the English text, its translation id and the height at which the tooltip box
// stands beside that stat's row.
struct Tooltip
{
    const char* text;
    const char* id;
    float y;
};
constexpr std::array<Tooltip, ScreenFishDetailsClass::STAT_COUNT> kTooltips{{
    {"Higher agility means your koi can make sharper turns, and also lunge at targets from further away.",
     "IDS_FISH_AGILITY_HELP", -440.0f},
    {"Allows you to swim faster and improves your chances of catching the faster targets.", "IDS_FISH_SPEED_HELP",
     -500.0f},
    {"Higher rarity increases the chance that rare colours will be passed on to your offspring.",
     "IDS_FISH_INTELLIGENCE_HELP", -560.0f},
}};

GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

ScreenNavigator* Navigator()
{
    return GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
}

// Agility, speed and rarity, in the order of the stat rows.
Attribute& Stat(GeneticsClass& inKoi, int inIndex)
{
    if (inIndex == 0)
        return inKoi.AgilityAttribute();
    if (inIndex == 1)
        return inKoi.SpeedAttribute();
    // Every index other than 0 and 1 ends up here, so callers have to stay within 0 to STAT_COUNT
    // - 1.
    return inKoi.IntelligenceAttribute();
}
// Borrows the lookup above so that the order of the stats is written down once. The cast does no
// harm because the result is const again.
const Attribute& Stat(const GeneticsClass& inKoi, int inIndex)
{
    return Stat(const_cast<GeneticsClass&>(inKoi), inIndex);
}

int32_t BoostStock(int32_t inType)
{
    const GameDataClass* data = Data();
    if (!data)
        return 0;
    // Any type other than agility reads the speed stock. Without game data the stock is 0, which
    // DecideBoost answers with the shop.
    return inType == GeneticsClass::eAgility ? data->BoostAgility() : data->BoostSpeed();
}

void AddSessionAction(const std::string& inAction)
{
    // Without game data or a running session the action is dropped silently.
    if (GameDataClass* data = Data())
        if (const std::shared_ptr<PondSessionClass> session = data->CurrentSession())
            session->AddAction(inAction);
}

void StopAlert(const std::string& inMessage, std::optional<std::string> inTitle = std::nullopt)
{
    AlertManager::ShowAlertOk(inMessage, std::move(inTitle), AlertClass::Type::ALERT_STOP, nullptr, nullptr, true);
}

// The platform's share sheet for a koi picture; this is the one call to it.
void ShareKoi(const GeneticsClass& inKoi)
{
    if (QXNativeShare::Obj)
        QXNativeShare::Obj->ShareFish(inKoi);
}

void ShowScreen(const char* inName)
{
    ScreenNavigator* navigator = Navigator();
    if (!navigator)
        return;
    // A failed push is reported through HandleError here, so the button handlers that call this
    // need no handling of their own.
    try
    {
        navigator->Push(inName);
    }
    catch (const ScreenNavigatorError& e)
    {
        GameClass::HandleError(std::string("ScreenFishDetailsClass ") + e.what(), true);
    }
}
}  // namespace

ScreenFishDetailsClass::~ScreenFishDetailsClass() = default;

// Points the koi still has to give, counting the pending ones as spent. The level grants one point
// each, but no more than the room between bases and caps. With bases 3, 3, 3, caps 10, 10, 10,
// level 5 and adjusted values 4, 4, 3 this is 9 + 5 - 11 = 3. At level 40 the grant stops at 21.
int32_t ScreenFishDetailsClass::UnspentPoints(const GeneticsClass& inKoi,
                                              const std::array<int32_t, STAT_COUNT>& inAdjusted)
{
    int64_t bases = 0, caps = 0, adjusted = 0;
    for (int i = 0; i < STAT_COUNT; ++i)
    {
        bases += Stat(inKoi, i).Base();
        caps += Stat(inKoi, i).Cap();
        adjusted += inAdjusted[static_cast<size_t>(i)];
    }
    // The sums are 64 bits wide so that large values in a record cannot overflow on the way, and
    // only the result is clamped. It can be negative, which RefreshAbilityPointsUI reports.
    return RecordText::ClampToInt32(bases + std::min<int64_t>(inKoi.Level(), caps - bases) - adjusted);
}

ScreenFishDetailsClass::BoostDecision ScreenFishDetailsClass::DecideBoost(int32_t inStock, uint32_t inRemainingSeconds)
{
    // Stock is looked at first: a player with none is sent to the shop even when the koi could
    // take no more time.
    if (inStock <= 0)
        return BoostDecision::OpenShop;
    // Refuses a boost that would push the time past the maximum. If the maximum were 100 and a
    // boost 30, then 70 seconds left would still be accepted and end at exactly 100, while 71
    // would be refused.
    if (inRemainingSeconds > static_cast<uint32_t>(MAX_BOOST_DURATION - PER_BOOST_DURATION))
        return BoostDecision::Refuse;
    return BoostDecision::Apply;
}

void ScreenFishDetailsClass::SetActive(bool inActive)
{
    if (_fish)
        _fish->gameObject()->SetActive(inActive);
    if (!inActive)
    {
        ScreenPanelBaseClass::SetActive(false);
        CloseTooltip();
        for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
        {
            Tween* tween = _secondsLabelTweenArray[static_cast<size_t>(type)].get();
            // A warning cut off halfway must not leave its label enlarged or red when the screen
            // opens again. The scale goes back to 1 here, and the colour goes back to white below
            // whether or not a tween was running.
            if (tween && !tween->isComplete())
            {
                tween->Deactivate();
                if (EasyBehaviour* easy = tween->Target())
                    easy->scaleXY(1.0f);
            }
            if (engine::Text* label = SecondsLabel(type))
                label->color = kWhite;
        }
        return;
    }
    const GameDataClass* data = Data();
    const auto* koi = data ? std::any_cast<std::shared_ptr<GeneticsClass>>(&data->Context) : nullptr;
    // Set before the base class is activated, because Initialise copies the stat values from
    // _context. It becomes null when Context holds something other than a koi, and the refresh
    // methods then do nothing.
    _context = koi ? *koi : nullptr;
    ScreenPanelBaseClass::SetActive(true);
    // The koi is built first, since Refresh ends in RefreshBoosts, which sets the fin and tail
    // glow on it.
    RefreshFishImage();
    Refresh();
}

void ScreenFishDetailsClass::Initialise()
{
    _headerTitle = Loc::T("Koi Details", "IDS_KOI_DETAILS_HEADER");
    ScreenPanelBaseClass::Initialise();
    // Starts the pending points at the koi's own values, so that nothing counts as added yet.
    if (_context)
        for (int i = 0; i < STAT_COUNT; ++i)
            _adjustedAbilityPoints[static_cast<size_t>(i)] = Stat(*_context, i).Value();
    const auto label = [](engine::Text* inText, const char* inEnglish, const char* inId)
    {
        if (inText)
            inText->text(Loc::T(inEnglish, inId));
    };
    label(PathToAscensionLabel, "Path to ascension", "IDS_FISH_DETAILS_PATH_TO_ASCENSION");
    label(AbilityPointsToAllocateLabel, "Ability points to allocate", "IDS_KOI_STATS_FISH_ABILITIES");
    label(AgilityPointsHeader, "Agility", "IDS_FISH_ABILITY_AGILITY");
    label(SpeedPointsHeader, "Speed", "IDS_FISH_ABILITY_SPEED");
    label(RarityPointsHeader, "Rarity", "IDS_FISH_ABILITY_RARITY");
    label(ReleaseText, "Release", "IDS_RELEASE_FISH");
    label(GiftText, "Gift", "IDS_GIFT_FISH");
    label(ShareText, "Share", "IDS_SHARE_FISH");
    // Players type names, and names travel with gifts: they are drawn as they stand, never as markup.
    if (FishNameLabel)
        FishNameLabel->supportRichText(false);
    if (FishNameSubLabel)
        FishNameSubLabel->supportRichText(false);

    if (AbilityBoostButtons.size() > 0 && AbilityBoostButtons[0])
        AbilityBoostButtons[0]->onClick.AddListener([this]() { BoostAgilityTriggered(); });
    if (AbilityBoostButtons.size() > 1 && AbilityBoostButtons[1])
        AbilityBoostButtons[1]->onClick.AddListener([this]() { BoostSpeedTriggered(); });
    if (PlayButton)
        PlayButton->RippleEndEvent = [this]() { ToPondButtonTriggered(); };
    if (ReleaseButton)
        ReleaseButton->RippleEndEvent = [this]() { ReleaseButtonTriggered(); };
    if (GiftButton)
        GiftButton->RippleEndEvent = [this]() { GiftButtonTriggered(); };
    if (ShareButton)
        ShareButton->RippleEndEvent = [this]() { ShareButtonTriggered(); };

    if (_agilityBoostSecondsLabel)
        _agilitySecondsEasy = GetOrAddComponent<EasyBehaviour>(_agilityBoostSecondsLabel->gameObject());
    if (_speedBoostSecondsLabel)
        _speedSecondsEasy = GetOrAddComponent<EasyBehaviour>(_speedBoostSecondsLabel->gameObject());
    EasyBehaviour* easies[BOOST_TYPE_COUNT] = {_agilitySecondsEasy, _speedSecondsEasy};
    for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
    {
        // A stat without a seconds label gets no tween. SecondsWarning then returns null and a
        // refused boost shows no warning.
        if (!easies[type])
            continue;
        auto& tween = _secondsLabelTweenArray[static_cast<size_t>(type)];
        tween =
            std::make_unique<Tween>(easies[type], SECONDS_WARNING_TWEEN_DURATION, Common::Transitions::LINEAR, true);
    }
    // The label's parent is the whole tooltip box, and it is this box that gets moved and hidden.
    if (TooltipLabel && TooltipLabel->transform()->parent())
        _tooltipLabelGroup = TooltipLabel->transform()->parent()->gameObject();
    if (LevelGauge)
        LevelGauge->UpdateAfter(LEVEL_GAUGE_UPDATE_DELAY);
    for (PulsingButtonClass* button : ProgressAddPoint)
        if (button)
            button->Initialise();
    if (AbilityPointsResetButton)
        AbilityPointsResetButton->Initialise();
}

void ScreenFishDetailsClass::BackButtonTriggeredHandler()
{
    // Saved before leaving, because the next opening resets the pending points to the koi's
    // values.
    SaveAbilityPointChanges();
    ScreenPanelBaseClass::BackButtonTriggeredHandler();
}

engine::Text* ScreenFishDetailsClass::SecondsLabel(int32_t inType) const
{
    return inType == GeneticsClass::eAgility ? _agilityBoostSecondsLabel : _speedBoostSecondsLabel;
}

// Null for a type out of range or one without a tween, so callers must test it. SecondsLabel, by
// contrast, takes every type but agility as speed.
Tween* ScreenFishDetailsClass::SecondsWarning(int32_t inType) const
{
    return inType >= 0 && inType < BOOST_TYPE_COUNT ? _secondsLabelTweenArray[static_cast<size_t>(inType)].get()
                                                    : nullptr;
}

void ScreenFishDetailsClass::PlaceFish()
{
    engine::Camera* camera = engine::Camera::main();
    if (!_fish || !_fishAnchor || !camera)
        return;
    // Brings the layout up to date first, otherwise the rectangles read below could still be the
    // old ones.
    engine::Canvas::ForceUpdateCanvases();
    // Where the area will be once the screen has slid in: the screen fills the canvas then.
    const engine::Rect area = engine::WorldRect(_fishAnchor);
    // Subtracting the screen's own corner leaves the area's offset within the screen, which is the
    // same at every moment of the slide. With the screen at x 800, the area's middle at 1100 and
    // its width 200, the koi's head goes to 300 + 60 = 360.
    const engine::Rect screen = engine::WorldRect(static_cast<const engine::RectTransform*>(transform()));
    // The koi's head is its origin: it sits right of the area's middle so that the koi looks centred.
    const engine::Vector3 world =
        camera->ScreenToWorldPoint({area.center().x - screen.x + area.width * 0.3f, area.center().y - screen.y, 0});
    engine::Transform* holder = _fish->transform()->parent();
    // The koi's parent is moved, not the koi, and it keeps its own z so that the depth does not
    // change.
    if (holder)
        holder->position({world.x, world.y, holder->position().z});
}

void ScreenFishDetailsClass::RefreshFishImage()
{
    if (!_fish || !_context)
        return;
    PlaceFish();
    _fish->Initialise(_context->SkinPatternIndex(), _context->ColourBaseIndex(), _context->ColourSpotIndex(), false,
                      false, true, 0.0f);
    _fish->ScaleByLevel(_context->Level(), KOI_MAX_SIZE);
}

void ScreenFishDetailsClass::Refresh()
{
    if (!_context)
        return;
    if (FishNameLabel)
        FishNameLabel->text(_context->DisplayName());
    // Until the koi has a name of its own, this line invites the player to give one. After that it
    // shows the default name beneath the chosen one.
    if (FishNameSubLabel)
        FishNameSubLabel->text(_context->AltName().empty() ? Loc::T("Tap name to edit", "IDS_CLICK_NAME_TO_EDIT")
                                                           : _context->DisplayDefaultName());
    if (LevelGauge)
        LevelGauge->genetics(_context);
    // The caps go into the bars before ResetAbilityPoints sets their values, because a bar's value
    // is read back for the text beside it.
    for (int i = 0; i < STAT_COUNT && i < static_cast<int>(ProgressBarList.size()); ++i)
        if (StatBarClass* bar = ProgressBarList[static_cast<size_t>(i)])
            bar->Maximum(Stat(*_context, i).Cap());
    // Pending points that were not saved are lost here.
    ResetAbilityPoints();

    const GemProgressDataClass* gems = _context->Gems();
    // The current portal counts only once it is open: level 3 gives 3 when opened and 2 when not.
    // Level 0 with a closed portal would give -1, which is raised to 0, and a koi without gem
    // progress also gets 0.
    int opened = gems ? gems->PortalLevel() - (gems->PortalOpened() ? 0 : 1) : 0;
    opened = std::max(opened, 0);
    for (size_t i = 0; i < PortalSymbols.size(); ++i)
        if (PortalSymbols[i])
            PortalSymbols[i]->isOn(static_cast<int>(i) < opened);
    // Each opened portal adds an eighth of the path: 3 fill 0.375 of it, 8 fill it completely, and
    // anything beyond stays at 1.
    if (PathToAscensionIndicator)
        PathToAscensionIndicator->fillAmount(std::min(1.0f, static_cast<float>(opened) * kPortalFill));
    RefreshBoosts();
}

void ScreenFishDetailsClass::RefreshBoosts()
{
    if (!_context)
        return;
    engine::Text* counts[BOOST_TYPE_COUNT] = {_agilityBoostCountLabel, _speedBoostCountLabel};
    for (int32_t type = 0; type < BOOST_TYPE_COUNT; ++type)
    {
        const uint32_t seconds = _context->GetBoostSeconds(type);
        if (counts[type])
            counts[type]->text(std::to_string(BoostStock(type)));
        // The seconds are unsigned, so they are capped at INT32_MAX before the cast. A larger
        // count would otherwise turn negative.
        if (engine::Text* label = SecondsLabel(type))
            label->text(Common::DelayToTimeCode(static_cast<int>(std::min<uint32_t>(seconds, INT32_MAX))));
        if (_fish)
        {
            // The glow shows which boost is running: fins for agility, tail for speed. It goes out
            // when the seconds read 0.
            if (type == GeneticsClass::eAgility)
                _fish->FinGlow(seconds != 0);
            else
                _fish->TailGlow(seconds != 0);
        }
    }
}

// The player's own reset, with a sound. Refresh calls ResetAbilityPoints directly and so stays
// silent.
void ScreenFishDetailsClass::ResetAbilityPointsTriggered()
{
    AudioClass::Play("Ondu_UI_Revert");
    ResetAbilityPoints();
}

void ScreenFishDetailsClass::ResetAbilityPoints()
{
    if (!_context)
        return;
    // Goes back to the koi's current values, not to the bases: points that were already saved stay
    // spent.
    for (int i = 0; i < STAT_COUNT; ++i)
        _adjustedAbilityPoints[static_cast<size_t>(i)] = Stat(*_context, i).Value();
    RefreshAbilityPointsUI();
    SetResetButtonActive(false);
}

void ScreenFishDetailsClass::SetResetButtonActive(bool inActive)
{
    PulsingButtonClass* button = AbilityPointsResetButton;
    if (!button)
        return;
    button->interactable(inActive);
    button->SetPulsing(inActive);
    // The button's own picture first, then the icon inside it.
    const std::vector<engine::Image*> images = button->GetComponentsInChildren<engine::Image>(true);
    // Only a button with at least two pictures has an icon to fade. It drops to 0.2 opacity while
    // there is nothing to reset.
    if (images.size() > 1)
        images[1]->color = engine::Color{1, 1, 1, inActive ? 1.0f : 0.2f};
}

void ScreenFishDetailsClass::RefreshAbilityPointsUI()
{
    if (!_context)
        return;
    const int32_t unspent = UnspentPoints(*_context, _adjustedAbilityPoints);
    // Below zero, the values exceed what the level and the caps allow. This is reported but does
    // not stop the screen: the number is shown as it is, and the add buttons stay off because they
    // need more than 0.
    if (unspent < 0)
        GameClass::HandleError(
            "ScreenFishDetailClass::Refresh(): _context.UnspentAttributePoints < 0 - should not happen", false);
    if (AbilityPointsLabel)
        AbilityPointsLabel->text(std::to_string(unspent));
    for (int i = 0; i < STAT_COUNT; ++i)
    {
        const auto index = static_cast<size_t>(i);
        StatBarClass* bar = index < ProgressBarList.size() ? ProgressBarList[index] : nullptr;
        if (bar)
            bar->Value(static_cast<float>(_adjustedAbilityPoints[index]));
        // Takes the number from the bar when there is one, so text and bar agree even if the bar
        // has adjusted the value it was given. The cap after the slash comes from the koi.
        if (index < ProgressValueMax.size() && ProgressValueMax[index])
            ProgressValueMax[index]->text(
                "<color=#FFFFFFFF>" +
                std::to_string(bar ? static_cast<int>(bar->Value()) : _adjustedAbilityPoints[index]) + "</color>" +
                " / " + std::to_string(Stat(*_context, i).Cap()));
    }
    // All add buttons depend on the same unspent total. One at its cap therefore stays active, and
    // AddPointButtonTriggered explains the limit when it is tapped.
    for (PulsingButtonClass* button : ProgressAddPoint)
    {
        if (!button)
            continue;
        button->interactable(unspent > 0);
        button->SetPulsing(unspent > 0);
        if (engine::Text* text = button->GetComponentInChildren<engine::Text>(true))
            text->color = unspent > 0 ? kWhite : kBlack;
    }
}

void ScreenFishDetailsClass::AddPointButtonTriggered(int inIndex)
{
    AudioClass::Play("Ondu_UI_Upgrade");
    if (!_context || inIndex < 0 || inIndex >= STAT_COUNT)
        return;
    // The buttons are off while nothing is unspent; a tap that still arrives adds nothing either.
    if (_context->Level() <= _context->AttributePointsSpent() || UnspentPoints(*_context, _adjustedAbilityPoints) <= 0)
        return;
    // A reference into the pending copy: the koi itself does not change until
    // SaveAbilityPointChanges.
    int32_t& adjusted = _adjustedAbilityPoints[static_cast<size_t>(inIndex)];
    // At the cap the tap costs nothing. With a cap of 10, a stat at 9 goes to 10, and the next tap
    // brings only the message.
    if (adjusted >= Stat(*_context, inIndex).Cap())
    {
        AlertManager::ShowAlertOk(Loc::T("You have reached the limit of this attribute for this koi. No more points "
                                         "may be allocated.",
                                         "IDS_KOI_ATTRIBUTE_LIMIT_REACHED"),
                                  std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, true);
        return;
    }
    ++adjusted;
    RefreshAbilityPointsUI();
    // The first pending point switches the reset button on. Later ones leave it alone instead of
    // starting its pulse again.
    if (AbilityPointsResetButton && !AbilityPointsResetButton->interactable())
        SetResetButtonActive(true);
}

void ScreenFishDetailsClass::SaveAbilityPointChanges()
{
    // Before Initialise has run there are no pending points worth writing, so HasInit is required
    // along with a koi.
    if (!_context || !HasInit())
        return;
    for (int i = 0; i < STAT_COUNT; ++i)
    {
        Attribute& stat = Stat(*_context, i);
        // Saving can only raise a stat: one saved at 5 and adjusted to 7 becomes 7, and a lower
        // pending value is ignored. A second save in a row changes nothing, so every way out may
        // call this.
        if (_adjustedAbilityPoints[static_cast<size_t>(i)] > stat.Value())
            stat.Value(_adjustedAbilityPoints[static_cast<size_t>(i)]);
    }
}

void ScreenFishDetailsClass::InfoButtonTriggered(engine::Toggle* inToggle)
{
    if (!inToggle)
        return;
    // Switching a toggle off only forgets which one was open. CloseTooltip is what hides the box.
    if (!inToggle->isOn())
    {
        _infoButtonIndex = -1;
        return;
    }
    const auto found = std::find(AbilityInfoButtons.begin(), AbilityInfoButtons.end(), inToggle);
    if (found == AbilityInfoButtons.end())
        return;
    // The toggle's place in the list picks its tooltip, so AbilityInfoButtons has to follow the
    // order of kTooltips. The index is kept even when it has no tooltip, so that CloseTooltip can
    // still switch that toggle off.
    _infoButtonIndex = static_cast<int>(found - AbilityInfoButtons.begin());
    if (_infoButtonIndex >= STAT_COUNT)
        return;
    const Tooltip& tip = kTooltips[static_cast<size_t>(_infoButtonIndex)];
    if (TooltipLabel)
        TooltipLabel->text(Loc::T(tip.text, tip.id));
    // Only the height changes, to bring the box level with the chosen stat's row. Its x stays as
    // placed.
    if (_tooltipLabelGroup)
        if (auto* rect = dynamic_cast<engine::RectTransform*>(_tooltipLabelGroup->transform()))
            rect->anchoredPosition({rect->anchoredPosition().x, tip.y});
}

void ScreenFishDetailsClass::CloseTooltip()
{
    if (_tooltipLabelGroup)
        _tooltipLabelGroup->SetActive(false);
    // The index is -1 while no tooltip is open, and the list is checked too, as it may hold fewer
    // toggles.
    if (_infoButtonIndex >= 0 && _infoButtonIndex < static_cast<int>(AbilityInfoButtons.size()))
        if (engine::Toggle* toggle = AbilityInfoButtons[static_cast<size_t>(_infoButtonIndex)])
            toggle->isOn(false);
    _infoButtonIndex = -1;
}

void ScreenFishDetailsClass::BoostAgilityTriggered()
{
    BoostTriggered(GeneticsClass::eAgility, BoostStock(GeneticsClass::eAgility));
}

void ScreenFishDetailsClass::BoostSpeedTriggered()
{
    BoostTriggered(GeneticsClass::eSpeed, BoostStock(GeneticsClass::eSpeed));
}

// Carries out what DecideBoost answers. Only Apply goes on past the switch, where the boost is
// logged, given to the koi and taken from the stock.
void ScreenFishDetailsClass::BoostTriggered(int32_t inType, int32_t inStock)
{
    if (!_context)
        return;
    switch (DecideBoost(inStock, _context->GetBoostSeconds(inType)))
    {
    case BoostDecision::OpenShop:
        // Returning from the shop refreshes this screen and would drop the pending points, so they
        // are saved before it opens.
        SaveAbilityPointChanges();
        ShowScreen(inType == GeneticsClass::eAgility ? "ShopAgilityBoost" : "ShopSpeedBoost");
        return;
    case BoostDecision::Refuse:
        ShowBoostRefused(inType);
        return;
    case BoostDecision::Apply:
        break;
    }
    AddSessionAction(std::string(inType == GeneticsClass::eAgility ? "USE_BOOST|AGILITY|" : "USE_BOOST|SPEED|") +
                     std::to_string(_context->Fid()));
    PlayerFishClass* pondKoi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    // The koi that is in the pond gets its boost through the pond's fish, while any other has only
    // its record to extend. Just one of the two happens for each boost.
    if (pondKoi && pondKoi->GeneticsRecord() == _context)
        pondKoi->Boost(inType, static_cast<float>(PER_BOOST_DURATION));
    else
        _context->ModifyBoostSeconds(inType, PER_BOOST_DURATION);
    if (GameDataClass* data = Data())
    {
        // The stock was above 0 when DecideBoost allowed the boost, so taking one off does not go
        // below 0.
        if (inType == GeneticsClass::eAgility)
            data->BoostAgility(data->BoostAgility() - 1);
        else
            data->BoostSpeed(data->BoostSpeed() - 1);
    }
    RefreshBoosts();
}

// Makes the seconds label jump to 1.2 times its size in red, then shrink back to normal, to show
// that no more time fits.
void ScreenFishDetailsClass::ShowBoostRefused(int32_t inType)
{
    Tween* tween = SecondsWarning(inType);
    engine::Text* label = SecondsLabel(inType);
    if (!tween || !label)
        return;
    // Not null at this point: Initialise makes a tween only for a type whose EasyBehaviour it
    // found, and a missing tween has already returned.
    EasyBehaviour* easy = inType == GeneticsClass::eAgility ? _agilitySecondsEasy : _speedSecondsEasy;
    // Stopped and reset first, so that tapping again during a warning starts it from the
    // beginning.
    tween->Deactivate();
    tween->RunTimeReset(easy, SECONDS_WARNING_TWEEN_DURATION, Common::Transitions::LINEAR);
    easy->scaleXY(kWarningScale);
    tween->scaleTo(1.0f);
    // A reset drops the tween's listeners: the way back to white goes on with every warning.
    tween->OnComplete.Add(
        [label = engine::Ref<engine::Text>(label)](Tween*, const TweenEventArgs&)
        {
            // The label may be gone by the time the tween ends, so it is held by a Ref and tested
            // here.
            if (engine::Text* text = label.get())
                text->color = kWhite;
        });
    label->color = kRed;
    tween->Activate();
}

void ScreenFishDetailsClass::ToPondButtonTriggered()
{
    GameDataClass* data = Data();
    if (!data || !_context)
        return;
    // The choice of pond koi is made before any navigation, so it is in place when the pond
    // appears, and it stands even if there is no navigator.
    data->CurrentPondFish(_context);
    SaveAbilityPointChanges();
    ScreenNavigator* navigator = Navigator();
    if (!navigator)
        return;
    // A pond that can be popped back to is returned to, not opened a second time. Otherwise it is
    // pushed, and the stack is cut down to the main menu and the pond.
    if (navigator->CanPopToPond())
    {
        navigator->Pop(false);
        return;
    }
    navigator->Push("Pond");
    navigator->RewriteStack({"MainMenu", "Pond"});
}

void ScreenFishDetailsClass::ReleaseButtonTriggered()
{
    GameDataClass* data = Data();
    const auto* fish = data ? data->FishList() : nullptr;
    // A missing koi list is treated like a list of one: nothing is released.
    if (!fish || fish->size() <= 1)
    {
        StopAlert(Loc::T("You cannot release your last koi!", "IDS_CANNOT_RELEASE_LAST_KOI"));
        return;
    }
    AlertManager::ShowAlertYesNo(
        Loc::T("This koi will be permanently removed. Do you wish to release this koi?", "IDS_CONFIRM_RELEASE_KOI"),
        std::nullopt, AlertClass::Type::ALERT_WARNING, [this]() { ConfirmReleaseFishHandler(); }, nullptr, nullptr,
        true);
}

void ScreenFishDetailsClass::ConfirmReleaseFishHandler()
{
    AudioClass::Play("Ondu_UI_Trash");
    GameDataClass* data = Data();
    if (!data || !_context)
        return;
    // The record stays alive to the end, though the slots let go of it.
    const std::shared_ptr<GeneticsClass> koi = _context;
    AddSessionAction("NUKE_FISH|" + std::to_string(koi->Fid()));
    // The game data must not go on naming a released koi as the one in the pond. Its session is
    // stopped and the koi from GetLastPlayedFish takes its place before the slots are cleared.
    if (data->CurrentPondFish() == koi)
    {
        koi->StopSession();
        data->CurrentPondFish(data->GetLastPlayedFish(koi.get()));
    }
    if (GameClass::Obj)
        GameClass::Obj->CommunicationsTickHandler();
    data->RemoveFishFromSlots(koi.get());
    SaveAbilityPointChanges();
    if (ScreenNavigator* navigator = Navigator())
    {
        // Puts the koi list directly beneath this screen, so the pop lands there whichever way the
        // player came in.
        navigator->RewriteStack({"MainMenu", "FishList", "FishDetails"});
        navigator->Pop(false);
    }
}

// The first rule that fails decides the message, so the player hears about one obstacle at a time.
// The connection comes last: nobody is asked to connect for a koi that could not be given away
// anyway.
ScreenFishDetailsClass::GiftRefusal ScreenFishDetailsClass::CheckGift(size_t inKoiCount, uint32_t inGiftCount,
                                                                      int32_t inMaxGifts, int32_t inLevel,
                                                                      int32_t inMaxLevel, bool inConnected)
{
    if (inKoiCount <= 1)
        return GiftRefusal::LastKoi;
    // Compared as 64-bit numbers because the count is unsigned and the limit signed: a negative
    // limit would otherwise turn into a huge one. With a limit of 1, a koi gifted once is refused
    // as WasAGift. With a limit of 3, a count of 2 passes and a count of 3 is GiftedTooOften.
    if (static_cast<int64_t>(inGiftCount) >= inMaxGifts)
        return inGiftCount < 2 ? GiftRefusal::WasAGift : GiftRefusal::GiftedTooOften;
    if (inLevel > inMaxLevel)
        return GiftRefusal::LevelTooHigh;
    // Gifting needs the friends that only a connected client has read.
    if (!inConnected)
        return GiftRefusal::NotConnected;
    return GiftRefusal::None;
}

void ScreenFishDetailsClass::GiftButtonTriggered()
{
    GameDataClass* data = Data();
    if (!data || !_context)
        return;
    const auto* fish = data->FishList();
    const JSONNode* pondData = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    const int32_t maxLevel = RecordText::IntAt(pondData, "maxLevelFishCanBeGifted");
    // Without a koi list the count is 0, which ends in the same refusal as the last koi.
    switch (CheckGift(fish ? fish->size() : 0, _context->GiftCount(),
                      RecordText::IntAt(pondData, "maxTimesFishCanBeGifted"), _context->Level(), maxLevel,
                      FacebookClass::Obj()->Connected()))
    {
    case GiftRefusal::LastKoi:
        StopAlert(Loc::T("You cannot give away your last koi!", "IDS_CANNOT_GIFT_LAST_KOI"));
        return;
    case GiftRefusal::WasAGift:
        StopAlert(Loc::T("You cannot give away this Koi, it was a gift!", "IDS_CANNOT_REGIFT_KOI"));
        return;
    case GiftRefusal::GiftedTooOften:
        StopAlert(Loc::T("You cannot give away this Koi, it has been given away too many times (and is feeling a "
                         "bit unloved).",
                         "IDS_CANNOT_REGIFT_KOI_MANY_TIMES"));
        return;
    case GiftRefusal::LevelTooHigh:
    {
        const std::string level = std::to_string(maxLevel);
        StopAlert(Loc::T("Only level " + level + " or lower koi can be gifted!", "IDS_GIFTING_MAX_LEVEL_KOI", level),
                  Loc::T("Cannot gift this koi", "IDS_GIFTING_MAX_LEVEL_KOI_TITLE"));
        return;
    }
    case GiftRefusal::NotConnected:
        // A yes only starts connecting. This handler does not go on to the gift afterwards.
        AlertManager::ShowAlertYesNo(
            Loc::T("You need to connect to Facebook to gift koi. Connect now?", "IDS_ADD_FRIENDS_FACEBOOK_CONNECT"),
            std::nullopt, AlertClass::Type::ALERT_INFO, []() { FacebookClass::Obj()->Connect(); }, nullptr, nullptr,
            true);
        return;
    case GiftRefusal::None:
        ProceedToGiftKoi();
        return;
    }
}

void ScreenFishDetailsClass::ProceedToGiftKoi()
{
    // Context carries the koi over to the next screen, the same way this screen received it.
    if (GameDataClass* data = Data())
        data->Context = _context;
    SaveAbilityPointChanges();
    ShowScreen("GiftingKoi");
}

void ScreenFishDetailsClass::ShareButtonTriggered()
{
    if (_context)
        ShareKoi(*_context);
}

// Turns the name line into an edit field: the input's background appears, and the name label shows
// a prompt in another font size. FishNameTextEnterKeyHandler undoes all of it.
void ScreenFishDetailsClass::FishNameLabelTouchTriggeredHandler()
{
    if (FishNameTextInput)
        if (engine::Image* background = FishNameTextInput->GetComponent<engine::Image>())
            background->enabled(true);
    if (FishNameLabel)
    {
        FishNameLabel->text(Loc::T("new name", "IDS_NEW_KOI_NAME"));
        FishNameLabel->fontSize(NEW_NAME_FONT_SIZE);
    }
}

void ScreenFishDetailsClass::FishNameTextEnterKeyHandler(const std::string& inName)
{
    if (FishNameLabel)
        FishNameLabel->fontSize(NAME_FONT_SIZE);
    if (_context)
    {
        // An empty entry keeps the old name, but the label still shows the prompt, so the name has
        // to be written back.
        if (inName.empty())
        {
            if (FishNameLabel)
                FishNameLabel->text(_context->DisplayName());
        }
        else
        {
            _context->AltName(inName);
            // Read back from the koi instead of using inName, so the label shows the name as the
            // koi presents it.
            if (FishNameLabel)
                FishNameLabel->text(_context->DisplayName());
            if (FishNameSubLabel)
                FishNameSubLabel->text(_context->DisplayDefaultName());
            // Logged after AltName has been set, because SVR_alt_name is read from the koi and has
            // to hold the new name.
            AddSessionAction("CHANGE_NAME|" + std::to_string(_context->Fid()) + "|" + _context->SVR_alt_name());
        }
    }
    if (FishNameTextInput)
    {
        if (engine::Image* background = FishNameTextInput->GetComponent<engine::Image>())
            background->enabled(false);
        // Empties the field for the next edit without raising its change event, so clearing it
        // does not count as typing.
        FishNameTextInput->SetTextWithoutNotify("");
    }
}
