// The real window, on a display: scripts/test runs these under a virtual X server; without a display
// they are skipped.
#include "engine/Camera.h"
#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "engine/Systems.h"
#include "engine/ui/Widgets.h"
#include "platform/window/DesktopWindow.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
// SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped it.
// A failed assertion leaves only this function; the calling test runs on.
void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Positions are window pixels, counted from the top left. Fields not set here stay zero.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The left button is marked as held in every motion, even when a test has released it. A motion
// after the release must still give no touch, so the mask alone must not start one.
SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
    return e;
}

// Sends the press without a release, so a key's effect has to end without waiting for a key-up
// event.
SDL_Event Key(SDL_Keycode key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// The event holds its text in a small fixed array; the copy cuts what does not fit and always ends
// it with a zero, so pieces have to be short.
SDL_Event Typed(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}
}  // namespace

TEST(RealWindow, ShowsTheSceneAndTurnsMouseAndKeysIntoTouchesAndTheBackKey)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Harness h;
    std::string error;
    window::WindowOptions options;
    options.width = 120;
    options.height = 200;
    auto desktop = window::DesktopWindow::Open(h.engine(), options, error);
    ASSERT_TRUE(desktop) << error;
    EXPECT_EQ(h.engine().systems().screen.width, 120);
    // The hook holds the local window by reference and presents it as part of a harness step. It
    // is taken off at the end of the test, because the window is destroyed before the harness.
    h.engine().SetDrawHook([&](Engine&) { desktop->Present(); });

    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    // 100 units up and 100 down over 200 pixels make one unit a pixel. The sprite, 2 texels at 0.1
    // a unit, is 20 pixels wide and covers 50 to 70 across and 90 to 110 down, well away from the
    // corner read later.
    camera->orthographicSize = 100;
    camera->backgroundColor = Color::black();
    auto texture = std::make_shared<Texture>(Texture{"white", 2, 2, std::vector<std::uint8_t>(16, 255)});
    auto* sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = std::make_shared<Sprite>(Sprite{"white", texture, Rect{0, 0, 2, 2}, {0.5f, 0.5f}, 0.1f});
    sprite->color = {0, 1, 0, 1};

    const InputState& input = h.engine().systems().input;
    // One frame of input and what the game should see after it. The rows build on each other: the
    // third sends nothing and expects the finger still down where the second left it.
    struct Step
    {
        std::vector<SDL_Event> events;
        int touches;
        // Phase and position are compared only when a touch is expected; in rows without one they
        // are fillers.
        TouchPhase phase;
        // The vertical axis is flipped within 200 rows: a press at y 50 becomes 200 - 1 - 50 =
        // 149, and 60 becomes 139.
        Vector2 position;
        // True for a single frame: the last row sends nothing and expects it to be gone, though no
        // release was sent for Escape or the side button.
        bool back;
    };
    // Window pixels count from the top left, the game's screen pixels from the bottom left.
    const Step steps[] = {
        {{MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 50)}, 1, TouchPhase::Began, {30, 149}, false},
        {{Motion(40, 60)}, 1, TouchPhase::Moved, {40, 139}, false},
        {{}, 1, TouchPhase::Stationary, {40, 139}, false},
        {{MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 60)}, 1, TouchPhase::Ended, {40, 139}, false},
        {{Motion(70, 70)}, 0, TouchPhase::Began, {}, false},
        {{Key(SDLK_ESCAPE)}, 0, TouchPhase::Began, {}, true},
        {{MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 10)}, 0, TouchPhase::Began, {}, true},
        {{}, 0, TouchPhase::Began, {}, false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        for (const SDL_Event& e : steps[i].events)
            Push(e);
        // Events have to be pumped before the step, so that this frame and not the next one sees
        // them.
        desktop->PumpEvents();
        h.Step();
        ASSERT_EQ(input.touchCount(), steps[i].touches);
        if (steps[i].touches)
        {
            EXPECT_EQ(input.GetTouch(0).phase, steps[i].phase);
            EXPECT_EQ(input.GetTouch(0).position, steps[i].position);
        }
        EXPECT_EQ(input.backPressed(), steps[i].back);
    }

    // The window's upload is the picture's one copy; its picture of the frame draws from the upload.
    EXPECT_FALSE(texture->pixels);
    const auto frame = desktop->ReadFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 120);
    const auto at = [&](int x, int yFromTop)
    {
        // The frame's rows run from the bottom up. Row 100 from the top is row 200 - 1 - 100 = 99,
        // so the middle pixel starts at byte (99 * 120 + 60) * 4 = 47760.
        const std::size_t i = (static_cast<std::size_t>(frame->height - 1 - yFromTop) * frame->width + x) * 4;
        return std::array<int, 3>{(*frame->pixels)[i], (*frame->pixels)[i + 1], (*frame->pixels)[i + 2]};
    };
    EXPECT_EQ(at(60, 100), (std::array<int, 3>{0, 255, 0})) << "the sprite in the middle";
    EXPECT_EQ(at(5, 5), (std::array<int, 3>{0, 0, 0})) << "the camera's background";

    // Closing the window is the application's quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    desktop->PumpEvents();
    EXPECT_FALSE(h.engine().isRunning());
    h.engine().SetDrawHook(nullptr);
}

