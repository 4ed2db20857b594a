/*
 * Saves and loads the processor's state through the host calls and checks both the live parameter
 * values and the saved XML. Most tests build a block, pass it to setStateInformation, read values
 * with valueOf and then save again, because a value can be right in memory and still be written
 * wrongly. The blocks come from blockFromXml where JUCE may reformat the text and from
 * rawStateBlock where hand-written text matters. The later tests cover parseStateNumber, which
 * decides what counts as a number, and states that grow when JUCE writes them.
 */
#include "ProcessorHarness.h"
#include "plugin/LoadedState.h"
#include "plugin/StateBlockReader.h"
#include "tests/support/DamagedStates.h"

#include <gtest/gtest.h>

namespace
{
// Goes through JUCE's own block reader rather than readStateBlock, so saved blocks are checked
// independently of the plugin's reader.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The text must be well-formed, since the parse result is dereferenced unchecked. The block holds
// JUCE's rewriting of the parsed tree, not the original characters.
juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// Reads the raw value, which is in the parameter's own units (dB, %, choice index) and not
// normalised to 0..1.
float valueOf (ProcessorHarness& h, const char* id)
{
    return h.processor->getValueTreeState().getRawParameterValue (id)->load();
}

// The order matters: the round-trip test pairs its value arrays with these ids by index.
const char* const allIds[] { "inputGain", "outputGain", "crossover", "preset", "bypass", "oversampling" };

// A block written by a newer build: one parameter this build does not know.
juce::String newerState (const char* version)
{
    // Only the version differs between calls. The unknown "warmth" entry is there with "1" as
    // well, which lets the tests show that the version alone decides whether it is kept.
    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters stateVersion=\"") + version
         + "\" pluginVersion=\"2.0.0\">"
           "<PARAM id=\"inputGain\" value=\"-6.0\"/><PARAM id=\"outputGain\" value=\"3.0\"/>"
           "<PARAM id=\"crossover\" value=\"40.0\"/><PARAM id=\"preset\" value=\"2\"/>"
           "<PARAM id=\"bypass\" value=\"0\"/><PARAM id=\"oversampling\" value=\"0\"/>"
           "<PARAM id=\"warmth\" value=\"0.25\"/></Parameters>";
}
} // namespace

TEST (StatePersistence, FreshSaveHasTheDocumentedBytes)
{
    ProcessorHarness h;
    const auto block = saveState (*h.processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    // Four magic bytes, four length bytes and the terminator make 9. Stopping here on a shorter
    // block also keeps the unsigned size - 9 below from wrapping around.
    ASSERT_GE (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length counts the text alone, without the header or the closing zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text can be read as a C string from offset 8 because the block ends in the zero byte
    // checked above.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), JucePlugin_VersionString);
    EXPECT_FALSE (xml->hasAttribute ("writerStateVersion"));
    // One element per known parameter and nothing else.
    EXPECT_EQ (xml->getNumChildElements(), 6);
    for (auto* param : xml->getChildIterator())
        EXPECT_EQ (param->getTagName(), "PARAM");
}

TEST (StatePersistence, RoundTripRestoresEveryParameterAndTheEditorWidth)
{
    ProcessorHarness h;
    // In the order of allIds. Each value differs from its partner in the second array, so a
    // parameter that the load skips cannot pass by chance.
    const float saved[] { -12.5f, 4.0f, 37.5f, 2.0f, 1.0f, 1.0f };
    for (int i = 0; i < 6; ++i)
        h.set (allIds[i], saved[i]);
    h.processor->getValueTreeState().state.setProperty ("uiEditorWidth", 840, nullptr);
    const auto block = saveState (*h.processor);

    const float other[] { 3.0f, -20.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 6; ++i)
        h.set (allIds[i], other[i]);
    // The width is moved away from 840 too, otherwise the last check would hold without any
    // restoring.
    h.processor->getValueTreeState().state.setProperty ("uiEditorWidth", 600, nullptr);

    h.processor->setStateInformation (block.getData(), (int) block.getSize());
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (valueOf (h, allIds[i]), saved[i]) << allIds[i];
    EXPECT_EQ ((int) h.processor->getValueTreeState().state.getProperty ("uiEditorWidth"), 840);
}

TEST (StatePersistence, NewerStateCarriesItsUnknownParametersThrough)
{
    ProcessorHarness h;
    const auto block = blockFromXml (newerState ("2"));
    h.processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (h, "inputGain"), -6.0f);
    EXPECT_FLOAT_EQ (valueOf (h, "preset"), 2.0f);

    const auto xml = xmlOf (saveState (*h.processor));
    ASSERT_NE (xml, nullptr);
    // The saved state keeps the newer version number, as it still holds that version's data, and
    // names the version that actually wrote it in a separate attribute.
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "2");
    EXPECT_EQ (xml->getStringAttribute ("writerStateVersion"), "1");
    // Six known parameters plus the carried one. The assertion protects the access to index 6
    // below.
    ASSERT_EQ (xml->getNumChildElements(), 7);
    auto* carried = xml->getChildElement (6);
    EXPECT_EQ (carried->getStringAttribute ("id"), "warmth");
    EXPECT_EQ (carried->getStringAttribute ("value"), "0.25");
}

