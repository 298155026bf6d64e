// The support chat's log: its entries, the player's own markup shown as typed, and the history cut to the
// newest messages that fit.

#include "engine/Harness.h"
#include "engine/ui/Text.h"
#include "foundation/Base64.h"
#include "foundation/Common.h"
#include "popups/PopupSupportClass.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
// Builds the expected entry independently of the code under test: header in a small black line,
// then the body, then an empty line that separates entries.
std::string Entry(const std::string& inHeader, const std::string& inBody)
{
    return "<color=#000000><size=14>" + inHeader + ":</size></color>\n" + inBody + "\n\n";
}
}  // namespace

TEST(SupportChat, LogEntries)
{
    engine::Harness harness;
    // The expected delay comes from the shared formatter, so the test fixes where "Recently" ends
    // (4 seconds is inside, 5 is not) and not how delays are worded.
    const std::string fiveSeconds = lib::utils::Common::DelayToString(5);
    struct Case
    {
        const char* name;
        int admin;
        std::string message;
        int64_t age;
        std::string expected;
    } cases[] = {
        {"support, 4 s old", 1, "Hello", 4, Entry("Support (Recently)", "Hello")},
        {"support, 5 s old", 1, "Hello", 5, Entry("Support (" + fiveSeconds + ")", "Hello")},
        {"the player, now", 0, "Help", 0, Entry("You (Recently)", "Help")},
        {"support keeps its markup", 1, "<b>Hi</b>", 0, Entry("Support (Recently)", "<b>Hi</b>")},
        {"the player's markup shows as typed", 0, "a</size>b", 0,
         Entry("You (Recently)", "a<color=#000000><</color>/size>b")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The current time is fixed at 1000, so an age of 4 means a message created at 996.
        EXPECT_EQ(PopupSupportClass::FormatMessage(c.admin, c.message, 1000 - c.age, 1000), c.expected);
    }
}

TEST(SupportChat, ThePlayersMarkupLeavesTheLogReadableAsRichText)
{
    engine::Harness harness;
    engine::TextLayout layout;
    // The player's text has a stray closing tag, an unknown tag and an unfinished one. Support's
    // valid markup follows in the same log, so an error in the first entry would affect the
    // second.
    const std::string log = PopupSupportClass::FormatMessage(0, "</size><unknown> <b", 0, 0) +
                            PopupSupportClass::FormatMessage(1, "<b>ok</b>", 0, 0);
    engine::Text::Layout(log, true, 17, engine::FontStyle::Normal, 1.0f, 0.0f, layout);
    EXPECT_TRUE(layout.richText);
}

TEST(SupportChat, HistoryKeepsTheNewestMessagesThatFitOldestFirst)
{
    engine::Harness harness;
    engine::SceneObject* object = engine::SceneObject::CreateUI("Popup_Support");
    auto* popup = object->AddComponent<PopupSupportClass>();
    // No template is used here, so the log's text is attached by hand before the handler writes to
    // it.
    popup->_logText = engine::SceneObject::CreateUI("Log", object->transform())->AddComponent<engine::Text>();

    // The history carries its texts in Base64, so they are encoded here as the handler expects
    // them.
    auto message = [](int admin, const std::string& text, int created) {
        return nlohmann::json{{"admin", admin}, {"text", lib::utils::Base64::encode(text, true)}, {"created", created}};
    };
    // The entries are deliberately not in order of time, so the handler has to sort them by
    // "created". Walking from the newest, 6000 + 5999 = 11999 characters fit, and the 24 of the
    // next message would make 12023.
    nlohmann::json data = nlohmann::json::array();
    data.push_back(message(0, std::string(1, 'o'), 100));     // the oldest: crosses the limit
    data.push_back(message(1, std::string(5999, 'b'), 300));  // 11999 with the newest: still fits
    data.push_back({{"admin", 1}, {"created", 400}});         // incomplete: passed over
    data.push_back(message(0, std::string(6000, 'n'), 500));  // the newest
    data.push_back(message(1, "same time, kept in order", 300));
    ServerResponseEventArgs reply{"ServerResponseGetSupportHistory",
                                  URLVariables(std::string("result=ok&offline=false&data=") + data.dump())};
    bool raised = false;
    // The event must be raised by the handler itself, which is called directly with a ready reply
    // and no request.
    popup->OnShowCompleteEvent.Add([&](PopupSupportClass*) { raised = true; });
    popup->GetSupportHistory_CompleteHandler(nullptr, reply);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(popup->LastHistoryOkAndOnline());
    const std::string log = popup->_logText->text();
    // The headers contain the letter o as well ("You"), so the search includes the line break that
    // follows a message's body.
    EXPECT_EQ(log.find('o' + std::string(1, '\n')), std::string::npos) << "the message over the limit is left out";
    const size_t b = log.find(std::string(5999, 'b')), n = log.find(std::string(6000, 'n'));
    // Both positions must exist before they are compared, because npos is the largest value and
    // would make the order check meaningless.
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(n, std::string::npos);
    EXPECT_LT(b, n) << "oldest first";
    EXPECT_EQ(log.find("same time"), std::string::npos) << "after the 5999 in the newest-first walk: over the limit";

    // A reply that is not "ok" leaves the log as it was.
    popup->GetSupportHistory_CompleteHandler(
        nullptr, {"ServerResponseGetSupportHistory", URLVariables(std::string("result=error_x"))});
    EXPECT_EQ(popup->_logText->text(), log);
    // The failed reply still updates the status, although the log keeps its text.
    EXPECT_FALSE(popup->LastHistoryOkAndOnline());
}
