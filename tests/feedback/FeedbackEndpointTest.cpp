#include "feedback/FeedbackEndpoint.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct EndpointCase
{
    const char* url;
    bool allowed;
};

class FeedbackEndpointRule : public ::testing::TestWithParam<EndpointCase>
{
};

TEST_P (FeedbackEndpointRule, HttpsAnywhereOrPlainHttpOnLoopback)
{
    EXPECT_EQ (beta::endpointAllowed (GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P (
    FeedbackEndpoint,
    FeedbackEndpointRule,
    ::testing::Values (
        EndpointCase { "https://feedback.ashgroveplugins.com/api/feedback", true },
        EndpointCase { "HTTPS://Feedback.Example.com:8443/api/feedback", true },
        EndpointCase { "https://[2001:db8::1]/api/feedback", true },
        EndpointCase { "http://127.0.0.1:8080/api/feedback", true },
        EndpointCase { "http://127.255.3.4/api/feedback", true },
        EndpointCase { "http://localhost/api/feedback", true },
        EndpointCase { "http://LocalHost:9/api/feedback", true },
        EndpointCase { "http://[::1]:8080/api/feedback", true },
        EndpointCase { "", false },
        EndpointCase { "http://feedback.ashgroveplugins.com/api/feedback", false },
        EndpointCase { "http://128.0.0.1/api/feedback", false },
        EndpointCase { "http://10.0.0.1/api/feedback", false },
        EndpointCase { "http://127.0.0.256/api/feedback", false },
        EndpointCase { "http://127.0.0/api/feedback", false },
        EndpointCase { "http://127.0.0.1.example.com/api/feedback", false },
        EndpointCase { "http://localhost.example.com/api/feedback", false },
        EndpointCase { "http://0x7f.0.0.1/api/feedback", false },
        EndpointCase { "http://[::2]/api/feedback", false },
        EndpointCase { "http://127.0.0.1@example.com/api/feedback", false },
        EndpointCase { "https://user:secret@example.com/api/feedback", false },
        EndpointCase { "http://127.0.0.1:0/api/feedback", false },
        EndpointCase { "http://127.0.0.1:99999/api/feedback", false },
        EndpointCase { "http://127.0.0.1:port/api/feedback", false },
        EndpointCase { "https://example.com/api/feedback?source=plugin", false },
        EndpointCase { "https://example.com/api/feedback#top", false },
        EndpointCase { "https://exa mple.com/api/feedback", false },
        EndpointCase { " https://example.com/api/feedback", false },
        EndpointCase { "https:///api/feedback", false },
        EndpointCase { "https://", false },
        EndpointCase { "https://[::1/api/feedback", false },
        EndpointCase { "ftp://127.0.0.1/api/feedback", false },
        EndpointCase { "file:///tmp/outbox", false },
        EndpointCase { "//example.com/api/feedback", false },
        EndpointCase { "example.com/api/feedback", false }));

TEST (FeedbackEndpoint, TheBuiltInEndpointIsUsable)
{
    const auto endpoint = beta::feedbackEndpoint();

    EXPECT_TRUE (beta::endpointAllowed (endpoint)) << endpoint;
    EXPECT_TRUE (endpoint.endsWith ("/api/feedback")) << endpoint;
}
} // namespace

// Malformed UTF-8 must be refused before any string operation runs on it:
// JUCE reads a stray byte as some other character (0xae as '.'), and a lead
// byte followed by one continuation as a plain letter that swallows the two
// bytes after it, so its lengths disagree and a substring overruns.
TEST (FeedbackEndpoint, TextThatIsNoValidUtf8IsRefused)
{
    for (const auto* raw : { "https://example\xae" "com/api/feedback",
                             "https://example.com/\xf1\x85\xcd\xa2" "api/feedback",
                             "https\xf1\x85\xcd\xa2://example.com/api/feedback" })
        EXPECT_FALSE (beta::endpointAllowed (juce::String::fromUTF8 (raw, (int) std::strlen (raw)))) << raw;
}
