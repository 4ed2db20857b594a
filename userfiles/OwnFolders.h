#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its per-user files. Its own folders are used only
// as real folders, never through a link, so a damaged or hostile home cannot
// lead it to read or write anywhere else. An empty File stands for "nowhere":
// every reader then gives its defaults and every writer fails.

// $XDG_CONFIG_HOME when it holds an absolute UTF-8 path, else ~/.config (the XDG
// base-directory rule; JUCE's application data folder ignores the variable
// and reads a file in the home instead).
juce::File userConfigFolder();

// The home folder: $HOME when it holds an absolute UTF-8 path, else the
// account's (when that is one).
juce::File userHomeFolder();

// The maker's folder, "Ashgrove Plugins" in the user's configuration folder,
// which holds the preferences and the feedback folder.
juce::File makerFolder();

// Whether anything is at that name: a link (dangling or not) or a FIFO counts.
bool isPresent (const juce::File& file);

// Whether folder may be used as one of ours: a non-empty path that is a real
// folder (not a link to one) or does not exist yet.
bool isUsableOwnFolder (const juce::File& folder);

// parent/name when both may be used as our own folders, else nowhere.
juce::File ownFolder (const juce::File& parent, const juce::String& name);
