/*
 * Checks how links to social pages and stores are built and opened. A getter probes the device for
 * the matching app and returns an app link or a web address; an opener passes such a link on to
 * the device, and OpenURLScheme refuses schemes it does not know. A fake device stands behind the
 * platform services, with its lists of installed apps and accepted schemes set per test, and it
 * records the links it was given. The configuration is shared static state, so the fixture saves
 * and restores it.
 */
#include "foundation/OpenURL.h"
#include "platform/Services.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using lib::utils::OpenURL;

namespace
{

struct OpenURLTest : ::testing::Test
{
    std::shared_ptr<platform::FakeDevice> device = std::make_shared<platform::FakeDevice>();
    // Copied while the fixture is being constructed, before SetUp changes the account id.
    OpenURL::Settings saved = OpenURL::Configuration();

    void SetUp() override
    {
        platform::Services::UseDevice(device);
        // The Twitter app link is built from this id, so the app case in the table below depends
        // on it.
        OpenURL::Configuration().twitterAccountId = "4242";
    }
    void TearDown() override
    {
        // The settings outlive the test; without this the account id, or its removal in one test,
        // would carry over to later ones.
        OpenURL::Configuration() = saved;
        platform::Services::Reset();
    }
};

TEST_F(OpenURLTest, AppLinkWhenTheAppIsInstalledElseTheWebPage)
{
    struct Case
    {
        const char* name;
        const char* package;  // installed, or none
        // A function, not a finished string, because the link depends on the apps installed at the
        // moment of the call, and those are set inside the loop.
        std::function<std::string()> get;
        std::string expected;
    };
    // Facebook's second argument forces the web page even with the app installed. The Twitter app
    // link carries the configured id 4242 and drops the name, while the web link uses the name.
    // The store link stays a web address although the store package is installed, and the two iOS
    // links do not depend on an app.
    const Case cases[] = {
        {"facebook app", "com.facebook.katana", [] { return OpenURL::GetFacebookPageURL("123", false); },
         "fb://page/123"},
        {"facebook forced web", "com.facebook.katana", [] { return OpenURL::GetFacebookPageURL("123", true); },
         "https://www.facebook.com/123"},
        {"facebook web", nullptr, [] { return OpenURL::GetFacebookPageURL("123", false); },
         "https://www.facebook.com/123"},
        {"twitter app ignores the name", "com.twitter.android", [] { return OpenURL::GetTwitterUserURL("anyone"); },
         "twitter://user?user_id=4242"},
        {"twitter web", nullptr, [] { return OpenURL::GetTwitterUserURL("koipond"); }, "https://twitter.com/koipond"},
        {"instagram app", "com.instagram.android", [] { return OpenURL::GetInstagramUserURL("koi"); },
         "instagram://user?username=koi"},
        {"instagram web", nullptr, [] { return OpenURL::GetInstagramUserURL("koi"); }, "https://www.instagram.com/koi"},
        {"youtube app", "com.google.android.youtube", [] { return OpenURL::GetYouTubeUserURL("koi"); },
         "youtube://www.youtube.com/user/koi"},
        {"youtube web", nullptr, [] { return OpenURL::GetYouTubeUserURL("koi"); }, "https://www.youtube.com/user/koi"},
        {"store has no probe", "com.android.vending", [] { return OpenURL::GetGooglePlayAppPageURL("com.x.koi"); },
         "https://play.google.com/store/apps/details?id=com.x.koi"},
        {"ios page", nullptr, [] { return OpenURL::GetITunesStoreAppPageURL("99", "koi-pond"); },
         "https://itunes.apple.com/app/koi-pond/id99?mt=8"},
        {"ios rating", nullptr, [] { return OpenURL::GetITunesStoreAppRatingPageURL("99"); },
         "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=99"},
    };
    for (const Case& c : cases)
    {
        // Cleared per case, so that a package from an earlier row cannot turn a web case into an
        // app case.
        device->installedApps.clear();
        if (c.package)
            device->installedApps.insert(c.package);
        EXPECT_EQ(c.get(), c.expected) << c.name;
    }
}

TEST_F(OpenURLTest, TwitterWithoutAConfiguredAccountUsesTheWebPage)
{
    // Without an id there is nothing to put into the app link, so the web page is used although
    // the app is installed.
    OpenURL::Configuration().twitterAccountId.clear();
    device->installedApps.insert("com.twitter.android");
    EXPECT_EQ(OpenURL::GetTwitterUserURL("koipond"), "https://twitter.com/koipond");
}

TEST_F(OpenURLTest, ProbesTheTablePackages)
{
    device->installedApps = {"com.facebook.katana", "com.instagram.android"};
    EXPECT_TRUE(OpenURL::CheckAppExists(OpenURL::AppName::FACEBOOK));
    EXPECT_FALSE(OpenURL::CheckAppExists(OpenURL::AppName::TWITTER));
    EXPECT_TRUE(OpenURL::CheckAppExists(OpenURL::AppName::INSTAGRAM));
    EXPECT_FALSE(OpenURL::CheckAppExists(OpenURL::AppName::YOUTUBE));
    EXPECT_FALSE(OpenURL::CheckAppExists(OpenURL::AppName::GOOGLEPLAYMARKET));
    // A value outside the enumeration must give false and not read past the table.
    EXPECT_FALSE(OpenURL::CheckAppExists(static_cast<OpenURL::AppName>(17)));
}

TEST_F(OpenURLTest, OpensOnlyWebAndKnownAppLinks)
{
    struct Case
    {
        std::string url;
        bool opened;
    };
    // The first four rows are accepted. The others fail through an unlisted scheme, a space inside
    // the address, a character before the scheme, or an empty string.
    const Case cases[] = {
        {"market://details?id=com.x.koi", true},
        {"https://example.org/help", true},
        {"fb://page/1", true},
        {"itms-apps://itunes.apple.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan", false},
        {"https://example.org/a b", false},
        {"-https://example.org", false},
        {"", false},
    };
    // The fake device is told to accept the known app schemes, so a refusal below comes from
    // OpenURL and not from the device.
    device->appSchemes = OpenURL::KnownAppSchemes();
    for (const Case& c : cases)
        EXPECT_EQ(OpenURL::OpenURLScheme(c.url), c.opened) << c.url;
    // A refused link never reaches the device.
    EXPECT_TRUE(device->refusedLinks.empty());
    // Four is the number of rows marked true, so an accepted link is also handed over exactly
    // once.
    EXPECT_EQ(device->openedLinks.size(), 4u);
}

TEST_F(OpenURLTest, OpenersHandTheirLinkToTheDevice)
{
    device->appSchemes = OpenURL::KnownAppSchemes();
    // Instagram alone is installed, so its opener must give an app link while Facebook, Twitter
    // and YouTube go to the web.
    device->installedApps = {"com.instagram.android"};
    OpenURL::OpenFacebookPage("77");
    OpenURL::OpenTwitterUserPage("koipond");
    OpenURL::OpenInstagramUserPage("koi");
    OpenURL::OpenYouTubeUserPage("koi");
    OpenURL::OpenITunesStoreAppRatingPageURL("5");
    EXPECT_EQ(device->openedLinks,
              (std::vector<std::string>{"https://www.facebook.com/77", "https://twitter.com/koipond",
                                        "instagram://user?username=koi", "https://www.youtube.com/user/koi",
                                        OpenURL::GetITunesStoreAppRatingPageURL("5")}));
}

}  // namespace
