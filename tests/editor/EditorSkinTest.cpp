/*
 * Follows the skin choice from the switch button to the preferences file and into the next editor,
 * then checks what each skin shows and how the black cover fades. A click stores the new skin and
 * covers the window; timer ticks, called by hand here, clear the cover step by step. The button is
 * labelled with the skin it leads to, so "MODERN" means that Vintage is showing. A newly opened
 * editor is covered too, so tests that look at pixels call finishFade first.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PictureDifference.h"
#include "userfiles/SkinPreferences.h"

#include <set>

namespace
{
using EditorSkinTest = EditorFixture;

// The test main points HOME at an empty temporary folder, so the per-user
// file here is a scratch one.
TEST_F (EditorSkinTest, WithoutPreferencesTheEditorOpensVintageAndOneSwitchIsRememberedForTheNextEditor)
{
    PluginEditor::setPreferencesFile ({});
    // Checked before the first deletion: without a file of its own the editor uses the one under
    // the home folder, and a run with a real home must stop here rather than delete a user's
    // choice.
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().startsWith ("/tmp/"));
    preferencesFile().deleteFile();

    open();
    auto* skin = find<juce::Button> ("skin");
    ASSERT_NE (skin, nullptr);
    EXPECT_EQ (skin->getButtonText(), "MODERN");
    EXPECT_FALSE (find ("bhScope")->isVisible());

    skin->onClick();

    ASSERT_TRUE (preferencesFile().existsAsFile());
    const auto xml = juce::XmlDocument::parse (preferencesFile());
    ASSERT_NE (xml, nullptr);
    // JUCE's PropertiesFile keeps each setting as an element with a name and a val attribute, so
    // the entry is found by its name attribute.
    const auto* entry = xml->getChildByAttribute ("name", "vintageSkin");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getStringAttribute ("val"), "0");

    open();
    EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), "VINTAGE");
    EXPECT_TRUE (find ("bhScope")->isVisible());
    // Tests that use the per-user file share it, so the stored Modern choice must not stay behind
    // for the next one.
    preferencesFile().deleteFile();
}

// Earlier builds kept the choice in ~/Ashgrove Plugins on Linux.
TEST_F (EditorSkinTest, AChoiceWhereEarlierBuildsKeptItIsMovedWhenAnEditorOpens)
{
    PluginEditor::setPreferencesFile ({});
    preferencesFile().deleteFile();
    const auto former = formerPreferencesFile();
    // The folder has to exist before the file can be written into it.
    ASSERT_TRUE (former.getParentDirectory().createDirectory());
    ASSERT_TRUE (former.replaceWithText ("<PROPERTIES><VALUE name=\"vintageSkin\" val=\"0\"/></PROPERTIES>"));

    open();

    EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), "VINTAGE");
    // The choice is moved, not copied: the old file goes, and so does its folder once nothing is
    // left in it. The value itself must arrive unchanged in the new place.
    EXPECT_FALSE (former.exists());
    EXPECT_FALSE (former.getParentDirectory().exists());
    EXPECT_EQ (readSkinChoice (preferencesFile()), "0");
    preferencesFile().deleteFile();
}

TEST_F (EditorSkinTest, AnUnreadablePreferencesFileMeansVintage)
{
    // The text ends inside a tag, so it does not parse, although the setting's name can already be
    // seen in it.
    ASSERT_TRUE (preferences.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"vintageSkin\""));

    open();

    EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), "MODERN");
}

// Processing instructions hung JUCE's parser; deep nesting overflowed its stack.
TEST_F (EditorSkinTest, ADamagedPreferencesFileOpensVintageAndIsReplacedByTheNextSwitch)
{
    // The first text holds a complete entry for Modern, yet Vintage is expected: a processing
    // instruction rules out the whole file, not just the part around it. The second is 600,000
    // opening brackets in a row.
    const std::string damaged[] {
        "<?xml version=\"1.0\"?><PROPERTIES><?pi x?>text<VALUE name=\"vintageSkin\" val=\"0\"/></PROPERTIES>",
        "<PROPERTIES>" + std::string (600'000, '<') + "</PROPERTIES>",
    };
    for (const auto& content : damaged)
    {
        ASSERT_TRUE (preferences.getFile().replaceWithText (content));

        open();
        EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), "MODERN");
        find<juce::Button> ("skin")->onClick();

        // Modern can only come from the file, since a damaged one gives Vintage. This shows that
        // the switch replaced the bad content with something readable.
        open();
        EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), "VINTAGE");
    }
}

// Users' files hold the values earlier builds wrote ("1" Vintage, "0"
// Modern, through JUCE's PropertiesFile) and were read as JUCE's getBoolValue
// reads them; every such file keeps its choice.
TEST_F (EditorSkinTest, PreferencesOfEarlierBuildsKeepTheirChoice)
{
    // Whole numbers other than 0 mean Vintage, negative ones included, and so does "true" in any
    // case and with spaces around it. "0.9" means Modern because only its whole part, 0, counts.
    const std::pair<const char*, SkinId> stored[] {
        { "1", SkinId::vintage },
        { "0", SkinId::modern },
        { "true", SkinId::vintage },
        { " TRUE ", SkinId::vintage },
        { "2", SkinId::vintage },
        { "-1", SkinId::vintage },
        { "false", SkinId::modern },
        { "no", SkinId::modern },
        { "", SkinId::modern },
        { "0.9", SkinId::modern },
    };
    for (const auto& [value, skin] : stored)
    {
        SCOPED_TRACE (std::string ("\"") + value + "\"");
        ASSERT_TRUE (preferences.getFile().replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"vintageSkin\" val=\"")
                                                            + value + "\"/>\n</PROPERTIES>\n"));
        open();
        // The scope belongs to Modern and this bypass to Vintage, so the two checks together also
        // catch an editor that shows a mix of both skins.
        EXPECT_EQ (find ("bhScope")->isVisible(), skin == SkinId::modern);
        EXPECT_EQ (find ("vintageBypass")->isVisible(), skin == SkinId::vintage);
    }
}

// Each skin is stored as the value earlier builds read as that skin, and
// read back as itself; the switch steps through every skin and back.
TEST_F (EditorSkinTest, EverySkinIsStoredAsEarlierBuildsStoredItAndTheSwitchVisitsEachOnce)
{
    const std::pair<SkinId, const char*> expected[] { { SkinId::modern, "0" }, { SkinId::vintage, "1" } };
    for (const auto& [skin, value] : expected)
    {
        PluginEditor::storeSkinChoice (skin);
        const auto xml = juce::XmlDocument::parse (preferences.getFile());
        ASSERT_NE (xml, nullptr);
        const auto* entry = xml->getChildByAttribute ("name", "vintageSkin");
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getStringAttribute ("val"), value);
        // The default passed in is the opposite of the expected answer: for Modern it is true
        // while false is expected. A missing entry therefore fails instead of passing by luck.
        EXPECT_EQ (juce::PropertiesFile (preferences.getFile(), {}).getBoolValue ("vintageSkin", skin == SkinId::modern),
                   skin == SkinId::vintage)
            << "as earlier builds read it";
    }

    std::set<juce::String> storedValues, names;
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        // insert reports false in second when the value is already in the set, which would mean
        // that two skins share it.
        EXPECT_TRUE (storedValues.insert (skin.storedValue).second) << "a stored value names one skin";
        EXPECT_TRUE (names.insert (skin.name.toLowerCase()).second) << "a name names one skin";
        EXPECT_EQ (skinStoredAs (skin.storedValue), skin.id);
        // Names are looked up without regard to case, which is why the set above compares them in
        // lower case.
        EXPECT_EQ (skinNamed (skin.name.toUpperCase()), skin.id);
    }
    EXPECT_EQ (skinNamed ("retro"), std::nullopt);

    open (skins().front().id);
    std::vector<juce::String> visited;
    for (size_t click = 0; click < skins().size(); ++click)
    {
        // Read before the click, so it names the skin that this click will lead to.
        visited.push_back (find<juce::Button> ("skin")->getButtonText());
        find<juce::Button> ("skin")->onClick();
        // The choice is stored during the click itself, and it is the skin after the current one
        // in list order.
        EXPECT_EQ (readSkinChoice (preferences.getFile()), skinFor (skinAfter (skins()[click].id)).storedValue);
    }
    EXPECT_EQ (find<juce::Button> ("skin")->getButtonText(), visited.front()) << "back where it started";
    std::vector<juce::String> everyOtherName;
    // Starts at 1 and wraps round, because the first label read is the second skin's name. With
    // two skins the indices are 1 and then 0.
    for (size_t i = 1; i <= skins().size(); ++i)
        everyOtherName.push_back (skins()[i % skins().size()].name.toUpperCase());
    EXPECT_EQ (visited, everyOtherName);
}

struct Shown
{
    const char* id;
    bool inVintage;
    bool inModern;
};

TEST_F (EditorSkinTest, EachSkinShowsItsOwnControls)
{
    // Only the scope and the two bypass controls depend on the skin. All ids must be found in both
    // skins, since a control that is not shown is hidden rather than absent.
    const Shown table[] = {
        { "bhScope", false, true },     { "modernBypass", false, true }, { "vintageBypass", true, false },
        { "inputGain", true, true },    { "crossover", true, true },     { "outputGain", true, true },
        { "character", true, true },    { "oversampling", true, true },  { "skin", true, true },
    };

    for (const auto& skin : skins())
    {
        open (skin.id);
        for (const auto& row : table)
        {
            auto* control = find (row.id);
            ASSERT_NE (control, nullptr) << row.id;
            EXPECT_EQ (control->isVisible(), skin.id == SkinId::vintage ? row.inVintage : row.inModern) << row.id << " " << skin.name;
        }
        for (const auto* text : { "INPUT", "HYSTERESIS", "OUTPUT" })
        {
            auto* label = caption (text);
            ASSERT_NE (label, nullptr) << text;
            EXPECT_TRUE (label->isVisible()) << text;
        }
    }
}

// The cover is measured on a pixel of the panel that no control covers.
juce::Colour coverProbe (const juce::Image& image)
{
    return image.getPixelAt (300, 40);
}

TEST_F (EditorSkinTest, ASwitchCoversEverythingInBlackAndClearsInTenTicks)
{
    open (SkinId::vintage);
    // The new editor's own fade has to be over, or the black found below could be left from
    // opening instead of coming from the switch.
    finishFade();

    find<juce::Button> ("skin")->onClick();

    // Everything, the resize grip in the corner included.
    const auto covered = snapshot();
    const juce::Rectangle<int> corner (covered.getWidth() - 20, covered.getHeight() - 20, 20, 20);
    // Every seventh column is enough for the large surfaces, but the grip's thin lines could fall
    // between the samples, so the step drops to one inside the corner.
    for (int y = 0; y < covered.getHeight(); ++y)
        for (int x = 0; x < covered.getWidth(); x += corner.contains (x, y) ? 1 : 7)
            ASSERT_EQ (covered.getPixelAt (x, y).getARGB(), 0xff000000) << x << "," << y;

    // Black has a brightness of 0, so the very first tick must already let some of the panel
    // through.
    float last = 0.0f;
    for (int tick = 1; tick <= 9; ++tick)
    {
        editor->timerCallback();
        const float brightness = coverProbe (snapshot()).getPerceivedBrightness();
        EXPECT_GT (brightness, last) << "tick " << tick;
        last = brightness;
    }
    editor->timerCallback();
    const auto cleared = snapshot();
    EXPECT_GT (coverProbe (cleared).getPerceivedBrightness(), last);
    // The tick that clears the cover is the last: no tick repaints what
    // did not change.
    EXPECT_FALSE (editor->isTimerRunning());
}

TEST_F (EditorSkinTest, EachSkinDrawsItsResizeGripInTheCornerClearOfTheArt)
{
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        finishFade();
        const auto withGrip = snapshot();
        // Both pictures come from the same editor with the fade finished, so the handle is the
        // only thing that can differ between them.
        editor->setResizable (true, false); // the window alone, without the corner handle
        const auto without = snapshot();

        // At 600 pixels a unit is a pixel: the grip keeps within ten units of
        // the corner (one more for its shadow and edges), where the Vintage
        // screw and the Modern scope do not reach.
        const auto inReach = [] (int x, int y) { return x + y >= 2 * 600 - 12; };
        EXPECT_EQ (meanDifference (withGrip, without, [&] (int x, int y) { return ! inReach (x, y); }), 0.0);
        EXPECT_GT (meanDifference (withGrip, without, inReach), 1.0) << "a grip is drawn";
    }
}

TEST_F (EditorSkinTest, ASecondSwitchDuringTheFadeStartsItAgainFromFull)
{
    open (SkinId::vintage);
    auto* skin = find<juce::Button> ("skin");
    skin->onClick();
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();
    // Confirms that the cover is already partly clear; otherwise full black after the second click
    // would prove nothing.
    ASSERT_NE (coverProbe (snapshot()).getARGB(), 0xff000000);

    skin->onClick();

    EXPECT_EQ (coverProbe (snapshot()).getARGB(), 0xff000000);
    EXPECT_TRUE (editor->isTimerRunning());
}

TEST_F (EditorSkinTest, ANewEditorFadesInFromBlack)
{
    open (SkinId::modern);

    // Taken before any tick, so it shows the very first picture a user would see.
    EXPECT_EQ (coverProbe (snapshot()).getARGB(), 0xff000000);
    finishFade();
    EXPECT_NE (coverProbe (snapshot()).getARGB(), 0xff000000);
}
} // namespace
