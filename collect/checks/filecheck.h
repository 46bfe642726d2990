#pragma once

// Reading one result file and checking it against its questionnaire, by the
// rules the program itself keeps when it writes one.

#include "model/checkedfile.h"
#include "model/codebook.h"

#include <QByteArray>

namespace collect {

// Reads the bytes as a result file and fills in status, header, answers,
// findings and digest; source and index are left as they are.
void checkFile(const QByteArray &bytes, const Codebook &codebook, CheckedFile &file);

// A file larger than the inputs read (MaxFileSize), rejected without being read.
void rejectTooLarge(CheckedFile &file);

} // namespace collect
