// Ripple buttons, pulsing buttons, switches and page dots on a built canvas and the manual clock.
#include "UiFixture.h"
#include "engine/archive/ArchiveWriter.h"
#include "foundation/EasyBehaviour.h"
#include "scenes/WidgetTemplates.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "shell/ui/ToggleIndicator.h"
#include "state/content/AssetBundleManager.h"

#include <gtest/gtest.h>

namespace
{

// The widgets are made on the fixture's canvas by helpers, and time moves only when a test steps
// the harness, which makes frame counts exact: a step is 0.02 s unless stated otherwise.
class ButtonTest : public ::testing::Test, public ui_fixture::UiWorld
{
protected:
    ButtonTest()
    {
        // Registered before the instantiator exists, so that the templates are there when a widget
        // asks for one.
        scenes::RegisterWidgetTemplates();
        engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
    }

    // Makes a complete button. A null parent means the canvas, and the offset keeps two buttons
    // apart. Callers step once before using the ripple, which the button sets up itself.
    RippleButtonClass* RippleButton(const char* inName, engine::Vector2 inSize, engine::Vector2 inAt = {0, 0},
                                    engine::Transform* inParent = nullptr)
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent ? inParent : canvas->transform());
        auto* rect = static_cast<engine::RectTransform*>(object->transform());
        rect->sizeDelta(inSize);
        rect->anchoredPosition(inAt);
        // The button and its graphic are in place before the ripple component is added, so it
        // finds them on its object.
        object->AddComponent<engine::Button>()->targetGraphic(object->AddComponent<engine::Image>());
        return object->AddComponent<RippleButtonClass>();
    }
    size_t ButtonSounds() const
    {
        size_t n = 0;
        // Searching backwards from position 0 matches only at the start of the name, so this
        // counts every sound with that prefix.
        for (const std::string& name : AudioClass::Played())
            n += name.rfind("Ondu_UI_Button_", 0) == 0 ? 1 : 0;
        return n;
    }
};

