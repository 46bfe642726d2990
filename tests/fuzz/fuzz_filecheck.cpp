// The check of one result file's bytes, for libFuzzer: whatever the bytes,
// no crash, no hang, a status and findings within their bounds.

#include "checks/duplicates.h"
#include "checks/filecheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const collect::Codebook codebook = collect::Codebook::load();
    collect::CheckedFile file;
    file.source.name = QStringLiteral("12345678.dat");
    collect::checkFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), codebook,
                       file);
    if (file.findings.size() > 51 || (file.isRespondent() && file.textDigest.isEmpty()))
        std::abort();
    if (file.isRespondent())
        collect::respondentIdentifier(file);
    return 0;
}
