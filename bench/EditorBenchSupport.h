#pragma once

#include "HeadlessEditor.h"
#include "editor/PluginEditor.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// What the editor benchmarks share: an empty temporary home (see
// TemporaryHome) with a preferences file of the benchmarks' own for the skin
// choice, set up once. JUCE itself is set up by the main
// (bench/JuceBenchMain.cpp), so it is shut down before static objects go.
inline void initialiseEditorWorld()
{
    struct EditorWorld
    {
        EditorWorld()
        {
            PluginEditor::setPreferencesFile (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("bench.settings"));
        }
        TemporaryHome home;
    };
    static EditorWorld world;
}

// A line of /proc/self/status in megabytes ("VmRSS:", "VmHWM:"); 0 if absent.
inline double statusMegabytes (const std::string& key)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (key, 0) == 0)
            return std::stod (line.substr (key.size())) / 1024.0;
    return 0.0;
}

// A skin as a benchmark argument: its index in skins().
inline std::int64_t skinArgument (SkinId skin)
{
    return static_cast<std::int64_t> (skinIndex (skin));
}

inline std::vector<std::int64_t> everySkinArgument()
{
    std::vector<std::int64_t> arguments;
    for (const auto& skin : skins())
        arguments.push_back (skinArgument (skin.id));
    return arguments;
}

inline const Skin& skinOfArgument (std::int64_t argument)
{
    return skins()[static_cast<size_t> (argument)];
}
