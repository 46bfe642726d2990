#pragma once

// The outputs that --formats chooses from: the one place where each is named.

#include "model/sink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace collect {

// Each output as a bit, so that the outputs of a run are a set: a text
// that names outputs names only those written.
enum Output : quint8 {
    DatabaseOutput = 1 << 0,
    CsvOutput = 1 << 1,
    WorkbookOutput = 1 << 2,
    SpssOutput = 1 << 3,
    ReportOutput = 1 << 4,
};

struct Format
{
    QString name;        // as --formats names it
    QString description; // in Russian, for --help
    Output output;
    std::unique_ptr<Sink> (*create)(const OutputOptions &options);
};

// In the order in which they are written.
const std::vector<Format> &formats();

// The outputs of the formats, as a set of Output bits.
quint8 outputsOf(const std::vector<const Format *> &formats);

// The formats of a comma list, or nothing with the unknown name in *unknown.
std::optional<std::vector<const Format *>> chooseFormats(const QString &list, QString *unknown);

// "sqlite,csv": every format, the default of --formats.
QString allFormatNames();

} // namespace collect
