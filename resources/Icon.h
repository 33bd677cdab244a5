#pragma once
#include <QIcon>

// The programs' window icon: the soldier tools/artgen draws, in every size
// it writes to resources/icons/.
QIcon DorvexIcon();
