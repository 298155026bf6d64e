#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// The social-network service: initialisation, the app-activation report, sign-in with read
// permissions, sign-out, graph queries, the access token and the app-request dialog. Every answer comes
// through the answer queue.
class SocialNetwork
{
public:
    struct AccessToken
    {
        std::string userId;
        std::vector<std::string> permissions;  // granted
        std::string tokenString;               // a secret: never logged or stored in the clear
    };
    struct LoginResult
    {
        bool cancelled = false;
        std::string error;  // "" unless it failed
    };
    // A graph answer: an error text, or the raw text of a JSON object (which the caller parses).
    struct GraphResult
    {
        std::string error;
        std::string rawResult;
    };
    struct AppRequest
    {
        std::string message;
        std::vector<std::string> filters;
        std::string title;
    };

    virtual ~SocialNetwork() = default;

    // inOnInitComplete runs once the service is ready (check IsInitialised); inOnHideGame(shown) when the
    // service hides or shows the game for its own screens.
    virtual void Initialise(std::function<void()> inOnInitComplete, std::function<void(bool)> inOnHideGame) = 0;
    virtual bool IsInitialised() const = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& inPermissions,
                                          std::function<void(const LoginResult&)> inAnswer) = 0;
    virtual void LogOut() = 0;
    // A GET of the graph: a path relative to the graph ("/me?fields=...") or a complete address the graph
    // gave (a page's "next"); other addresses get an error answer.
    virtual void GraphGet(const std::string& inQuery, std::function<void(const GraphResult&)> inAnswer) = 0;
    virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
    // Opens the app-request dialog. May throw.
    virtual void ShowAppRequest(const AppRequest& inRequest) = 0;
};

}  // namespace platform
