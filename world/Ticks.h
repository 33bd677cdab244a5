#pragma once
// The game's clock: the rules run one tick every TickMs, and the half-second
// timer (animation, respawn) every HalfSecondMs. Every client of the rules
// keeps this beat: the game window's timers, the bots, the match simulator.

constexpr int TickMs = 100;
constexpr int HalfSecondMs = 500;
constexpr int TicksPerHalfSecond = HalfSecondMs / TickMs;
constexpr int TicksPerSecond = 1000 / TickMs;
