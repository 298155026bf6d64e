#pragma once
// The analytics service the unit fixtures read: a fake put in place of the desktop one on first use.

#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test_support
{

inline platform::FakeAnalytics& FakeAnalyticsInPlace()
{
    static std::weak_ptr<platform::FakeAnalytics> installed;
    auto fake = installed.lock();
    if (!fake || &platform::Services::AnalyticsService() != fake.get())
    {
        fake = std::make_shared<platform::FakeAnalytics>(platform::Services::Answers());
        platform::Services::UseAnalytics(fake);
        installed = fake;
    }
    return *fake;
}

// An event's parameters as a flat text list (name, value, ...); whole doubles show without decimals.
inline std::vector<std::string> Flat(const platform::FakeAnalytics::Event& inEvent)
{
    std::vector<std::string> out;
    for (const auto& parameter : inEvent.parameters)
    {
        out.push_back(parameter.name);
        if (const auto* text = std::get_if<std::string>(&parameter.value))
            out.push_back(*text);
        else if (const auto* integer = std::get_if<std::int64_t>(&parameter.value))
            out.push_back(std::to_string(*integer));
        else
        {
            const double value = std::get<double>(parameter.value);
            out.push_back(value == std::floor(value) ? std::to_string(static_cast<long long>(value))
                                                     : std::to_string(value));
        }
    }
    return out;
}

}  // namespace test_support