// Two things must vanish here: the entry carried over from the first load and the same unknown
// entry in the second block, which has this build's own version.
TEST (StatePersistence, OwnVersionDropsUnknownParametersAndCarriedOnes)
{
    ProcessorHarness h;
    const auto newer = blockFromXml (newerState ("2"));
    h.processor->setStateInformation (newer.getData(), (int) newer.getSize());
    const auto own = blockFromXml (newerState ("1"));
    h.processor->setStateInformation (own.getData(), (int) own.getSize());

    const auto xml = xmlOf (saveState (*h.processor));
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_FALSE (xml->hasAttribute ("writerStateVersion"));
    EXPECT_EQ (xml->getNumChildElements(), 6);
}

TEST (StatePersistence, UnusableBlocksChangeNothing)
{
    ProcessorHarness h;
    h.set ("inputGain", -3.0f);
    // This block would load and set inputGain to -6, so any damaged copy of it that got through
    // would show up against the expected -3.
    const auto good = blockFromXml (newerState ("1"));

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto negativeLength = good;
    const juce::int32 minusOne = -1;
    // Replaces the four length bytes after the magic with -1.
    negativeLength.copyFrom (&minusOne, 4, 4);
    const auto otherRoot = blockFromXml ("<Preset><PARAM id=\"inputGain\" value=\"5\"/></Preset>");
    juce::MemoryBlock brokenXml;
    {
        const juce::String junk ("<Parameters><PARAM id=");
        // The stream trims the memory block to the written size when it is destroyed, so the
        // enclosing scope has to end before brokenXml's size is read.
        juce::MemoryOutputStream out (brokenXml, false);
        // Written little-endian, this gives the bytes 56 43 32 21, which are the characters
        // "VC2!". Header and length are thus correct and only the XML is broken.
        out.writeInt (0x21324356);
        out.writeInt ((int) junk.getNumBytesAsUTF8());
        out << junk;
        out.writeByte (0);
    }

    const struct
    {
        const char* name;
        // Points into the blocks above, which must stay alive and unchanged while the cases run.
        const void* data;
        int size;
    } cases[] {
        { "eight bytes", good.getData(), 8 },
        { "null", nullptr, 0 },
        { "wrong magic", wrongMagic.getData(), (int) wrongMagic.getSize() },
        { "negative length", negativeLength.getData(), (int) negativeLength.getSize() },
        { "other root", otherRoot.getData(), (int) otherRoot.getSize() },
        { "broken xml", brokenXml.getData(), (int) brokenXml.getSize() },
    };
    for (const auto& c : cases)
    {
        // All cases share one processor, and its inputGain is never set again between them.
        h.processor->setStateInformation (c.data, c.size);
        EXPECT_FLOAT_EQ (valueOf (h, "inputGain"), -3.0f) << c.name;
    }
}

