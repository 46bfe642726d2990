#pragma once

#include <QString>

// Names the program's taskbar entry and captions the setup screen's warning.
inline const QString ApplicationTitle = QStringLiteral("Анкетирование 2014/2015");
