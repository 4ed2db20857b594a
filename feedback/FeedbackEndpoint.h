#pragma once

#include <juce_core/juce_core.h>

namespace beta
{
// The maker's feedback endpoint, fixed when the plug-in is built.
juce::String feedbackEndpoint();

// Whether feedback may be posted to url: https to any host, or plain http to
// a loopback address (127.0.0.0/8, localhost, [::1]). Addresses with
// credentials, a query or a fragment, or with characters outside plain host
// names are refused, so the feedback never leaves the machine unencrypted and
// the body goes out exactly as stored.
bool endpointAllowed (const juce::String& url);
} // namespace beta
