// One sender pass over a feedback folder, in a process of its own: what a
// second host running the plug-in does. Usage: feedback_outbox_pass FOLDER URL
#include "feedback/FeedbackSender.h"

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    beta::FeedbackSender sender;
    sender.postOutbox (juce::File (juce::String::fromUTF8 (argv[1])), juce::String::fromUTF8 (argv[2]), [] { return false; });
    return 0;
}
