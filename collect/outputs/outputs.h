#pragma once

// The sinks of the formats table, one factory each.

#include "model/sink.h"

#include <QString>

#include <memory>

namespace collect {

// The report and the workbook, under the names that the window opens them by.
inline const QString ReportFileName = QStringLiteral("report.html");
inline const QString WorkbookFileName = QStringLiteral("results.xlsx");

std::unique_ptr<Sink> createSqliteSink(const OutputOptions &options); // results.sqlite
std::unique_ptr<Sink> createCsvSink(const OutputOptions &options);    // the CSV files
std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options);   // results.xlsx
std::unique_ptr<Sink> createSavSink(const OutputOptions &options);    // qNN.sav, qNN.sps
std::unique_ptr<Sink> createHtmlSink(const OutputOptions &options);   // report.html

} // namespace collect
