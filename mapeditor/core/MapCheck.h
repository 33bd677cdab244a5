#pragma once
// Whether a map plays, by the game's own rules and the bots' navigation:
// each team's respawn place holds its soldier, each base can be reached from
// the other team's respawn place with the moves a player has, and no place a
// soldier can get to keeps it out of the game (the rules let nobody leave
// the field, so a player falls out of the game only into a place from which
// neither base, or only one, can be reached again).
#include <string_view>
#include <vector>

#include "mapeditor/core/MapDocument.h"

// What keeps the cells from playing, in order: the respawn places, the
// bases, then (when both bases can be reached) the places that trap.
std::vector<TMapProblem> CheckMapPlay(const TMapCells& cells);

// A file's bytes: its shape's problems, then, when the shape is whole, its
// play's.
std::vector<TMapProblem> CheckMapText(std::string_view bytes);
