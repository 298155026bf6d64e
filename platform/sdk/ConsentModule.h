#pragma once

#include <functional>
#include <string>

namespace platform
{

// The ads network's user-consent module: brings the consent information up to date, shows the consent
// form when the rules require it, says whether ads may be requested, and offers the privacy-options form.
// Answers come through the answer queue; an error answer carries its text, success an empty one.
class ConsentModule
{
public:
    using Answer = std::function<void(const std::string& inError)>;
    virtual ~ConsentModule() = default;

    virtual void UpdateConsentInfo(Answer inAnswer) = 0;
    // Shows the form only when it is required; the answer comes when it is dismissed (or at once).
    virtual void LoadAndShowFormIfRequired(Answer inAnswer) = 0;
    virtual bool CanRequestAds() const = 0;
    virtual bool PrivacyOptionsRequired() const = 0;
    virtual void ShowPrivacyOptionsForm(Answer inAnswer) = 0;
};

}  // namespace platform
