#pragma once

// The sinks of the formats table, one factory each.

#include "outputs/sink.h"

#include <memory>

namespace collect {

std::unique_ptr<Sink> createSqliteSink(const OutputOptions &options); // results.sqlite
std::unique_ptr<Sink> createCsvSink(const OutputOptions &options);    // the CSV files
std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options);   // results.xlsx
std::unique_ptr<Sink> createSavSink(const OutputOptions &options);    // qNN.sav, qNN.sps
std::unique_ptr<Sink> createHtmlSink(const OutputOptions &options);   // report.html

} // namespace collect
