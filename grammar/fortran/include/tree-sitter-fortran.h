#ifndef TREE_SITTER_FORTRAN_H
#define TREE_SITTER_FORTRAN_H

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The Fortran language. Every call returns the same constant record.
const TSLanguage *tree_sitter_fortran(void);

/// The identifiers, joined by ':', that the scanners of parsers given the
/// language afterwards on the calling thread treat as macro identifiers (the
/// scanner is created when ts_parser_set_language is called). The text is
/// copied. An empty text means no macro identifiers; a null pointer returns to
/// the default, the environment variable TALVO_TS_MACRO_IDS.
void tree_sitter_fortran_set_macro_identifiers(const char *identifiers);

#ifdef __cplusplus
}
#endif

#endif
