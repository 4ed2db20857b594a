#pragma once

#include "Measurements.h"

// The plug-in's processor as the system under test: a fresh processor per
// run, its parameters set through the parameter objects, driven through the
// offline host (renderOffline) in 512-sample blocks as a host would.
SystemOutput runProcessor (const SystemSettings& settings, const StereoSignal& input, double sampleRate);
