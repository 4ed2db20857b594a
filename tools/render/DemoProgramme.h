#pragma once

#include "AudioFiles.h"

// A built-in programme so the renderer has something musical to work on
// without any input: a bass line, a kick and a sustained chord, about 10 s of
// stereo at the given rate. Deterministic: the same samples every time.
AudioClip makeDemoProgramme (double sampleRate = 48000.0);
