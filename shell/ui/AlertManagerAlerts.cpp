// The alert components: button alerts and their buttons, the waiting alert and the account-deletion alert.
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

using lib::locale::Loc;

namespace
{

// TextOf returns a reference, so its fallback must outlive the call; a local string here would
// leave the caller with a dangling reference.
const std::string kEmpty;

const std::string& TextOf(const engine::Ref<engine::Text>& inText)
{
    return inText ? inText->text() : kEmpty;
}

void SetText(const engine::Ref<engine::Text>& inText, const std::string& inValue)
{
    // A text that the template leaves unset is skipped, so an alert can be built from a template
    // that lacks some of its labels.
    if (inText)
        inText->text(inValue);
}

// Under the parent at scale 1, active and filling it.
void Place(engine::SceneObject* inObject, engine::Transform* inParent, bool inCentre = false)
{
    if (inParent)
        inObject->transform()->SetParent(inParent, false);
    inObject->transform()->localScale({1.0f, 1.0f, 1.0f});
    if (inCentre)
        inObject->transform()->localPosition({0.0f, 0.0f, 0.0f});
    // The Make methods set texts and listeners before they call Place, so the object is already
    // filled in when this activates it.
    inObject->SetActive(true);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(inObject->transform()))
    {
        // Zero offsets put the edges of the rectangle on its anchors, so any margin stored in the
        // template is dropped.
        rect->offsetMin({0.0f, 0.0f});
        rect->offsetMax({0.0f, 0.0f});
    }
}

void PlayAlertSound()
{
    AudioClass::PlayAudioGroup(AudioClass::ALERT_AUDIO_GROUP);
}

}  // namespace

// ---------------------------------------------------------------- AlertClass

AlertClass* AlertClass::Make(const std::string& inMessage, const std::string& inTitle, Type inType,
                             std::vector<ButtonSpecifier> inButtonSpecifier, const engine::Sprite* inIcon,
                             bool inInternationalText)
{
    (void)inIcon;
    (void)inInternationalText;
    // Texts and buttons go in first, then the alert is placed, and only a finished alert enters
    // the manager's list.
    engine::SceneObject* object = AlertManager::MakeFromTemplate("Alert");
    AlertClass* alert = GetOrAddComponent<AlertClass>(object);
    alert->_type = inType;
    alert->Title(inTitle);
    alert->Message(inMessage);
    alert->MakeButtons(std::move(inButtonSpecifier));
    Place(object, AlertManager::AlertParent());
    // A later alert goes after the earlier ones, so it is drawn on top.
    object->transform()->SetAsLastSibling();
    // The flag goes with the list entry: the destructor searches the list only when it is set.
    alert->_registered = true;
    AlertManager::_alerts.push_back(alert);
    return alert;
}

// The manager's list holds raw pointers, so the entry must go when the component does. Between
// Destroy and this point a closed alert is still listed, and IsOpen tells it from an open one.
AlertClass::~AlertClass()
{
    if (_registered)
        std::erase(AlertManager::_alerts, this);
}

void AlertClass::MakeButtons(std::vector<ButtonSpecifier> inButtonSpecifier)
{
    // The buttons are made from the stored specifiers, in the same order, so index i means the
    // same button in both lists.
    _specifiers = std::move(inButtonSpecifier);
    for (const ButtonSpecifier& specifier : _specifiers)
        _buttonList.emplace_back(AlertButtonClass::Make(this, specifier));
}

const std::string& AlertClass::Title() const
{
    // The shown text wins over the stored copy, which answers only when the template has no title
    // label.
    return _titleText ? _titleText->text() : _title;
}

void AlertClass::Title(const std::string& inTitle)
{
    _title = inTitle;
    SetText(_titleText, inTitle);
}

const std::string& AlertClass::Message() const
{
    return _descriptionText ? _descriptionText->text() : _message;
}

void AlertClass::Message(const std::string& inMessage)
{
    _message = inMessage;
    SetText(_descriptionText, inMessage);
}