TEST (StatePersistence, AcceptsRootTagInAnyCaseAndTruncatedLengthField)
{
    ProcessorHarness h;
    const auto lower = blockFromXml ("<parameters><PARAM id=\"outputGain\" value=\"-7\"/></parameters>");
    h.processor->setStateInformation (lower.getData(), (int) lower.getSize());
    EXPECT_FLOAT_EQ (valueOf (h, "outputGain"), -7.0f);

    // A length field larger than the data: the bytes present are parsed.
    auto overlong = blockFromXml ("<Parameters><PARAM id=\"outputGain\" value=\"5\"/></Parameters>");
    const juce::int32 huge = 1 << 30;
    // The length field now claims 1073741824 bytes, far more than the block holds.
    overlong.copyFrom (&huge, 4, 4);
    h.processor->setStateInformation (overlong.getData(), (int) overlong.getSize());
    EXPECT_FLOAT_EQ (valueOf (h, "outputGain"), 5.0f);
}

// The bad entries must not spoil the block: outputGain stands beside them and still has to load.
TEST (StatePersistence, NonNumericValuesKeepTheCurrentParameter)
{
    ProcessorHarness h;
    // Both parameters get known values first, so that keeping them can be told apart from
    // receiving something else.
    h.set ("inputGain", -3.0f);
    h.set ("crossover", 20.0f);
    const auto block = blockFromXml ("<Parameters stateVersion=\"1\"><PARAM id=\"inputGain\" value=\"nan\"/>"
                                     "<PARAM id=\"crossover\" value=\"inf\"/><PARAM id=\"outputGain\" value=\"2\"/></Parameters>");
    h.processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (h, "inputGain"), -3.0f);
    EXPECT_FLOAT_EQ (valueOf (h, "crossover"), 20.0f);
    EXPECT_FLOAT_EQ (valueOf (h, "outputGain"), 2.0f);
}

// A load overwrites just what the block names. Absent parameters stay where they were set and do
// not fall back to a default.
TEST (StatePersistence, ParametersMissingFromTheBlockKeepTheirValues)
{
    ProcessorHarness h;
    h.set ("outputGain", 6.0f);
    h.set ("preset", 2.0f);
    const auto block = blockFromXml ("<Parameters stateVersion=\"1\"><PARAM id=\"inputGain\" value=\"-9\"/></Parameters>");
    h.processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (h, "inputGain"), -9.0f);
    EXPECT_FLOAT_EQ (valueOf (h, "outputGain"), 6.0f);
    EXPECT_FLOAT_EQ (valueOf (h, "preset"), 2.0f);
}

