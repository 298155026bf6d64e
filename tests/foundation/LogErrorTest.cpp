/*
 * Drives the error log through a test engine and checks the on-screen overlay: two errors share
 * one canvas and one text, which stay through scene loads. Once the engine has quit, an error
 * still reaches the log but creates no objects.
 */
#include "engine/Drawing.h"
#include "engine/Harness.h"
#include "foundation/Common.h"

#include <gtest/gtest.h>

using engine::Harness;
using engine::SceneObject;
using lib::utils::Common;

TEST(LogError, ShowsMessagesInOneOverlayThatSurvivesSceneLoads)
{
    Harness h;
    Common::LogError("first");
    Common::LogError("second", engine::Color(0, 1, 0, 1));
    SceneObject* canvas = SceneObject::Find("AssertCanvasObj");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, 32767);
    engine::Transform* child = canvas->transform()->Find("AssertTextObj");
    ASSERT_NE(child, nullptr);
    auto* text = child->GetComponent<engine::Text>();
    // The second message is appended to the first, with blank lines between them.
    EXPECT_EQ(text->text(), "first\n\n\n\nsecond\n");
    EXPECT_EQ(text->color, engine::Color(1, 0, 0, 1));  // the colour of the first message stays
    EXPECT_EQ(text->fontSize(), 32);
    EXPECT_FALSE(text->raycastTarget);
    h.Step();
    EXPECT_TRUE(canvas->scene()->isPersistent());
    EXPECT_EQ(h.log().Count(engine::LogSeverity::Error), 2);
}

TEST(LogError, OutsidePlayOnlyLogs)
{
    Harness h;
    // Quitting first puts the engine outside play, where no canvas may be created.
    h.engine().Quit();
    Common::LogError("late");
    EXPECT_EQ(SceneObject::Find("AssertCanvasObj"), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogSeverity::Error, "late"));
}
