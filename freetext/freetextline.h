#pragma once

#include <QString>

namespace freetext {

// A multi-line text with its lines joined and nothing between them: what a
// free text becomes when it is saved, so that it fits one answer line.
QString joinLines(const QString &text);

} // namespace freetext
