/*
 * Refuses every conversion: no buffer or count is touched, and errno names the converter as
 * invalid.
 */
#include "iconv.h"

#include <errno.h>

size_t iconv(iconv_t converter, char **input, size_t *input_left, char **output,
             size_t *output_left)
{
    (void)converter;
    (void)input;
    (void)input_left;
    (void)output;
    (void)output_left;
    errno = EBADF;
    return (size_t)-1;
}
