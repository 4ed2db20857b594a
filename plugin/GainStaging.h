#pragma once

// The processor's gain staging: what the three level controls and the
// Character make of the ramp targets inside each model. Pure single-precision
// arithmetic, so hosts hear the same levels on every machine.
struct GainTargets
{
    float inputDb = 0.0f;   // before the core
    float outputDb = 0.0f;  // after the core
    float inputGain = 1.0f; // linear
    float outputGain = 1.0f;
    float driveShape = 1.0f; // the d of the drive law; non-finite leaves drive/makeup alone
    float drive = 1.0f;
    float makeup = 1.0f;
    float crossover = 0.0f; // Hysteresis amount handed to the model, 0..1
};

// inputDb / outputDb: the two gain parameters; character: 0..2;
// crossover: the Hysteresis parameter / 100, already clamped to 0..1.
GainTargets computeGainTargets (float inputGainDb, float outputGainDb, int character, float crossover) noexcept;
