#pragma once

// The longest texts that the workbook and the SPSS data hold, and the
// findings that say where a longer answer is cut and where it stays whole.

#include "model/checkedfile.h"

namespace collect {

// Characters of a workbook cell.
constexpr int WorkbookCellChars = 32767;

// Bytes of an SPSS string. SPSS itself takes 32 767, in segments of 255 bytes
// named after the variable; ReadStat names more than 36 segments of one
// variable alike, and PSPP renames them with a warning, so a string is kept
// to 36 segments.
constexpr int SpssStringBytes = 36 * 255;

// A note per free text of the respondent that an output of the run cuts
// (outputs, a set of Output bits): which item, which output, and which of
// the outputs written keep it whole.
QList<Finding> cutTextFindings(const CheckedFile &file, quint8 outputs);

// Where a free text stays whole among the outputs written (a set of Output
// bits), for the report's comments that are cut to read at a glance: "в листе
// «Комментарии» results.xlsx, в answers.csv и в results.sqlite", or "только в
// файлах анкет".
QString wholeTextPlaces(quint8 outputs);

} // namespace collect