// Each case puts competing entries for one id into a block. The first top-level PARAM with a
// usable number decides, and if there is none the current value stays. For example "abc" followed
// by -9 gives -9, while a lone "nan" with 20 nested inside it leaves inputGain at -5.
TEST (StatePersistence, FirstValidTopLevelEntryWinsOverDuplicatesAndNestedEntries)
{
    const struct
    {
        const char* name;
        std::string params;
        const char* id;
        float expected;
    } cases[] {
        { "duplicate nan", "<PARAM id=\"outputGain\" value=\"3\"/><PARAM id=\"outputGain\" value=\"nan\"/>", "outputGain", 3.0f },
        { "duplicate inf", "<PARAM id=\"outputGain\" value=\"3\"/><PARAM id=\"outputGain\" value=\"inf\"/>", "outputGain", 3.0f },
        { "duplicate number", "<PARAM id=\"outputGain\" value=\"3\"/><PARAM id=\"outputGain\" value=\"-9\"/>", "outputGain", 3.0f },
        { "invalid first", "<PARAM id=\"outputGain\" value=\"abc\"/><PARAM id=\"outputGain\" value=\"-9\"/>", "outputGain", -9.0f },
        { "nested in its own entry", "<PARAM id=\"inputGain\" value=\"-2\"><PARAM id=\"inputGain\" value=\"20\"/></PARAM>", "inputGain", -2.0f },
        { "nested in an invalid entry", "<PARAM id=\"inputGain\" value=\"nan\"><PARAM id=\"inputGain\" value=\"20\"/></PARAM>", "inputGain", -5.0f },
        { "nested in another element", "<Extra><PARAM id=\"inputGain\" value=\"20\"/></Extra>", "inputGain", -5.0f },
        { "nested character nan", "<PARAM id=\"preset\" value=\"1\"><PARAM id=\"preset\" value=\"nan\"/></PARAM>", "preset", 1.0f },
        // JUCE binds a parameter to the first child holding its id, whatever the element's name.
        { "other element after", "<PARAM id=\"outputGain\" value=\"3\"/><PA.RAM id=\"outputGain\" value=\"nan\"/>", "outputGain", 3.0f },
        { "other element before", "<Extra id=\"outputGain\" value=\"nan\"/><PARAM id=\"outputGain\" value=\"3\"/>", "outputGain", 3.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        // An expected -5 in the table therefore means that nothing in the block was applied.
        h.set ("inputGain", -5.0f);
        // The text is passed as written, duplicates and odd element names included.
        const auto block = rawStateBlock ("<Parameters stateVersion=\"1\">" + c.params + "</Parameters>");
        h.processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (valueOf (h, c.id), c.expected);

        // The next save holds one entry per parameter, with the value in force.
        const auto xml = xmlOf (saveState (*h.processor));
        ASSERT_NE (xml, nullptr);
        int entries = 0;
        // Visits the root's direct PARAM children only, so Extra and PA.RAM elements with the same
        // id are not counted.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == c.id)
            {
                ++entries;
                // Nested entries must not survive into the save, where they could compete again on
                // the next load.
                EXPECT_EQ (param->getNumChildElements(), 0);
                EXPECT_FLOAT_EQ (param->getStringAttribute ("value").getFloatValue(), c.expected);
            }
        EXPECT_EQ (entries, 1);
    }
}

// Out-of-range numbers are pulled to the nearest limit and not rejected: 250 for the crossover
// becomes 100. The value 1e300 is a valid double but exceeds the largest float, about 3.4e38, and
// must still end at 20. Parameters with steps also snap, so 0.8 for oversampling becomes 1.
TEST (StatePersistence, LoadedValuesAreClampedToTheirRange)
{
    ProcessorHarness h;
    const auto block = rawStateBlock ("<Parameters stateVersion=\"1\"><PARAM id=\"inputGain\" value=\"1e300\"/>"
                                      "<PARAM id=\"outputGain\" value=\"-1000\"/><PARAM id=\"crossover\" value=\"250\"/>"
                                      "<PARAM id=\"preset\" value=\"7\"/><PARAM id=\"bypass\" value=\"-3\"/>"
                                      "<PARAM id=\"oversampling\" value=\"0.8\"/></Parameters>");
    h.processor->setStateInformation (block.getData(), (int) block.getSize());
    const struct
    {
        const char* id;
        float expected;
    } cases[] { { "inputGain", 20.0f }, { "outputGain", -40.0f }, { "crossover", 100.0f }, { "preset", 2.0f }, { "bypass", 0.0f }, { "oversampling", 1.0f } };
    const auto xml = xmlOf (saveState (*h.processor));
    ASSERT_NE (xml, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_FLOAT_EQ (valueOf (h, c.id), c.expected);
        // The saved text must hold the clamped number as well, not the one that was loaded.
        EXPECT_FLOAT_EQ (xml->getChildByAttribute ("id", c.id)->getStringAttribute ("value").getFloatValue(), c.expected);
    }
}

// Each text is given to all six parameters at once. Neither the live value nor the next save may
// show a trace of it.
TEST (StatePersistence, TextThatIsNoNumberIsNeverSavedBack)
{
    for (const char* text : { "abc", "", "0x10", "1,5", "5abc", "nan", "-inf", "1e400", "base64:AAAA" })
    {
        SCOPED_TRACE (text);
        ProcessorHarness h;
        // 1 is a legal value for every parameter in the list, including the switches and the
        // choice.
        for (const auto* id : allIds)
            h.set (id, 1.0f);
        juce::String params;
        for (const auto* id : allIds)
        {
            // Building the element through JUCE takes care of quoting the attribute values.
            auto param = juce::XmlElement ("PARAM");
            param.setAttribute ("id", id);
            param.setAttribute ("value", text);
            params << param.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
        }
        const auto block = rawStateBlock (("<Parameters stateVersion=\"1\">" + params + "</Parameters>").toStdString());
        h.processor->setStateInformation (block.getData(), (int) block.getSize());

        const auto xml = xmlOf (saveState (*h.processor));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), 6);
        for (const auto* id : allIds)
        {
            EXPECT_FLOAT_EQ (valueOf (h, id), 1.0f) << id;
            // Live value and saved text are checked separately, since rejecting a text on load
            // does not by itself remove it from the state tree.
            const auto saved = xml->getChildByAttribute ("id", id)->getStringAttribute ("value");
            // Must stop the test on failure, because the next line dereferences the optional.
            ASSERT_TRUE (parseStateNumber (saved).has_value()) << id << ": " << saved;
            EXPECT_FLOAT_EQ ((float) *parseStateNumber (saved), 1.0f) << id;
        }
    }
}

