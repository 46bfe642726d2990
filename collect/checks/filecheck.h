#pragma once

// Reading one result file and checking it against its questionnaire, by the
// rules the program itself keeps when it writes one.

#include "model/checkedfile.h"
#include "model/codebook.h"

#include <QByteArray>

namespace collect {

// Larger files are not read: the longest a respondent can write is far shorter.
constexpr qint64 MaxFileSize = qint64(16) * 1024 * 1024;

// Reads the bytes as a result file and fills in status, header, answers,
// findings and digest; source and index are left as they are.
void checkFile(const QByteArray &bytes, const Codebook &codebook, CheckedFile &file);

// A file larger than MaxFileSize, rejected without being read.
void rejectTooLarge(CheckedFile &file);

} // namespace collect
