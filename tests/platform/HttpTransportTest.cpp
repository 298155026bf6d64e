/*
 * Checks that IsLoopbackUrl judges the host alone, whatever scheme, user, port, path or query
 * surrounds it.
 */
#include "platform/HttpTransport.h"

#include <gtest/gtest.h>

TEST(HttpTransport, LoopbackUrlsAreThoseOfThisMachine)
{
    struct Case
    {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8471/", true},
        {"http://127.1.2.3/Kelpo/", true},
        {"http://localhost:8471/", true},
        {"https://LocalHost/", true},
        {"http://[::1]:8471/", true},
        {"http://user@127.0.0.1/", true},
        {"127.0.0.1:8471", true},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://example.com/?next=127.0.0.1", false},
        {"http://[::2]/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsLoopbackUrl(c.url), c.loopback) << c.url;
}
