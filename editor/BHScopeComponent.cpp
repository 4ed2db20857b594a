#include "editor/BHScopeComponent.h"

BHScopeComponent::BHScopeComponent (PluginProcessor&) {}
