#pragma once
// How well a bot plays, levels MinSkill..MaxSkill.
#include <cstdint>

constexpr int MinSkill = 1;
constexpr int MaxSkill = 3;
constexpr int DefaultSkill = 2;

// Whom a bot shoots when several enemies are in its lines of fire.
enum class TTargetRule {
  FirstSeen,  // the first line it looks along, its own facing first
  Nearest,
  Weakest,    // least health, then nearest
};

struct TBotSkill {
  int Level = DefaultSkill;  // MinSkill..MaxSkill
  int ReactionTicks = 3;  // ticks an enemy stays in a line of fire before the bot acts on it
  int BurstTicks = 4;     // ticks of holding Enter...
  int PauseTicks = 1;     // ...then of letting go; 0 holds on
  float MinChance = 0.35f;  // odds of a hit below which it does not shoot, 0..1
  TTargetRule Rule = TTargetRule::Nearest;
  bool Hunts = true;      // goes after enemies; else patrols and fights what it meets
  uint16_t LowAmmo = 15;  // shots left at which it heads home to buy
};

// Level clamped to MinSkill..MaxSkill.
TBotSkill SkillOf(int level);
