// libclang, loaded when the first C or C++ source is parsed rather than
// when the library is loaded: a run that parses no C or C++ (a Fortran
// project, "--version", "--help") does not pay for loading the shared LLVM.
// The C front end includes this header instead of <clang-c/Index.h> and
// calls the libclang functions by their usual names.
#ifndef ZQ_FRONTEND_C_LIBCLANG_H
#define ZQ_FRONTEND_C_LIBCLANG_H

#include <clang-c/Index.h>

#include <string>

namespace zq {

// Every libclang function the engine calls.
#define ZQ_LIBCLANG_FUNCTIONS(X) \
  X(clang_CXXMethod_isVirtual) \
  X(clang_Cursor_Evaluate) \
  X(clang_Cursor_getArgument) \
  X(clang_Cursor_getNumArguments) \
  X(clang_Cursor_getStorageClass) \
  X(clang_Cursor_isNull) \
  X(clang_Cursor_isVariadic) \
  X(clang_EvalResult_dispose) \
  X(clang_EvalResult_getAsDouble) \
  X(clang_EvalResult_getAsLongLong) \
  X(clang_EvalResult_getKind) \
  X(clang_Location_isInSystemHeader) \
  X(clang_Type_visitFields) \
  X(clang_createIndex) \
  X(clang_disposeDiagnostic) \
  X(clang_disposeIndex) \
  X(clang_disposeString) \
  X(clang_disposeTokens) \
  X(clang_disposeTranslationUnit) \
  X(clang_equalCursors) \
  X(clang_equalTypes) \
  X(clang_getArrayElementType) \
  X(clang_getArraySize) \
  X(clang_getCString) \
  X(clang_getCanonicalCursor) \
  X(clang_getCanonicalType) \
  X(clang_getClangVersion) \
  X(clang_getCursorBinaryOperatorKind) \
  X(clang_getCursorExtent) \
  X(clang_getCursorKind) \
  X(clang_getCursorLocation) \
  X(clang_getCursorReferenced) \
  X(clang_getCursorResultType) \
  X(clang_getCursorSemanticParent) \
  X(clang_getCursorSpelling) \
  X(clang_getCursorType) \
  X(clang_getCursorUnaryOperatorKind) \
  X(clang_getDiagnostic) \
  X(clang_getDiagnosticLocation) \
  X(clang_getDiagnosticSeverity) \
  X(clang_getDiagnosticSpelling) \
  X(clang_getFile) \
  X(clang_getFileContents) \
  X(clang_getExpansionLocation) \
  X(clang_getFileLocation) \
  X(clang_getFileName) \
  X(clang_getInclusions) \
  X(clang_getLocation) \
  X(clang_getLocationForOffset) \
  X(clang_getNullCursor) \
  X(clang_getSpellingLocation) \
  X(clang_getNumDiagnostics) \
  X(clang_getPointeeType) \
  X(clang_getRange) \
  X(clang_getRangeEnd) \
  X(clang_getRangeStart) \
  X(clang_getTokenKind) \
  X(clang_getTokenLocation) \
  X(clang_getTokenSpelling) \
  X(clang_getTranslationUnitCursor) \
  X(clang_getTypeDeclaration) \
  X(clang_getTypeSpelling) \
  X(clang_isCursorDefinition) \
  X(clang_isConstQualifiedType) \
  X(clang_isExpression) \
  X(clang_isVolatileQualifiedType) \
  X(clang_parseTranslationUnit2) \
  X(clang_tokenize) \
  X(clang_visitChildren) \

// The table that stands in for linking against libclang: one pointer for each name in the list
// above. The pointers are null until load() fills them, and load() clears them all again if one
// symbol is missing, so once it has returned the table is either complete or empty.
struct LibClangFunctions {
// For clang_Cursor_isNull this gives a field of that same name, with the type taken from the
// declaration in Index.h. decltype does not evaluate its operand, so no symbol has to be linked.
// The leading :: picks the global function rather than the field being declared.
#define ZQ_LIBCLANG_FIELD(Name) decltype(&::Name) Name = nullptr;
  // This must be expanded before the defines below. After them the names in the list would be
  // replaced by table accesses and could no longer serve as field names; LibClang.cpp expands the
  // list again and therefore switches the defines off with ZQ_LIBCLANG_LOADER.
  ZQ_LIBCLANG_FUNCTIONS(ZQ_LIBCLANG_FIELD)
#undef ZQ_LIBCLANG_FIELD
};

/// Loads libclang once (later calls give the first answer). Empty when it
/// is loaded, otherwise why it could not be.
const std::string &loadLibClang();

/// The loaded functions; only after loadLibClang() said yes.
const LibClangFunctions &libClang();

} // namespace zq

