// What the factory presets hold, written out here independently of the plug-in's own
// table: the slot names in order, how many parameters each slot sets, and the full value
// lists of two presets.
#pragma once

inline constexpr int kNumFactorySlots = 27;

inline const char* const kPresetNames[kNumFactorySlots] = {
    "Empty",
    "Full Bypass",
    "[DRUM]  Decorate the Peaks",
    "[DRUM]  Dirt Mover",
    "[DRUM]  Loop Mangler",
    "[DRUM]  Heavy Comp",
    "[DRUM]  Put Him in the Tank",
    "[EPIANO]  Duck and Cover",
    "[EPIANO]  Intense Tremolo",
    "[EPIANO]  Vintage Combo",
    "[FX]  3AM and I Hate This band",
    "[FX]  Planet of the Trance Sweeps",
    "[FX]  Short Wave",
    "[FX]  Toyland Chase",
    "[GUITAR]  Chord Smoothener",
    "[GUITAR]  Chord Sweetener",
    "[GUITAR]  Chord Vogonizer",
    "[GUITAR]  Sergeant Love",
    "[GUITAR]  Sergeant Hate",
    "[GUITAR]  Spiced Tremolo",
    "[GUITAR]  Swirly Tail 3000",
    "[GUITAR]  Touch-Wah",
    "[SYNTH]  Bass Shape",
    "[SYNTH]  Bidirectional Phaser",
    "[SYNTH]  Chord Groove",
    "[SYNTH]  Rehydration",
    "[VOX]  Doublexpander",
};

// How many parameters each slot sets; none of the others may leave its default.
inline constexpr int kNamedCounts[kNumFactorySlots] = {0,  4,  29, 59, 59, 11, 15, 59, 59, 59, 33, 12, 59, 59,
                                                       59, 59, 59, 59, 59, 59, 59, 12, 59, 21, 59, 42, 59};

// Slots 3 and 26 set parameters 0 to 58, in this order.
inline constexpr double kDirtMover[59] = {
    0, 4.12, 0.05,    0.02, 0,      0, 0, 4,    0.25, -18, -3,   -16.17, 3,    0, 0.2, 0.01, 0.58, 0, 1, 0,
    1, 1,    7929.93, 0.06, 195.92, 1, 3, 0,    0.67, 1,   0,    2,      0,    1, 4,   1,    3400, 4, 1, 110,
    4, 1,    12000,   0.7,  1,      1, 4, 0.56, 0.7,  0,   0.49, 0.01,   0.59, 1, 2,   0,    1,    0, 1};
inline constexpr double kDoublexpander[59] = {
    0,    0, 1,     0.28, 1, 1,     3,      3,       0.18, -22.53,  -12.87, -23.13, 3.2,     0,    0,
    0.22, 0, 0.07,  0,    1, 4,     0.32,   4335.81, 0.44, 10,      0,      3,      0.68,    0.32, 0,
    0,    3, -0.74, 1,    0, -0.29, 5026.6, 4,       0.65, 1740.55, 4,      -0.1,   1315.53, 0.85, 1,
    1,    3, -0.29, 0.53, 3, -0.04, 0.83,   1,       1,    3,       0.3,    0.53,   0,       1};