AlertButtonClass* AlertClass::GetButton(int inButtonIndex) const
{
    // With two buttons, indexes 0 and 1 pass, while -1 and 2 give null. The negative test must
    // come before the cast to size_t, which would turn -1 into a huge index.
    if (inButtonIndex < 0 || inButtonIndex >= NumButtons())
        return nullptr;
    return _buttonList[static_cast<size_t>(inButtonIndex)].get();
}

void AlertClass::Destroy()
{
    if (gameObject())
        engine::Destroy(gameObject());
}

bool AlertClass::IsOpen() const
{
    // The engine removes the object later than Destroy is called, so its existence alone doesn't
    // mean open; the destroy request has to be checked too.
    return gameObject() && !gameObject()->destroyRequested();
}

void AlertClass::ButtonClicked(size_t inIndex)
{
    // A closed alert ignores the press before its button is even looked up.
    if (!IsOpen() || inIndex >= _buttonList.size())
        return;
    if (AlertButtonClass* button = _buttonList[inIndex].get())
        button->Press();
}

// ---------------------------------------------------------------- AlertButtonClass

AlertButtonClass* AlertButtonClass::Make(AlertClass* inAlert, const ButtonSpecifier& inButtonSpecifier)
{
    engine::SceneObject* object = AlertManager::MakeFromTemplate("AlertButton");
    AlertButtonClass* button = GetOrAddComponent<AlertButtonClass>(object);
    // Buttons go into the template's panel if it has one, otherwise straight under the alert
    // itself.
    if (inAlert->_buttonPanel)
        object->transform()->SetParent(inAlert->_buttonPanel.get(), false);
    else
        object->transform()->SetParent(inAlert->transform(), false);
    SetText(button->_labelText, inButtonSpecifier.Label);
    button->_backbuttonDefault = inButtonSpecifier.BackButtonDefault;
    // The template's own reference comes first, then a button component found on the object, then
    // a new one. The listener below relies on this, as it uses the button without a null check.
    if (!button->_button)
        button->_button = object->GetComponent<engine::Button>();
    if (!button->_button)
        button->_button = object->AddComponent<engine::Button>();
    engine::Ref<AlertClass> alert(inAlert);
    // The listener keeps its own copy of the action and a Ref to the alert instead of a raw
    // pointer, because the action may close the alert while the listener is still running.
    button->_button->onClick.AddListener(
        [alert, triggered = inButtonSpecifier.Triggered]()
        {
            // A second press in the frame that closes the alert (a tap and the back key) does nothing.
            if (AlertClass* open = alert.get(); !open || !open->IsOpen())
                return;
            // The action runs while the alert is still open, then the sound plays and the alert
            // closes. An empty action is allowed and makes a button that only closes.
            if (triggered)
                triggered();
            PlayAlertSound();
            // The alert is looked up again because the action may have closed it. If the action
            // called Close, IsOpen is now false and there is no second destroy request.
            if (AlertClass* open = alert.get(); open && open->IsOpen())
                open->Destroy();
        });
    if (inButtonSpecifier.IconImage)
    {
        if (button->_labelText)
        {
            // Only the horizontal position changes, to make room for the icon: a label at (0, 4)
            // ends up at (-15, 4). Buttons without an icon keep the template's layout.
            engine::RectTransform* label = button->_labelText->rectTransform();
            label->anchoredPosition({-15.0f, label->anchoredPosition().y});
        }
        if (button->_iconImage)
        {
            button->_iconImage->sprite = inButtonSpecifier.IconImage;
            button->_iconImage->enabled(true);
        }
    }
    return button;
}

const std::string& AlertButtonClass::Label() const
{
    return TextOf(_labelText);
}

void AlertButtonClass::Press()
{
    // Goes through the same click event as a tap, so action, sound and closing behave alike. The
    // check for a closed alert sits in the listener, not here.
    if (_button)
        _button->onClick.Invoke();
}

// ---------------------------------------------------------------- AlertWithDistractorClass

