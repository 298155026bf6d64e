/*
 * Builds the credits text once and rolls it with a linear tween. Initialise fills the text field
 * and records its starting height; each activation puts the element back there and starts the roll
 * again. Without a text field there is no element, and only the base class's work is done.
 */
#include "screens/ScreenCreditsClass.h"

#include "engine/ui/Text.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"
#include "shell/locale/Loc.h"

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
// Only the heading gets a colour tag; the closing newline leaves an empty line before the next
// section.
std::string Section(const char* inHeading, std::initializer_list<const char*> inLines)
{
    std::string out = std::string("<color='#ffffffff'>") + inHeading + "</color>\n";
    for (const char* line : inLines)
        out += std::string(line) + "\n";
    return out + "\n";
}

std::string MakeCredits()
{
    // Blank lines at the top push the first heading down, so the roll opens with empty space.
    std::string out(33, '\n');
    out += Section("Founders", {"The founding producer", "The founding developer"});
    out += Section("Marketing & Customer Care", {"The community manager", "The support team"});
    out += Section("Programming", {"The client programmers", "The server programmer"});
    out += Section("Art", {"The lead artist", "The koi and pond artists"});
    out += Section("Music and Sound Design", {"The composer", "The sound designer"});
    out += Section("Design", {"The game designer"});
    out += Section("Legal", {"The legal counsel"});
    out += Section("Interns", {"The interns of every summer, each one, thank you"});
    out += Section("Special Thanks", {"Our players, our testers, our families"});
    out += Section("Production Babies", {"Born while the pond was dug"});
    out += Section("Servers", {"A rented rack of game servers"});
    out += "<color='#ffffffff'><size=15>Copyright Pebblerun Games.\nAll rights reserved.</size></color>\n\n";
    out += "<color='#ffffffff'><size=15>No koi were harmed during the production of this game.</size></color>";
    return out;
}
}  // namespace

const std::string& ScreenCreditsClass::CREDITS_STRING()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string credits = MakeCredits();
    return credits;
}

// Constructor and destructor are defined here because the header only declares Tween, and
// unique_ptr needs the full type to delete it.
ScreenCreditsClass::ScreenCreditsClass() = default;
ScreenCreditsClass::~ScreenCreditsClass() = default;

void ScreenCreditsClass::Initialise()
{
    _headerTitle = Loc::T("Credits", "IDS_CREDITS_HEADER");
    ScreenPanelBaseClass::Initialise();
    if (!_creditsScrollText)
        return;
    _creditsScrollText->text(CREDITS_STRING());
    _element = GetOrAddComponent<EasyBehaviour>(_creditsScrollText->gameObject());
    _textTween = std::make_unique<Tween>(_element, SCROLL_SPEED, Common::Transitions::LINEAR, true);
    // Recorded before the first roll moves the element, since every later visit starts from it.
    _initY = _element->y();
}

void ScreenCreditsClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    if (!inActive || !_element)
        return;
    _element->y(_initY);
    Tween& roll = Tween::MakeOrReset(_textTween, _element, SCROLL_SPEED, Common::Transitions::LINEAR, true);
    // The duration is fixed, so the pace depends on the start: from 0 it is 2300 / 50 = 46 units a
    // second.
    roll.moveY(END_Y);
    roll.Activate();
}
