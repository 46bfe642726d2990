#pragma once

#include <QPixmap>
#include <QSize>

// A drawing of an open notebook with a pencil, the setup screen's decoration.
QPixmap notebookPicture(const QSize &size);
