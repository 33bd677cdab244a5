#pragma once
// One 60x60 soldier cell: team 0/1, facing 1 down, 2 up, 3 right, 4 left,
// walking step 0/1, firing or not. Drawn on a key-coloured 60x60 image.
#include <QImage>

QImage DrawSoldier(int team, int dir, int step, bool firing);
