/*
 * Reads through platform::InputFile, either a range of an open file or a whole file by path,
 * looping because one read may return fewer bytes than asked.
 */
#include "inputs/readfile.h"

#include "sheet/systemerror.h"

namespace collect {

QByteArray readInputAt(const platform::InputFile &file, qint64 offset, qint64 bytes)
{
    QByteArray read(bytes, '\0');
    qint64 done = 0;
    while (done < bytes) {
        const qint64 got = file.readAt(offset + done, read.data() + done, bytes - done);
        // A failed read ends the loop just as the end of the file does: the caller sees only a
        // shorter result.
        if (got <= 0)
            break;
        done += got;
    }
    read.resize(done);
    return read;
}

bool readInputFile(const QByteArray &path, qint64 limit, QByteArray &bytes, QString *why)
{
    platform::InputFile file;
    if (!file.open(path, why))
        return false;
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = file.readAt(bytes.size(), buffer, sizeof buffer);
        if (got < 0) {
            *why = platform::readReason(lastSystemError());
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
        // Tested after appending, so a size above limit tells the caller that the file is too
        // long.
        if (bytes.size() > limit)
            break;
    }
    return true;
}

} // namespace collect
