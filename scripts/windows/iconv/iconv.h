/* The iconv interface zbar's text decoding calls, for a Windows build without libiconv:
   conversions go through the code pages that Windows itself provides. */
#ifndef KVEX_WIN_ICONV_H
#define KVEX_WIN_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* to_code, const char* from_code);
size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
