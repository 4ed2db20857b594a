/*
 * Checks that processors in one process use one feedback sender, kept alive by whichever processor
 * remains and destroyed with the last.
 */
#include "feedback/Outbox.h"
#include "plugin/PluginProcessor.h"
#include "tests/feedback/FeedbackTestSupport.h"
#include "tests/feedback/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Shared = juce::SharedResourcePointer<beta::FeedbackSender>;

TEST (SharedSender, AllProcessorsInAProcessShareOneSender)
{
    const testsupport::TemporaryFolder temp;
    // Declared before the processors, so on every way out of the test the server outlives the
    // sender that talks to it.
    const testsupport::LoopbackHttpServer server ({}, 201);
    const auto outbox = temp.get().getChildFile ("outbox");
    ASSERT_TRUE (outbox.createDirectory().wasOk());
    ASSERT_TRUE (testsupport::writeFile (outbox.getChildFile ("a.json"), testsupport::messageJson ("a", "from the first")));

    auto first = std::make_unique<PluginProcessor>();
    auto second = std::make_unique<PluginProcessor>();
    auto& sender = first->getFeedbackSender();
    EXPECT_EQ (&second->getFeedbackSender(), &sender);

    // The thread one processor's kick starts is the one the other sees.
    first->getFeedbackSender().kick (temp.get(), server.endpoint());
    EXPECT_TRUE (second->getFeedbackSender().isThreadRunning());
    ASSERT_TRUE (server.waitForRequests (1));

    // It lives as long as any processor does.
    first.reset();
    // Looks the object up without creating it; an ordinary shared pointer here would itself keep
    // the sender alive.
    ASSERT_TRUE (Shared::getSharedObjectWithoutCreating().has_value());
    EXPECT_EQ (&second->getFeedbackSender(), &sender);
    EXPECT_TRUE (sender.isThreadRunning());

    // The sender reference dangles from here on, so only the lookup may follow.
    second.reset();
    EXPECT_FALSE (Shared::getSharedObjectWithoutCreating().has_value());
}
} // namespace
