/* Converts between the character sets zbar names (UTF-8, ISO8859-n, SJIS, BIG-5, CPnnn...)
   through Windows code pages. Each call converts its whole input or fails, which is how
   zbar uses it: a failure makes it try the next candidate set. */
#include "iconv.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef struct {
  UINT to;
  UINT from;
} conversion;

static int same(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
    if (x != y) return 0;
  }
  return *a == *b;
}

static UINT code_page(const char* name) {
  static const struct {
    const char* name;
    UINT page;
  } named[] = {{"UTF-8", CP_UTF8}, {"UTF8", CP_UTF8},      {"SJIS", 932},
               {"SHIFT_JIS", 932}, {"BIG-5", 950},         {"BIG5", 950},
               {"ASCII", 20127},   {"US-ASCII", 20127},    {"GB18030", 54936},
               {"EUC-KR", 51949},  {"ISO8859-1", 28591}};
  for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i) {
    if (same(name, named[i].name)) return named[i].page;
  }
  /* ISO8859-n and ISO-8859-n map to 28590 + n; CPnnn and WINDOWS-nnn to nnn. */
  const char* digits = NULL;
  if (!strncmp(name, "ISO8859-", 8)) digits = name + 8;
  else if (!strncmp(name, "ISO-8859-", 9)) digits = name + 9;
  if (digits) {
    const long part = strtol(digits, NULL, 10);
    return part >= 1 && part <= 16 ? (UINT)(28590 + part) : 0;
  }
  if (!strncmp(name, "CP", 2)) return (UINT)strtoul(name + 2, NULL, 10);
  if (!strncmp(name, "WINDOWS-", 8)) return (UINT)strtoul(name + 8, NULL, 10);
  return 0;
}

iconv_t iconv_open(const char* to_code, const char* from_code) {
  const UINT to = code_page(to_code), from = code_page(from_code);
  if (!to || !from || !IsValidCodePage(to) || !IsValidCodePage(from)) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  conversion* cd = malloc(sizeof *cd);
  if (!cd) return (iconv_t)-1;
  cd->to = to;
  cd->from = from;
  return cd;
}

size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left) {
  const conversion* conv = cd;
  if (!in || !*in || !*in_left) return 0;
  if (*in_left > INT_MAX || *out_left > INT_MAX) {
    errno = EINVAL;
    return (size_t)-1;
  }
  /* Code pages such as ISO8859-1 reject the flag; for them every byte is valid anyway. */
  const DWORD strict = conv->from == CP_UTF8 || conv->from == 932 || conv->from == 950 ||
                               conv->from == 54936 || conv->from == 51949
                           ? MB_ERR_INVALID_CHARS
                           : 0;
  const int wide = MultiByteToWideChar(conv->from, strict, *in, (int)*in_left, NULL, 0);
  if (wide <= 0) {
    errno = EILSEQ;
    return (size_t)-1;
  }
  WCHAR* text = malloc((size_t)wide * sizeof *text);
  if (!text) return (size_t)-1;
  MultiByteToWideChar(conv->from, strict, *in, (int)*in_left, text, wide);
  const int bytes = WideCharToMultiByte(conv->to, 0, text, wide, NULL, 0, NULL, NULL);
  if (bytes <= 0 || (size_t)bytes > *out_left) {
    free(text);
    errno = bytes <= 0 ? EILSEQ : E2BIG;
    return (size_t)-1;
  }
  WideCharToMultiByte(conv->to, 0, text, wide, *out, bytes, NULL, NULL);
  free(text);
  *in += *in_left;
  *in_left = 0;
  *out += bytes;
  *out_left -= (size_t)bytes;
  return 0;
}

int iconv_close(iconv_t cd) {
  free(cd);
  return 0;
}