// The shorter side grows by the full factor, and the longer side by the same length. For 200 by 50
// at 1.3 the height gains 15; the width gains 15 too, and 215 / 200 = 1.075. A parent scaled
// equally on both axes changes nothing, and a factor of 1 leaves no margin.
TEST_F(ButtonTest, TheRippleOvershootsTheButtonByAnEvenMargin)
{
    const struct
    {
        engine::Vector2 size;
        engine::Vector3 parentScale;
        float scale;
        float x, y;
    } cases[] = {
        {{200, 50}, {1, 1, 1}, 1.3f, 1.075f, 1.3f}, {{50, 200}, {1, 1, 1}, 1.3f, 1.3f, 1.075f},
        {{100, 100}, {1, 1, 1}, 1.3f, 1.3f, 1.3f},  {{200, 50}, {3, 3, 1}, 1.3f, 1.075f, 1.3f},
        {{200, 50}, {2, 1, 1}, 1.3f, 1.15f, 1.3f},  {{200, 50}, {1, 1, 1}, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        engine::SceneObject* holder = engine::SceneObject::CreateUI("Holder", canvas->transform());
        holder->transform()->localScale(c.parentScale);
        RippleButtonClass* button = RippleButton("B", c.size, {0, 0}, holder->transform());
        button->RippleScale = c.scale;
        // The end scales are read only after a frame has passed with the size and the parent's
        // scale in place.
        harness.Step();
        EXPECT_NEAR(button->EndScaleX(), c.x, 1e-5f) << c.size.x << " x " << c.size.y;
        EXPECT_NEAR(button->EndScaleY(), c.y, 1e-5f) << c.size.x << " x " << c.size.y;
        // Takes the button away with its holder, so the rows do not pile up on the canvas.
        engine::Destroy(holder);
    }
}

TEST_F(ButtonTest, TheActionRunsOnlyWhenTheRippleEndsAndTapsMeanwhileDoNothing)
{
    RippleButtonClass* button = RippleButton("B", {200, 50});
    int actions = 0;
    button->RippleEndEvent = [&] { ++actions; };
    harness.Step();
    engine::RectTransform* ripple = button->RippleRect();
    ASSERT_NE(ripple, nullptr);
    EXPECT_EQ(ripple->transform()->parent(), button->transform());
    // The ripple exists from the start but is invisible until the button is triggered.
    EXPECT_EQ(ripple->GetComponent<EasyBehaviour>()->alpha(), 0.0f);

    harness.Tap(Centre(button));
    harness.Steps(2);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(RippleButtonClass::CurrentRipplingButton, button);
    // The lock holds for the whole controller, not just this button, from the tap until the ripple
    // ends.
    EXPECT_FALSE(controller.InputEnabled());
    EXPECT_EQ(ButtonSounds(), 1u);
    // Tapping again while it ripples reaches nothing: input is locked.
    harness.Tap(Centre(button));
    harness.Steps(6);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(ButtonSounds(), 1u);
    EXPECT_GT(ripple->localScale().x, 1.0f);

    // The ripple takes 0.3 s, about 15 frames, some of which have already passed; the limit of 20
    // leaves room without hiding a stall.
    harness.StepUntil([&] { return actions > 0; }, 20);
    EXPECT_EQ(actions, 1);
    // Clicked in the first frame's routines, the ripple ran its 0.3 s from there.
    EXPECT_NEAR(engine::Time::time(), 0.02f * 2 + 0.3f, 0.021f);
    EXPECT_EQ(RippleButtonClass::CurrentRipplingButton, nullptr);
    EXPECT_TRUE(controller.InputEnabled());
    // The final size is the one worked out for a 200 by 50 button, after which the ripple is
    // hidden again.
    EXPECT_NEAR(ripple->localScale().x, 1.075f, 1e-4f);
    EXPECT_NEAR(ripple->localScale().y, 1.3f, 1e-4f);
    EXPECT_EQ(ripple->GetComponent<EasyBehaviour>()->alpha(), 0.0f);
    // Another 0.4 s, longer than a whole ripple, shows that the action does not run twice.
    harness.Steps(20);
    EXPECT_EQ(actions, 1);
}

TEST_F(ButtonTest, AButtonWithoutAnActionStillRipplesAndUnlocks)
{
    RippleButtonClass* button = RippleButton("B", {120, 60});
    harness.Step();
    TapOn(button);
    EXPECT_FALSE(controller.InputEnabled());
    // 0.4 s is enough for the 0.3 s ripple. The lock must be lifted even though there is no action
    // to run at its end.
    harness.Steps(20);
    EXPECT_TRUE(controller.InputEnabled());
    EXPECT_EQ(RippleButtonClass::CurrentRipplingButton, nullptr);
}

TEST_F(ButtonTest, ALaterRippleOvertakesTheEarlierWhoseActionNeverRuns)
{
    RippleButtonClass* first = RippleButton("First", {200, 50}, {0, 100});
    RippleButtonClass* second = RippleButton("Second", {200, 50}, {0, -100});
    std::vector<std::string> actions;
    first->RippleEndEvent = [&] { actions.push_back("first"); };
    second->RippleEndEvent = [&] { actions.push_back("second"); };
    harness.Step();
    // Triggered from code, because a tap on the second button would be stopped by the lock the
    // first ripple sets.
    first->TriggerRipple();
    harness.Steps(3);
    second->TriggerRipple();
    // The earlier ripple vanishes at the moment it is overtaken, not at its own end.
    EXPECT_EQ(first->RippleRect()->GetComponent<EasyBehaviour>()->alpha(), 0.0f);
    // 0.6 s covers the ends of both ripples, so a late action of the first would be recorded here.
    harness.Steps(30);
    EXPECT_EQ(actions, std::vector<std::string>{"second"});
    // An overtaken ripple must not leave its lock behind.
    EXPECT_TRUE(controller.InputEnabled());
}

TEST_F(ButtonTest, WithoutTheRippleTheActionRunsAtOnceAndNothingLocks)
{
    RippleButtonClass* button = RippleButton("Close", {80, 80});
    int actions = 0;
    button->RippleEndEvent = [&] { ++actions; };
    harness.Step();
    button->TriggerWithoutRippleEffect();
    // Checked without a step in between, so the action must have run inside the call itself.
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(controller.InputEnabled());
    EXPECT_EQ(RippleButtonClass::CurrentRipplingButton, nullptr);
}

TEST_F(ButtonTest, TheButtonSoundIsAttachedOnce)
{
    RippleButtonClass* button = RippleButton("B", {200, 50});
    harness.Step();
    // Runs the start-up a second time by hand. If the sound were attached again, the single press
    // below would play it twice.
    button->Start();
    button->Button()->Press();
    EXPECT_EQ(ButtonSounds(), 1u);
}

TEST_F(ButtonTest, APulseSwellsAndShrinksUntilStopped)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI("Craft", canvas->transform());
    auto* button = object->AddComponent<PulsingButtonClass>();
    button->SetPulsing(true);
    EasyBehaviour* easy = object->GetComponent<EasyBehaviour>();
    float highest = 0.0f;
    // 35 frames are 0.7 s, the length of one swell, so the highest value seen must come close to
    // the full pulse scale.
    for (int frame = 0; frame < 35; ++frame)
    {
        harness.Step();
        highest = std::max(highest, easy->scaleX());
    }
    EXPECT_NEAR(highest, PulsingButtonClass::PULSE_SCALE, 0.01f);
    // Back down over the next 0.7 s, and up again after.
    harness.Steps(34);
    EXPECT_LT(easy->scaleX(), 1.01f);
    // Now at 1.74 s, about halfway up the next swell, which proves the pulse repeats.
    harness.Steps(18);
    EXPECT_GT(easy->scaleX(), 1.05f);

    button->SetPulsing(false);
    // Stopping returns the size to exactly 1 at once, from whatever point the swell had reached,
    // and 0.8 s later nothing has moved it.
    EXPECT_EQ(easy->scaleX(), 1.0f);
    harness.Steps(40);
    EXPECT_EQ(easy->scaleX(), 1.0f);
    EXPECT_EQ(easy->scaleY(), 1.0f);
}

