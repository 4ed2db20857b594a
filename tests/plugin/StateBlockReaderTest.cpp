/*
 * Feeds state blocks to readStateBlock and checks which ones it refuses and which it parses.
 * Refusal shows as a null pointer, and the same block then goes through setStateInformation to
 * show that the processor keeps its parameters and editor width. Accepted blocks only have to
 * yield a Parameters root, so the values inside them are not checked here. A last test calls
 * isBoundedStateXml directly at its size limit.
 */
#include "ProcessorHarness.h"
#include "plugin/StateBlockReader.h"
#include "tests/support/DamagedStates.h"

#include <gtest/gtest.h>

TEST (StateBlockReader, DamagedBlocksAreIgnoredWithoutAChange)
{
    ProcessorHarness h;
    h.set ("inputGain", -3.0f);
    // A property that is no parameter, so the byte comparison below also covers the rest of the
    // state tree.
    h.processor->getValueTreeState().state.setProperty ("uiEditorWidth", 720, nullptr);
    const auto before = saveState (*h.processor);

    for (const auto& damaged : damagedStates())
    {
        SCOPED_TRACE (damaged.name);
        // Reloading the good state first keeps one damaged block from influencing the next case.
        h.processor->setStateInformation (before.getData(), (int) before.getSize());
        const auto block = rawStateBlock (damaged.xml);
        EXPECT_EQ (readStateBlock (block.getData(), block.getSize()), nullptr);
        h.processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (h.processor->getValueTreeState().getRawParameterValue ("inputGain")->load(), -3.0f);
        EXPECT_EQ (saveState (*h.processor), before);
    }
}

TEST (StateBlockReader, AcceptsWhatStatesHold)
{
    ProcessorHarness h;
    const auto fresh = saveState (*h.processor);
    EXPECT_NE (readStateBlock (fresh.getData(), fresh.getSize()), nullptr);

    // The comment ahead of the root is part of the test: cases built on this head also need the
    // prolog to be skipped.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<Parameters stateVersion=\"1\">";
    const std::string tail = "</Parameters>";
    const struct
    {
        const char* name;
        std::string xml;
        bool overlongLengthField;
    } cases[] {
        { "no declaration", "<Parameters><PARAM id=\"inputGain\" value=\"7\"/></Parameters>", false },
        { "comments and text", head + "<!-- a <b> -->text<PARAM id=\"inputGain\" value=\"7\"/>\n" + tail, false },
        { "entities", head + "<PARAM id=\"inputGain\" value=\"7\" note=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\"/>&amp;" + tail, false },
        { "markup characters in quotes", head + "<PARAM id=\"inputGain\" value=\"7\" note='/> </a> <a>'/>" + tail, false },
        { "character data", head + "<![CDATA[<a><a>]]><PARAM id=\"inputGain\" value=\"7\"/>" + tail, false },
        { "nested to the limit", head + repeated ("<a>", maxStateXmlDepth - 1) + repeated ("</a>", maxStateXmlDepth - 1) + tail, false },
        { "as many elements as allowed", "<Parameters>" + repeated ("<b/>", maxStateXmlElements - 1) + tail, false },
        { "as many attributes as allowed", "<Parameters" + attributes (maxStateXmlAttributes) + ">" + tail, false },
        { "a newer build's nested element", head + "<PARAM id=\"warmth\"><curve><point x=\"1\"/></curve></PARAM>" + tail, false },
        { "trailing junk after the root", "<Parameters/><?junk?><!DOCTYPE x>", false },
        { "length field past the data", "<Parameters/>", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto block = rawStateBlock (c.xml);
        if (c.overlongLengthField)
        {
            const juce::int32 huge = 1 << 30;
            // Overwrites bytes 4 to 7, the length field behind the four magic bytes, with
            // 1073741824.
            block.copyFrom (&huge, 4, 4);
        }
        const auto xml = readStateBlock (block.getData(), block.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("Parameters"));
    }
}

TEST (StateBlockReader, RefusesTooLargeTextEvenWhenEveryByteIsHarmless)
{
    // The two tags take 12 + 13 = 25 bytes, so the padding brings the text exactly to the limit
    // and one more space exceeds it.
    const std::string fits = "<Parameters>" + std::string (maxStateXmlBytes - 25, ' ') + "</Parameters>";
    ASSERT_EQ (fits.size(), maxStateXmlBytes);
    EXPECT_TRUE (isBoundedStateXml (fits.data(), fits.size()));
    const auto tooLarge = fits + " ";
    EXPECT_FALSE (isBoundedStateXml (tooLarge.data(), tooLarge.size()));
}
