// libxlsxwriter deflates the parts of a workbook at zlib's default level and
// has no setting for it. A region's workbook is some 300 MB of XML, which
// the default level deflates in about 5 s on one thread after the last
// sheet is written, and the fastest level in about 2 s, for a file a third
// larger (46 MB against 34 MB for 10^5 respondents). So the collector
// defines zlib's deflateInit2_, which the dynamic linker binds before
// zlib's own for every library of the process, and passes each call on to
// zlib with its fastest level where its default level was asked for.
// Compiled into each program that links the collector's library: an object
// of a static library would be left out, nothing calling it by name.

#include <zlib.h>

#include <dlfcn.h>

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel,
                             int strategy, const char *version, int streamSize)
{
    using Init = int (*)(z_streamp, int, int, int, int, int, const char *, int);
    static const auto zlibOwn = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit2_"));
    if (!zlibOwn)
        return Z_VERSION_ERROR;
    return zlibOwn(stream, level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level, method,
                   windowBits, memLevel, strategy, version, streamSize);
}
