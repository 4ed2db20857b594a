// A Standalone settings file found at start-up. Whatever the settings check
// leaves in place is then read as the Standalone and JUCE read it: loaded by
// JUCE's PropertiesFile, every value parsed as XML (JUCE does so when it
// saves the file), and filterState decoded from base64. None of it may
// crash, hang or allocate without bound; a file set aside keeps its bytes.
#include "userfiles/SettingsFileCheck.h"
#include "FuzzInputFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static const auto& folderName = *new juce::TemporaryFile();
    const auto folder = folderName.getFile();
    folder.deleteRecursively();
    if (! folder.createDirectory().wasOk())
        __builtin_trap();

    juce::PropertiesFile::Options options;
    options.applicationName = "app";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    options.doNotSave = true;
    const auto file = options.getDefaultFile();
    if (! writeFuzzInput (file, data, size))
        __builtin_trap();

    if (const auto aside = setAsideUnreadableSettings (file); aside != juce::File())
    {
        juce::MemoryBlock kept;
        if (file.exists() || ! aside.loadFileAsData (kept) || kept != juce::MemoryBlock (data, size))
            __builtin_trap();
        return 0;
    }

    juce::PropertiesFile settings (options);
    for (const auto& key : settings.getAllProperties().getAllKeys())
        settings.getXmlValue (key);
    juce::MemoryBlock state;
    state.fromBase64Encoding (settings.getValue ("filterState"));
    return 0;
}
