/*
 * Builds links to pages of social services and app stores and hands them to the system. The Get
 * functions only return text; those for the social services probe through CheckAppExists to choose
 * between an app link and a web address. The Open functions pass that text to OpenURLScheme, which
 * lets through only known schemes, and they drop its result, so their callers do not learn of a
 * refusal. The base addresses come from one shared Configuration.
 */
#include "foundation/OpenURL.h"

#include "platform/Services.h"

namespace lib::utils
{

namespace
{
std::string Join(std::string_view a, std::string_view b)
{
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
}

// The Android package of each app, none for the store.
std::string_view PackageOf(OpenURL::AppName inAppName)
{
    // The views point at string literals, so they stay valid for the whole run. An empty one makes
    // CheckAppExists answer false without probing the device.
    switch (inAppName)
    {
    case OpenURL::AppName::FACEBOOK:
        return "com.facebook.katana";
    case OpenURL::AppName::TWITTER:
        return "com.twitter.android";
    case OpenURL::AppName::INSTAGRAM:
        return "com.instagram.android";
    case OpenURL::AppName::YOUTUBE:
        return "com.google.android.youtube";
    default:
        return {};
    }
}
}  // namespace

// Hands out the one shared object for changing as well as reading; a change affects links built
// afterwards, not text already returned.
OpenURL::Settings& OpenURL::Configuration()
{
    static Settings settings;
    return settings;
}

const platform::SchemeSet& OpenURL::KnownAppSchemes()
{
    // Every scheme used by an app link built below must be listed here, or OpenURLScheme refuses
    // the link.
    static const platform::SchemeSet schemes{"fb", "twitter", "instagram", "youtube", "market", "itms-apps"};
    return schemes;
}

bool OpenURL::OpenURLScheme(std::string_view inFallbackURL)
{
    if (!platform::IsOpenableLink(inFallbackURL, KnownAppSchemes()))
        return false;
    return platform::Services::DeviceInfo().OpenLink(inFallbackURL);
}

bool OpenURL::CheckAppExists(AppName inAppName)
{
    const std::string_view package = PackageOf(inAppName);
    if (package.empty())
        return false;
    // An exception from the probe ends here, so the link builders fall back to the web address
    // instead of failing.
    try
    {
        return platform::Services::DeviceInfo().IsAppInstalled(package);
    }
    catch (...)
    {
        return false;
    }
}

std::string OpenURL::GetFacebookPageURL(std::string_view inFacebookPageID, bool inForceWeb)
{
    // The flag is tested first, so forcing the web page skips the device probe.
    if (!inForceWeb && CheckAppExists(AppName::FACEBOOK))
        return Join("fb://page/", inFacebookPageID);
    return Join(Configuration().facebookWebBase, inFacebookPageID);
}

void OpenURL::OpenFacebookPage(std::string_view inFacebookPageID)
{
    OpenURLScheme(GetFacebookPageURL(inFacebookPageID, false));
}

std::string OpenURL::GetTwitterUserURL(std::string_view inTwitterUserName)
{
    const Settings& cfg = Configuration();
    // The app link names the account by id, whatever name is given.
    if (!cfg.twitterAccountId.empty() && CheckAppExists(AppName::TWITTER))
        return Join("twitter://user?user_id=", cfg.twitterAccountId);
    return Join(cfg.twitterWebBase, inTwitterUserName);
}

void OpenURL::OpenTwitterUserPage(std::string_view inTwitterUserName)
{
    OpenURLScheme(GetTwitterUserURL(inTwitterUserName));
}

std::string OpenURL::GetInstagramUserURL(std::string_view inInstagramUserName)
{
    if (CheckAppExists(AppName::INSTAGRAM))
        return Join("instagram://user?username=", inInstagramUserName);
    return Join(Configuration().instagramWebBase, inInstagramUserName);
}

void OpenURL::OpenInstagramUserPage(std::string_view inInstagramUserName)
{
    OpenURLScheme(GetInstagramUserURL(inInstagramUserName));
}

std::string OpenURL::GetYouTubeUserURL(std::string_view inYouTubeUserName)
{
    const Settings& cfg = Configuration();
    // Both choices are strings held by the settings, so the reference stays valid and nothing is
    // copied. Neither default ends in a slash, which is why the path added next begins with one.
    const std::string& base = CheckAppExists(AppName::YOUTUBE) ? cfg.youTubeAppBase : cfg.youTubeWebBase;
    return Join(Join(base, "/user/"), inYouTubeUserName);
}

void OpenURL::OpenYouTubeUserPage(std::string_view inYouTubeUserName)
{
    OpenURLScheme(GetYouTubeUserURL(inYouTubeUserName));
}

std::string OpenURL::GetGooglePlayAppPageURL(std::string_view inGooglePlayAppID)
{
    // The store has no package in the probe's table, so this is the web page in practice.
    if (CheckAppExists(AppName::GOOGLEPLAYMARKET))
        return Join("market://details?id=", inGooglePlayAppID);
    // The inner joined string is a temporary that lives until the whole expression ends, long
    // enough for the outer call to read it.
    return Join(Join(Configuration().googlePlayWebBase, "details?id="), inGooglePlayAppID);
}

std::string OpenURL::GetITunesStoreAppPageURL(std::string_view inITunesConnectAppID,
                                              std::string_view inITunesConnectAppNamespace)
{
    const Settings& cfg = Configuration();
    std::string url = Join(cfg.iTunesStoreBase, "/app/");
    // The namespace comes before the id in the address, the reverse of the parameter order: id 123
    // with namespace pond gives /app/pond/id123 and then the configured query.
    url.append(inITunesConnectAppNamespace).append("/id").append(inITunesConnectAppID).append(cfg.iTunesStoreQuery);
    return url;
}

void OpenURL::OpenITunesStoreAppPageURL(std::string_view inITunesConnectAppID,
                                        std::string_view inITunesConnectAppNamespace)
{
    OpenURLScheme(GetITunesStoreAppPageURL(inITunesConnectAppID, inITunesConnectAppNamespace));
}

std::string OpenURL::GetITunesStoreAppRatingPageURL(std::string_view inITunesConnectAppID)
{
    // The id is the value of the last query parameter, so it has to be joined at the very end. The
    // default base uses the itms-apps scheme, which KnownAppSchemes lists.
    return Join(Join(Configuration().iTunesRatingBase,
                     "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id="),
                inITunesConnectAppID);
}

void OpenURL::OpenITunesStoreAppRatingPageURL(std::string_view inITunesConnectAppID)
{
    OpenURLScheme(GetITunesStoreAppRatingPageURL(inITunesConnectAppID));
}

}  // namespace lib::utils