AlertWithDistractorClass* AlertWithDistractorClass::Make(const std::optional<std::string>& inTitle,
                                                         const std::optional<std::string>& inMessage)
{
    engine::SceneObject* object = AlertManager::MakeFromTemplate("AlertWithDistractor");
    AlertWithDistractorClass* alert = GetOrAddComponent<AlertWithDistractorClass>(object);
    // A missing value leaves the template's text in place, whereas an empty string would blank it.
    if (inTitle)
        alert->Title(*inTitle);
    if (inMessage)
        alert->Message(*inMessage);
    Place(object, AlertManager::WaitingAlertParent());
    object->transform()->SetAsLastSibling();
    return alert;
}

const std::string& AlertWithDistractorClass::Title() const
{
    return TextOf(_titleText);
}

void AlertWithDistractorClass::Title(const std::string& inTitle)
{
    SetText(_titleText, inTitle);
}

const std::string& AlertWithDistractorClass::Message() const
{
    return TextOf(_descriptionText);
}

void AlertWithDistractorClass::Message(const std::string& inMessage)
{
    SetText(_descriptionText, inMessage);
}

void AlertWithDistractorClass::Close()
{
    // Only raises the event. The object stays until a listener or the owner destroys it.
    Closing.Invoke(this, {});
}

void AlertWithDistractorClass::OnEnable()
{
    // Each enable starts one spin and each disable stops it; two running at once would turn the
    // distractor at double speed.
    _spinDistractor = StartRoutine(SpinDistractor());
}

void AlertWithDistractorClass::OnDisable()
{
    StopRoutine(_spinDistractor);
}

// Never finishes by itself: it takes one step per frame until OnDisable stops it.
engine::Routine AlertWithDistractorClass::SpinDistractor()
{
    for (;;)
    {
        if (EasyBehaviour* distractor = _distractorEasy.get())
        {
            // The wrapped angle is used only to choose the speed; the stored rotation keeps
            // growing. At 450 degrees r is 90, the factor is 0.5 * 0.7 + 0.3 = 0.65, and the speed
            // is 422.5 degrees per second.
            const float r = std::fmod(distractor->rotationDegrees(), 360.0f);
            // The cap keeps one long frame from making the distractor jump by a large angle.
            const float dt = std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
            // Fastest at 0 degrees, slowest (30%) at 180: the spinner seems to gather and throw.
            distractor->rotationDegrees(distractor->rotationDegrees() +
                                        dt * MAX_DEGREES_PER_SECOND * (std::fabs(r - 180.0f) / 180.0f * 0.7f + 0.3f));
        }
        co_await engine::NextFrame{};
    }
}

// ---------------------------------------------------------------- AlertAccountDeletion

bool AlertAccountDeletion::MatchesKeyword(std::string_view inInput)
{
    // White space as the platform's string trim knows it, Unicode spaces included.
    const auto* bytes = reinterpret_cast<const uint8_t*>(inInput.data());
    // The ICU macros below take signed 32-bit byte offsets, so both cursors count bytes and not
    // characters.
    const auto length = static_cast<int32_t>(inInput.size());
    int32_t begin = 0;
    while (begin < length)
    {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A negative c marks malformed UTF-8. It ends the trimming and stays in the text, so such
        // input can't match. The start moves only past a whole white-space character, for example
        // two bytes for a no-break space.
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin)
    {
        int32_t previous = end;
        UChar32 c = 0;
        // Steps back over one whole character, never before begin. For input that is all white
        // space begin equals length, this loop doesn't run, and the empty rest fails the
        // comparison.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        end = previous;
    }
    // A space, the 19-byte keyword and a line break make 21 bytes: begin is 1, end is 20, and the
    // 19 bytes between them match. White space inside the keyword is kept and fails.
    return inInput.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)) == KEYWORD;
}