// The whole text has to be one finite decimal number. Surrounding spaces, a single sign and a
// missing digit group on one side of the point are fine; hex, a decimal comma, trailing letters
// and two numbers are not. The text "1e400" is refused because it overflows a double.
TEST (StatePersistence, StoredNumbersAreReadStrictly)
{
    const struct
    {
        const char* text;
        // An empty optional means the text is refused. The "-0" case matches 0.0 because the two
        // zeros compare equal.
        std::optional<double> expected;
    } cases[] {
        { "-6.0", -6.0 }, { " 5 ", 5.0 }, { "+2", 2.0 }, { ".5", 0.5 }, { "5.", 5.0 }, { "1e3", 1000.0 }, { "-0", 0.0 },
        { "", std::nullopt }, { " ", std::nullopt }, { "abc", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-infinity", std::nullopt }, { "0x10", std::nullopt }, { "1,5", std::nullopt }, { "5abc", std::nullopt },
        { "1e400", std::nullopt }, { "+-1", std::nullopt }, { "--1", std::nullopt }, { "+", std::nullopt }, { "1 2", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseStateNumber (c.text), c.expected) << "\"" << c.text << "\"";
}

// Whatever the reader accepts saves into a block that loads again with the
// same parameters, though JUCE writes a tab as "&#9;" and ">" as "&gt;",
// and settling the parameters adds elements.
TEST (StatePersistence, EveryAcceptedStateSavesIntoOneThatLoadsAgain)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters";
    const std::string params = "<PARAM id=\"inputGain\" value=\"7\"/><PARAM id=\"crossover\" value=\"30\"/>";
    // The sizes matter once JUCE writes the text: 900,000 tabs at four characters each become 3.6
    // million, and 300,000 brackets become 1.2 million. In the last case the root, two known
    // parameters and 4093 others make 4096 elements, and four known parameters are still absent
    // from it.
    const std::pair<const char*, std::string> accepted[] {
        { "root attribute of 900 KB of tabs", head + " stateVersion=\"1\" pad=\"" + std::string (900'000, '\t') + "\">" + params + "</Parameters>" },
        { "carried parameter of tabs", head + " stateVersion=\"2\">" + params + "<PARAM id=\"future\" value=\"" + std::string (300'000, '\t') + "\"/></Parameters>" },
        { "other element of closing brackets", head + " stateVersion=\"1\">" + params + "<Extra a=\"" + std::string (300'000, '>') + "\"/></Parameters>" },
        { "elements up to the limit", head + " stateVersion=\"2\">" + params + repeated ("<PARAM id=\"f\"/>", 4093) + "</Parameters>" },
    };
    for (const auto& [name, xml] : accepted)
    {
        SCOPED_TRACE (name);
        const auto block = rawStateBlock (xml);
        // Guards the premise: a state the reader refused would say nothing about saving.
        ASSERT_NE (readStateBlock (block.getData(), block.getSize()), nullptr);
        ProcessorHarness loaded;
        loaded.processor->setStateInformation (block.getData(), (int) block.getSize());
        ASSERT_EQ (valueOf (loaded, "inputGain"), 7.0f);

        const auto saved = saveState (*loaded.processor);
        EXPECT_NE (readStateBlock (saved.getData(), saved.getSize()), nullptr);
        // A second, fresh processor, so that values left over from the first load cannot hide a
        // failed reload.
        ProcessorHarness reloaded;
        reloaded.processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // Compared exactly, as a save and reload must not shift a value even slightly.
        for (const auto* id : allIds)
            EXPECT_EQ (valueOf (reloaded, id), valueOf (loaded, id)) << id;
    }
}
