#ifndef TREE_SITTER_FORTRAN_H
#define TREE_SITTER_FORTRAN_H

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The Fortran language. Every call returns the same constant record.
const TSLanguage *tree_sitter_fortran(void);

#ifdef __cplusplus
}
#endif

#endif