AlertAccountDeletion* AlertAccountDeletion::Make(OnActionHandler inOnAction)
{
    engine::SceneObject* object = AlertManager::MakeFromTemplate("AlertAccountDeletion");
    AlertAccountDeletion* alert = GetOrAddComponent<AlertAccountDeletion>(object);
    alert->OnAction = std::move(inOnAction);
    SetText(alert->_titleText, Loc::T("Delete Game Data", "IDS_DELETE_GAME_DATA_TITLE"));
    SetText(alert->_descriptionText,
            Loc::T("Permanently delete your Quillo account, all progress, pearls purchased, data and settings. This "
                   "action can't be undone. Your request will be sent to Support for processing.",
                   "IDS_DELETE_GAME_DATA_DESCRIPTION"));
    SetText(alert->_keywordInputTitleText,
            Loc::T("Please type keyword: QuilloDeleteForever", "IDS_DELETE_GAME_DATA_KEYWORD_INPUT_TITLE", KEYWORD));
    SetText(alert->_keywordInputPlaceholderText,
            Loc::T("Enter keyword here", "IDS_DELETE_GAME_DATA_KEYWORD_INPUT_PLACEHOLDER"));
    SetText(alert->_cancelButtonTitleText, Loc::T("Cancel", "IDS_CANCEL"));
    SetText(alert->_deleteButtonTitleText, Loc::T("Delete", "IDS_DELETE"));

    // The listeners hold a Ref and test it on every call, so one that fires after the alert is
    // gone does nothing.
    engine::Ref<AlertAccountDeletion> self(alert);
    if (alert->_cancelButton)
        alert->_cancelButton->onClick.AddListener(
            [self]()
            {
                if (AlertAccountDeletion* open = self.get())
                    open->Pressed(ButtonType::CANCEL);
            });
    if (alert->_deleteButton)
    {
        // Delete starts disabled and only the input listener below enables it, so without an input
        // field it stays disabled.
        alert->_deleteButton->interactable(false);
        alert->_deleteButton->onClick.AddListener(
            [self]()
            {
                if (AlertAccountDeletion* open = self.get())
                    open->Pressed(ButtonType::DELETE);
            });
    }
    if (alert->_keywordInputField)
        alert->_keywordInputField->onValueChanged.AddListener(
            [self](const std::string& inValue)
            {
                AlertAccountDeletion* open = self.get();
                // Checked on every change, so spoiling a keyword that was already right disables
                // Delete again.
                if (open && open->_deleteButton)
                    open->_deleteButton->interactable(MatchesKeyword(inValue));
            });

    // Uses the main scene's canvas even while a loading screen exists, unlike the button alerts,
    // which ask AlertParent.
    Place(object, AlertManager::MainSceneAlertCanvas(), true);
    object->transform()->SetAsLastSibling();
    return alert;
}

void AlertAccountDeletion::Pressed(ButtonType inButton)
{
    // A second press in the frame of the first finds the alert already going.
    if (gameObject()->destroyRequested())
        return;
    PlayAlertSound();
    // The handler runs before the destroy request, so the alert's object still exists while it
    // handles the choice.
    if (OnAction)
        OnAction(inButton);
    engine::Destroy(gameObject());
}

void AlertAccountDeletion::LateUpdate()
{
    const bool visible = engine::OnScreenKeyboard::visible();
    // Anchors are written only when the keyboard appears or goes. The remembered state starts as
    // hidden, so the template's layout holds until the keyboard first shows.
    if (visible == _lastKeyboardVisible)
        return;
    _lastKeyboardVisible = visible;
    engine::RectTransform* content = _content.get();
    if (!content)
        return;
    if (visible)
    {
        // Above the keyboard, so the field stays in sight.
        content->anchorMin({0.0f, 1.0f});
        content->anchorMax({1.0f, 1.0f});
        content->pivot({0.5f, 1.0f});
    }
    else
    {
        // Back to the middle of the parent's height. The horizontal anchors are 0 and 1 in both
        // cases, so the width keeps following the parent.
        content->anchorMin({0.0f, 0.5f});
        content->anchorMax({1.0f, 0.5f});
        content->pivot({0.5f, 0.5f});
    }
}
