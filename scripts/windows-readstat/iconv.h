/* The part of iconv that ReadStat's SPSS writer is compiled against. The
 * writer writes UTF-8 and opens no converter; the one function it reaches,
 * readstat_convert(), calls iconv() only for a reader's converter. No
 * converter can be opened here (there is no iconv_open()), so every call
 * is given an invalid one and fails as iconv() does for it. */
#ifndef ANKETA_WINDOWS_ICONV_H
#define ANKETA_WINDOWS_ICONV_H

#include <stddef.h>

typedef void *iconv_t;

size_t iconv(iconv_t converter, char **input, size_t *input_left, char **output,
             size_t *output_left);

#endif