// Adds one switch with its animator to the button fixture. The listener notes each change made by
// the user, so an empty list means nobody was told.
class ToggleTest : public ButtonTest
{
protected:
    ToggleTest()
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI("Sound", canvas->transform());
        static_cast<engine::RectTransform*>(object->transform())->sizeDelta({120, 60});
        animator = object->AddComponent<engine::Animator>();
        animator->SetController(scenes::ToggleController());
        toggle = object->AddComponent<CustomToggleButton>();
        toggle->targetGraphic(object->AddComponent<engine::Image>());
        toggle->OnValueChangedByUser().AddListener([this](bool inOn) { told.push_back(inOn); });
        harness.Step();
    }
    // Counts the switch's own sound, which is a different one from the ripple buttons'.
    size_t ToggleSounds() const
    {
        return static_cast<size_t>(std::count(AudioClass::Played().begin(), AudioClass::Played().end(), "buttonUp"));
    }
    engine::Animator* animator = nullptr;
    CustomToggleButton* toggle = nullptr;
    // Holds the new values in the order they were announced.
    std::vector<bool> told;
};

TEST_F(ToggleTest, TheUsersToggleIsToldOnceWithTheNewValue)
{
    TapOn(toggle);
    harness.Step();
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(ToggleSounds(), 1u);
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_ON);

    // A release away from the switch still counts.
    harness.Touch(Centre(toggle));
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_ON_PRESSED);
    harness.Touch({5, 5});
    harness.Step();
    harness.Release();
    harness.Steps(2);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_OFF);
}

TEST_F(ToggleTest, SettingTheValueFromCodeTellsNobodyAndMovesTheAnimatorOnlyOnAChange)
{
    // The switch is already off, so this sets the value it has and the animator must stay where it
    // is.
    toggle->IsOn(false);
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_OFF);
    toggle->IsOn(true);
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_ON);
    // Repeating the value is the second case without a change. Neither it nor the real change
    // before may tell the listener or make a sound.
    toggle->IsOn(true);
    harness.Step();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ToggleSounds(), 0u);

    // Shown again, the animator starts from its default state and follows the stored value.
    toggle->gameObject()->SetActive(false);
    toggle->gameObject()->SetActive(true);
    harness.Step();
    EXPECT_EQ(animator->currentStateName(), CustomToggleButton::STATE_ON);
}

TEST_F(ToggleTest, APressWhileThePressedPictureShowsIsIgnored)
{
    // Puts the animator in the pressed state without any press. The pointer events that follow are
    // sent directly and must both be dropped, leaving the value off.
    animator->Play(CustomToggleButton::STATE_OFF_PRESSED);
    engine::PointerEventData data;
    toggle->OnPointerDown(data);
    toggle->OnPointerUp(data);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(ButtonTest, APageDotShowsSelectedCollectedOrPlain)
{
    // The dot takes its two pictures from this archive, so it must be loaded before the dot is
    // initialised.
    engine::archive::ArchiveWriter assets("qxassets.2x");
    assets.Add(ToggleIndicator::SELECTED_SPRITE, engine::archive::SpriteData{});
    assets.Add(ToggleIndicator::NORMAL_SPRITE, engine::archive::SpriteData{});
    AssetBundles::AssetBundleManager::OnServerAssetBundleLoaded("qxassets.2x", assets.Bytes(),
                                                                WWWCacheLoader::FileLoadOutcome::SUCCESS, "");
    harness.StepUntil([] { return AssetBundles::AssetBundleManager::IsAssetBundleLoaded("qxassets.2x"); }, 20);
    engine::SceneObject* object = engine::SceneObject::CreateUI("dot", canvas->transform());
    auto* image = object->AddComponent<engine::Image>();
    auto* dot = object->AddComponent<ToggleIndicator>();
    dot->Initialise(3);
    EXPECT_EQ(object->name(), "toggle_3");
    EXPECT_EQ(dot->Index(), 3);
    // The dot keeps the sprites it fetched when it was initialised, so the archive state can be
    // cleared before the pictures are compared.
    AssetBundles::AssetBundleManager::Reset();
    // Being selected wins: the picture is then shown in full, collected or not. Collected alone
    // uses the same picture at half opacity.
    const struct
    {
        bool isSelected, isCollected;
        bool selectedPicture;
        float alpha;
    } cases[] = {
        {false, false, false, 1.0f}, {true, false, true, 1.0f}, {false, true, true, 0.5f}, {true, true, true, 1.0f}};
    for (const auto& c : cases)
    {
        dot->isSelected(c.isSelected);
        dot->isCollected(c.isCollected);
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->name,
                  c.selectedPicture ? ToggleIndicator::SELECTED_SPRITE : ToggleIndicator::NORMAL_SPRITE);
        EXPECT_FLOAT_EQ(image->color.a, c.alpha) << c.isSelected << c.isCollected;
    }
    // Starts at a value that is no index, so the 3 at the end can only come from the event.
    int touched = -1;
    dot->TouchEvent.Add([&](ToggleIndicator* inDot, const auto&) { touched = inDot->Index(); });
    dot->TouchHandler();
    EXPECT_EQ(touched, 3);
}

}  // namespace