// Calls go through the loaded table.
#ifndef ZQ_LIBCLANG_LOADER
#define clang_CXXMethod_isVirtual (::zq::libClang().clang_CXXMethod_isVirtual)
// A call clang_Cursor_Evaluate(C) becomes (::zq::libClang().clang_Cursor_Evaluate)(C). A macro is
// not expanded again inside its own replacement, so the name after the dot stays the field. The
// result belongs to the caller and goes back through clang_EvalResult_dispose.
#define clang_Cursor_Evaluate (::zq::libClang().clang_Cursor_Evaluate)
#define clang_Cursor_getArgument (::zq::libClang().clang_Cursor_getArgument)
// Gives -1 for a cursor that has no arguments to count, so a loop from 0 up to it, as in
// scalarInterface, does not run.
#define clang_Cursor_getNumArguments (::zq::libClang().clang_Cursor_getNumArguments)
#define clang_Cursor_getStorageClass (::zq::libClang().clang_Cursor_getStorageClass)
#define clang_Cursor_isNull (::zq::libClang().clang_Cursor_isNull)
#define clang_Cursor_isVariadic (::zq::libClang().clang_Cursor_isVariadic)
#define clang_EvalResult_dispose (::zq::libClang().clang_EvalResult_dispose)
#define clang_EvalResult_getAsDouble (::zq::libClang().clang_EvalResult_getAsDouble)
#define clang_EvalResult_getAsLongLong (::zq::libClang().clang_EvalResult_getAsLongLong)
// Ask for the kind before taking a value: it tells whether the integer or the floating getter fits
// the result.
#define clang_EvalResult_getKind (::zq::libClang().clang_EvalResult_getKind)
#define clang_Location_isInSystemHeader (::zq::libClang().clang_Location_isInSystemHeader)
#define clang_Type_visitFields (::zq::libClang().clang_Type_visitFields)
#define clang_createIndex (::zq::libClang().clang_createIndex)
#define clang_disposeDiagnostic (::zq::libClang().clang_disposeDiagnostic)
// Dispose of the translation units made with an index before the index itself.
#define clang_disposeIndex (::zq::libClang().clang_disposeIndex)
// The pointer from clang_getCString lives only as long as its CXString, so copy the text before
// this call.
#define clang_disposeString (::zq::libClang().clang_disposeString)
#define clang_disposeTokens (::zq::libClang().clang_disposeTokens)
#define clang_disposeTranslationUnit (::zq::libClang().clang_disposeTranslationUnit)
// Cursors are plain C structs without an == operator, so comparisons go through this call.
#define clang_equalCursors (::zq::libClang().clang_equalCursors)
#define clang_equalTypes (::zq::libClang().clang_equalTypes)
#define clang_getArrayElementType (::zq::libClang().clang_getArrayElementType)
#define clang_getArraySize (::zq::libClang().clang_getArraySize)
#define clang_getCString (::zq::libClang().clang_getCString)
#define clang_getCanonicalCursor (::zq::libClang().clang_getCanonicalCursor)
#define clang_getCanonicalType (::zq::libClang().clang_getCanonicalType)
#define clang_getClangVersion (::zq::libClang().clang_getClangVersion)
// A library that lacks any listed function, this one included, is refused as a whole; the error
// names the first one missing in list order.
#define clang_getCursorBinaryOperatorKind (::zq::libClang().clang_getCursorBinaryOperatorKind)
#define clang_getCursorExtent (::zq::libClang().clang_getCursorExtent)
#define clang_getCursorKind (::zq::libClang().clang_getCursorKind)
#define clang_getCursorLocation (::zq::libClang().clang_getCursorLocation)
#define clang_getCursorReferenced (::zq::libClang().clang_getCursorReferenced)
#define clang_getCursorResultType (::zq::libClang().clang_getCursorResultType)
#define clang_getCursorSemanticParent (::zq::libClang().clang_getCursorSemanticParent)
#define clang_getCursorSpelling (::zq::libClang().clang_getCursorSpelling)
#define clang_getCursorType (::zq::libClang().clang_getCursorType)
#define clang_getCursorUnaryOperatorKind (::zq::libClang().clang_getCursorUnaryOperatorKind)
// Each diagnostic fetched is owned by the caller and needs clang_disposeDiagnostic.
#define clang_getDiagnostic (::zq::libClang().clang_getDiagnostic)
#define clang_getDiagnosticLocation (::zq::libClang().clang_getDiagnosticLocation)
#define clang_getDiagnosticSeverity (::zq::libClang().clang_getDiagnosticSeverity)
#define clang_getDiagnosticSpelling (::zq::libClang().clang_getDiagnosticSpelling)
#define clang_getFile (::zq::libClang().clang_getFile)
#define clang_getFileContents (::zq::libClang().clang_getFileContents)
// The expansion, file and spelling variants can give different places for code that comes from a
// macro, so one cannot be swapped for another.
#define clang_getExpansionLocation (::zq::libClang().clang_getExpansionLocation)
#define clang_getFileLocation (::zq::libClang().clang_getFileLocation)
// The order of these lines is free, but each name must be both here and in the list. A define
// without a list entry names a field that does not exist; a list entry without a define leaves
// calls bound to the real symbol, which must then be linked.
#define clang_getSpellingLocation (::zq::libClang().clang_getSpellingLocation)
#define clang_getFileName (::zq::libClang().clang_getFileName)
#define clang_getInclusions (::zq::libClang().clang_getInclusions)
#define clang_getLocation (::zq::libClang().clang_getLocation)
#define clang_getLocationForOffset (::zq::libClang().clang_getLocationForOffset)
// Even making a null cursor goes through the table, so callSites, too, needs the library loaded
// first.
#define clang_getNullCursor (::zq::libClang().clang_getNullCursor)
#define clang_getNumDiagnostics (::zq::libClang().clang_getNumDiagnostics)
#define clang_getPointeeType (::zq::libClang().clang_getPointeeType)
#define clang_getRange (::zq::libClang().clang_getRange)
#define clang_getRangeEnd (::zq::libClang().clang_getRangeEnd)
#define clang_getRangeStart (::zq::libClang().clang_getRangeStart)
#define clang_getTokenKind (::zq::libClang().clang_getTokenKind)
#define clang_getTokenLocation (::zq::libClang().clang_getTokenLocation)
#define clang_getTokenSpelling (::zq::libClang().clang_getTokenSpelling)
#define clang_getTranslationUnitCursor (::zq::libClang().clang_getTranslationUnitCursor)
#define clang_getTypeDeclaration (::zq::libClang().clang_getTypeDeclaration)
#define clang_getTypeSpelling (::zq::libClang().clang_getTypeSpelling)
#define clang_isCursorDefinition (::zq::libClang().clang_isCursorDefinition)
#define clang_isConstQualifiedType (::zq::libClang().clang_isConstQualifiedType)
#define clang_isExpression (::zq::libClang().clang_isExpression)
#define clang_isVolatileQualifiedType (::zq::libClang().clang_isVolatileQualifiedType)
// Returns an error code and hands the unit back through its last parameter, so test the code
// before using the unit.
#define clang_parseTranslationUnit2 (::zq::libClang().clang_parseTranslationUnit2)
// The token array is allocated by libclang; release it with clang_disposeTokens, giving the same
// unit and count.
#define clang_tokenize (::zq::libClang().clang_tokenize)
// The callback's return value steers the walk: stop, go on to the next sibling, or descend into
// the children.
#define clang_visitChildren (::zq::libClang().clang_visitChildren)

#endif

#endif
