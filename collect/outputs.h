#pragma once

// The sinks of the formats table, one factory each.

#include "sink.h"

#include <memory>

namespace collect {

std::unique_ptr<Sink> createSqliteSink(const OutputOptions &options); // results.sqlite
std::unique_ptr<Sink> createCsvSink(const OutputOptions &options);    // the CSV files

} // namespace collect
