/*
 * Maps a skill level to fixed tuning; levels below 1 play as 1, and 3 or above as 3.
 */
#include "bots/core/BotSkill.h"

#include <algorithm>

TBotSkill SkillOf(int level) {
  switch (std::clamp(level, MinSkill, MaxSkill)) {
    case 1: return TBotSkill{1, 5, 2, 2, 0.5f, TTargetRule::FirstSeen, false, 10};
    case 2: return TBotSkill{2, 3, 4, 1, 0.35f, TTargetRule::Nearest, true, 15};
    default: return TBotSkill{3, 1, 1, 0, 0.2f, TTargetRule::Weakest, true, 25};
  }
}
