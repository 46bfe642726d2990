// The reading of an archive's bytes, for libFuzzer: every entry it yields is
// checked as a result file; whatever the bytes, no crash and no hang.

#include "checks/filecheck.h"
#include "inputs/inputs.h"
#include "platform/filesystem.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const collect::Codebook codebook = collect::Codebook::load();
    static const bool names = (collect::platform::useUtf8ArchiveNames(), true);
    (void)names;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Each format by its own reader, as its name would choose it.
    const QString shown = bytes.startsWith("7z")     ? QStringLiteral("a.7z")
                          : bytes.startsWith("Rar!") ? QStringLiteral("a.rar")
                                                     : QStringLiteral("a.zip");
    collect::scanArchiveBytes(bytes, shown, [](collect::FoundFile &&found) {
        if (!found.bytes)
            return;
        collect::CheckedFile file;
        collect::checkFile(*found.bytes, codebook, file);
    });
    return 0;
}