TEST(RealWindow, OnSdlsSoftwareRendererTheFrameIsDrawnStraightIntoTheWindow)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // Copied into a string, because SDL may free the old value once the hint is set again.
    const std::string before = SDL_GetHint(SDL_HINT_RENDER_DRIVER) ? SDL_GetHint(SDL_HINT_RENDER_DRIVER) : "";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Harness h;
    std::string error;
    window::WindowOptions options;
    options.width = 120;
    options.height = 200;
    auto desktop = window::DesktopWindow::Open(h.engine(), options, error);
    // The hint matters while the window's renderer is being created. It is put back before the
    // assertion, so that a failed opening does not leave later tests on the software renderer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, before.c_str());
    ASSERT_TRUE(desktop) << error;
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 100;
    camera->backgroundColor = Color::black();
    auto texture = std::make_shared<Texture>(Texture{"white", 2, 2, std::vector<std::uint8_t>(16, 255)});
    auto* sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = std::make_shared<Sprite>(Sprite{"white", texture, Rect{0, 0, 2, 2}, {0.5f, 0.5f}, 0.1f});
    sprite->color = {0, 0, 1, 1};
    // Half the diagonal of the 20 pixel square is about 14, so at any angle it covers the middle
    // and stays clear of the corner.
    sprite->transform()->rotation(Quaternion::Euler(0, 0, 30));
    h.Step();
    // No draw hook is set in this test, so the frame is presented by hand after the step.
    desktop->Present();

    // What the window shows: the turned square in the middle on the camera's background.
    SDL_Surface* shown = SDL_GetWindowSurface(desktop->sdlWindow());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->w, 120);
    const auto at = [&](int x, int y)
    {
        Uint8 r = 0, g = 0, b = 0;
        // The pitch is the length of a row in bytes and may include padding, so the row is found
        // in bytes first and then read as 32-bit pixels. SDL_GetRGB sorts out the channel order.
        const auto* row = static_cast<const Uint8*>(shown->pixels) + static_cast<std::size_t>(y) * shown->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], shown->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    EXPECT_EQ(at(60, 100), (std::array<int, 3>{0, 0, 255})) << "the sprite in the middle";
    EXPECT_EQ(at(5, 5), (std::array<int, 3>{0, 0, 0})) << "the camera's background";
    EXPECT_FALSE(texture->pixels) << "the window's upload is the one copy";
    const auto frame = desktop->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 120);
    // Unlike the surface above, the frame's rows start at the bottom, so the row has to be turned
    // round.
    const std::size_t middle = (static_cast<std::size_t>(frame->height - 1 - 100) * frame->width + 60) * 4;
    EXPECT_EQ(
        (std::array<int, 3>{(*frame->pixels)[middle], (*frame->pixels)[middle + 1], (*frame->pixels)[middle + 2]}),
        (std::array<int, 3>{0, 0, 255}))
        << "the picture of the frame shows the sprite";
}

TEST(RealWindow, TypedTextAndEditingKeysReachTheFocusedInputField)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Harness h;
    std::string error;
    window::WindowOptions options;
    options.width = 120;
    options.height = 200;
    options.hidden = true;
    auto desktop = window::DesktopWindow::Open(h.engine(), options, error);
    ASSERT_TRUE(desktop) << error;

    auto* field = SceneObject::CreateUI("Name")->AddComponent<InputField>();
    // Starts as a word that is never typed, so that a call made too early, even with empty text,
    // would show.
    std::string submitted = "none";
    field->onEndEdit.AddListener([&](const std::string& text) { submitted = text; });
    // All events of one call reach the window before a single step, in the order given.
    const auto pump = [&](std::vector<SDL_Event> events)
    {
        for (const SDL_Event& e : events)
            Push(e);
        desktop->PumpEvents();
        h.Step();
    };
    pump({Typed("lost")});
    EXPECT_EQ(field->text(), "") << "nothing is focused yet";

    field->ActivateInputField();
    EXPECT_EQ(OnScreenKeyboard::height(), 0.0f) << "a desktop keyboard covers no part of the screen";
    // The middle piece is one character of three UTF-8 bytes. The text grows to "Koi " and that
    // character, the backspace returns it to "Koi ", and "pond" follows. Removing a single byte
    // would leave two broken ones behind.
    pump({Typed("Koi "), Typed("\xE9\xAF\x89"), Key(SDLK_BACKSPACE), Typed("pond")});
    EXPECT_EQ(field->text(), "Koi pond") << "the kanji was taken back whole";
    EXPECT_EQ(submitted, "none");
    // Return ends the editing: the listener gets the whole text and the field gives up the focus.
    pump({Key(SDLK_RETURN)});
    EXPECT_EQ(submitted, "Koi pond");
    EXPECT_FALSE(field->isFocused());
}
