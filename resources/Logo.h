#pragma once
#include <QPixmap>

// The 100x20 "DORVEX" logo, transparent around the letters.
QPixmap DorvexLogo();
