// The endpoint setting: whatever text it holds, the check must never crash,
// and what it accepts must be https, or plain http to this machine only.
#include "feedback/FeedbackEndpoint.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto url = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) std::min<size_t> (size, 1 << 16));
    if (! beta::endpointAllowed (url))
        return 0;
    const juce::URL parsed (url);
    const auto host = parsed.getDomain().toLowerCase();
    const bool loopback = host == "localhost" || host.startsWith ("127.") || host == "[::1]";
    if (! (url.startsWithIgnoreCase ("https://") || (url.startsWithIgnoreCase ("http://") && loopback)))
        __builtin_trap();
    return 0;
}
