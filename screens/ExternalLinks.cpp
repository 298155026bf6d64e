/*
 * Keeps one shared set of links and opens a Facebook page by its app link first, then by its web
 * link if the game was not paused meanwhile.
 */
#include "screens/ExternalLinks.h"

#include "foundation/OpenURL.h"
#include "shell/GameController.h"

ExternalLinks& ExternalLinks::Configuration()
{
    static ExternalLinks links;
    return links;
}

engine::Routine OpenFacebookPageWithFallback(std::string inFacebookPageID)
{
    using lib::utils::OpenURL;
    const std::string appLink = OpenURL::GetFacebookPageURL(inFacebookPageID, false);
    const std::string webLink = OpenURL::GetFacebookPageURL(inFacebookPageID, true);
    // Must be read before the app link opens, or its pause would go unnoticed.
    const int pauses = GameController::PauseCount();
    OpenURL::OpenURLScheme(appLink);
    if (appLink == webLink)
        co_return;
    co_await engine::WaitForSeconds(0.5f);
    if (GameController::PauseCount() == pauses)
        OpenURL::OpenURLScheme(webLink);
}
