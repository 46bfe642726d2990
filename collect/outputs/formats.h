#pragma once

// The outputs that --formats chooses from: the one place where each is named.

#include "outputs/sink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace collect {

struct Format
{
    QString name;        // as --formats names it
    QString description; // in Russian, for --help
    std::unique_ptr<Sink> (*create)(const OutputOptions &options);
};

// In the order in which they are written.
const std::vector<Format> &formats();

// The formats of a comma list, or nothing with the unknown name in *unknown.
std::optional<std::vector<const Format *>> chooseFormats(const QString &list, QString *unknown);

// "sqlite,csv": every format, the default of --formats.
QString allFormatNames();

} // namespace collect
