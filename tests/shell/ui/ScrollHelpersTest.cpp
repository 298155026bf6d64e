/*
 * Exercises the paging scroll view, the fading scroll bar and the drag threshold on a manually
 * stepped clock, so positions and delays can be checked by counting frames. The paging tests share
 * one fixture: they place the content by hand, then let the pager's FrameUpdate and an engine step
 * alternate until it comes to rest. Content x falls as the page number rises. The other two tests
 * build small scenes of their own.
 */
#include "engine/Harness.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "shell/ui/SnapScrollViewClass.h"

#include <gtest/gtest.h>

namespace
{

class SnapScrollViewTest : public ::testing::Test
{
public:
    SnapScrollViewTest()
    {
        auto* view = engine::SceneObject::CreateUI("Pages");
        auto* content = engine::SceneObject::CreateUI("Content", view->transform());
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = static_cast<engine::RectTransform*>(content->transform());
        // With the scroll rect's own limits and inertia off, movement after a release comes from
        // the pager.
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        pager = view->AddComponent<SnapScrollViewClass>();
        // Five pages over a width of 1000 lie 1000 / (5 - 1) = 250 units apart, so they rest at 0,
        // -250, -500, -750 and -1000.
        pager->ScrollWidth(1000);
        pager->ScrollCount(5);
        // Nothing here adds this component to the content, so it is looked up only once the pager
        // is in place.
        easy = content->GetComponent<EasyBehaviour>();
    }
    // The screen drives the pager once a frame.
    int Frames(int inFrames)
    {
        int page = -1;
        for (int i = 0; i < inFrames; ++i)
        {
            page = pager->FrameUpdate();
            harness.Step();
        }
        return page;
    }

    engine::Harness harness;
    engine::ScrollRect* scroll;
    SnapScrollViewClass* pager;
    EasyBehaviour* easy;
};

TEST_F(SnapScrollViewTest, ThePageIndexRoundsHalvesToEven)
{
    struct Case
    {
        float x;
        int page;
    };
    // -375 / -250 is 1.5 and goes up to 2, while -125 gives 0.5 and goes down to 0. -1200 gives
    // 4.8, which would round to 5 but is held at the last page, 4.
    for (const Case c : {Case{-375, 2}, {-125, 0}, {-250, 1}, {40, 0}, {-1200, 4}, {-760, 3}})
    {
        // Ends any motion the previous case started, so each case depends on its own x alone.
        pager->RunTimeReset();
        easy->x(c.x);
        EXPECT_EQ(pager->FrameUpdate(), c.page) << c.x;
    }
    // A zero width leaves no distance between pages to divide by; the index must then be 0.
    pager->ScrollWidth(0);
    EXPECT_EQ(pager->FrameUpdate(), 0);
}

TEST_F(SnapScrollViewTest, ContentPulledPastTheFirstPageSpringsBackAndRests)
{
    easy->x(40);
    Frames(1);
    EXPECT_LT(easy->x(), 40.0f);
    EXPECT_GT(easy->x(), 0.0f);
    Frames(26);  // 0.5 s of spring back
    EXPECT_NEAR(easy->x(), 0.0f, 1e-3f);
    EXPECT_EQ(Frames(30), 0);
    EXPECT_NEAR(easy->x(), 0.0f, 1e-3f);
    // The accelerator stays on at rest, so this flag does not tell whether the content is moving.
    EXPECT_TRUE(pager->Accelerating());
}

TEST_F(SnapScrollViewTest, ContentReleasedBetweenPagesGlidesToTheNearest)
{
    easy->x(-300);  // page 1 at -250
    EXPECT_EQ(Frames(100), 1);
    EXPECT_NEAR(easy->x(), -250.0f, 0.5f);
    // A drag takes the content from the accelerator.
    engine::PointerEventData data;
    pager->OnBeginDrag(data);
    Frames(1);
    EXPECT_FALSE(pager->Accelerating());
    // -1100 / -250 is 4.4, so the nearest page is 4, the last, at -1000.
    easy->x(-1100);
    pager->OnEndDrag(data);
    Frames(60);
    EXPECT_NEAR(easy->x(), -1000.0f, 0.5f);
}

TEST_F(SnapScrollViewTest, ATappedDotJumpsToItsPageFromAStandstill)
{
    pager->AccelerateToIndex(3);
    float previous = 0.0f;
    float fastest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        pager->FrameUpdate();
        harness.Step();
        // x falls on the way to page 3, so previous minus current is the distance covered in this
        // frame.
        fastest = std::max(fastest, previous - easy->x());
        previous = easy->x();
    }
    EXPECT_NEAR(easy->x(), -750.0f, 0.5f);
    // 4000 units/s² over 750 units peaks near 1730 units/s: about 35 a frame.
    EXPECT_GT(fastest, 25.0f);
    pager->RunTimeReset();
    EXPECT_FLOAT_EQ(easy->x(), 0.0f);
    EXPECT_FALSE(pager->Accelerating());
}

TEST(ScrollBarFadingTest, ADragWithinTheDelayKeepsTheHandleShown)
{
    engine::Harness harness;
    auto* bar = engine::SceneObject::CreateUI("Bar");
    auto* handle = engine::SceneObject::CreateUI("Handle", bar->transform());
    handle->AddComponent<engine::CanvasGroup>();
    auto* handleEasy = handle->AddComponent<EasyBehaviour>();
    // The bar stays inactive until the handle is assigned, so activation already finds it and can
    // hide it.
    bar->SetActive(false);
    auto* fading = bar->AddComponent<ScrollBarFadingClass>();
    fading->_handleImage = handleEasy;
    bar->SetActive(true);
    EXPECT_FLOAT_EQ(handleEasy->alpha(), 0.0f);

    engine::PointerEventData data;
    fading->OnBeginDrag(data);
    EXPECT_FLOAT_EQ(handleEasy->alpha(), 1.0f);
    fading->OnEndDrag(data);
    harness.Steps(30);  // 0.6 s
    fading->OnBeginDrag(data);
    // This second release must restart the wait; if the first one's still counted, the handle
    // would already be fading at the next check.
    fading->OnEndDrag(data);
    harness.Steps(35);  // 1.3 s after the first end, 0.7 s after the second
    EXPECT_FLOAT_EQ(handleEasy->alpha(), 1.0f);
    // Now 0.9 s after the second release: the fade has begun, and 30 steps later, at 1.5 s, it is
    // over.
    harness.Steps(10);
    EXPECT_LT(handleEasy->alpha(), 1.0f);
    harness.Steps(30);
    EXPECT_FLOAT_EQ(handleEasy->alpha(), 0.0f);
}

TEST(DragThresholdTest, AScreenOverridesTheScaledThresholdAndRestoresIt)
{
    engine::Harness harness;
    auto* object = engine::SceneObject::Create("EventSystem");
    auto* system = object->AddComponent<engine::EventSystem>();
    object->AddComponent<DragThresholdAdjusterClass>();
    harness.Step();
    ASSERT_NE(DragThresholdAdjusterClass::obj, nullptr);
    // Read before the override, so that Restore is compared with the value really in use.
    const int scaled = system->pixelDragThreshold;
    EXPECT_EQ(scaled, DragThresholdAdjusterClass::obj->ScaledDragThreshold());
    DragThresholdAdjusterClass::Override(1);
    EXPECT_EQ(system->pixelDragThreshold, 1);
    DragThresholdAdjusterClass::Restore();
    EXPECT_EQ(system->pixelDragThreshold, scaled);
}

}  // namespace
