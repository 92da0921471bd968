/*
 * Reads and writes StyleConfig as YAML with one set of LLVM YAML mappings for both directions,
 * where IO.outputting() tells which one is running. parseStyleConfiguration reads each document
 * into a section that starts from an already filled style, checks the sections against each other,
 * picks the one for the requested language and validates the result. printPresetConfiguration
 * writes the first style with WriteAll set and later ones as differences from the first, and can
 * pass the text through addStyleDocumentation. A MappingContext handed down through the mappings
 * carries the language, the base to compare with and the message streams.
 */
#include "format/style/StyleConfigText.h"

#include "format/run/FormatMessageStreams.h"
#include "format/style/StyleConfigDocs.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/YAMLTraits.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// An optional number; absent is written as the tag's word.
template <typename Tag> struct WordOrNumber {
  // Refers to the wrapped field, so reading into the wrapper changes the field itself. The wrapper
  // must not outlive it.
  std::optional<uint32_t> &Value;
  // Compares the numbers, not the references. map and mapSubKey need this to find a value equal to
  // the base.
  bool operator==(const WordOrNumber &O) const { return Value == O.Value; }
};
// The tags make two distinct types of the same template, so `IndentSize` does not accept
// "DoubleIndentSize" and `ContinuationIndentSize` does not accept "Preserve".
struct PreserveWord {
  static constexpr StringLiteral Word = "Preserve";
};
struct DoubleIndentWord {
  static constexpr StringLiteral Word = "DoubleIndentSize";
};
/// `IndentSize`, `MaxToKeep`, `BetweenProcedures`: "Preserve" or a number.
using PreserveOrNumber = WordOrNumber<PreserveWord>;
/// `ContinuationIndentSize`: "DoubleIndentSize" or a number.
using DoubleIndentOrNumber = WordOrNumber<DoubleIndentWord>;

// Gives the plain array a mapping with one named key per operator class. It holds a reference, so
// values read through it land in the StyleConfig.
struct OperatorSpacingMap {
  std::array<SpacingStyle, NumOperatorClasses> &Values;
};
// The same kind of wrapper for the end constructs, indexed by the number getEndConstructName
// takes.
struct EndSeparationMap {
  std::array<EndSeparationStyle, NumEndConstructs> &Values;
};

/// What one mapping of a section knows besides the section itself.
struct MappingContext {
  // Used when reading: a preset named by `BasedOnStyle` is built for this language.
  StyleLanguage Language = StyleLanguage::None;
  /// Writing only: keys equal to the base are left out unless WriteAll.
  const StyleConfig *Base = nullptr;
  // Has no effect when reading, because the places that test it let reading through regardless.
  bool WriteAll = true;
  // Null when printing, so it has to be checked before use.
  FormatMessageStreams *Streams = nullptr;
};

} // namespace
} // namespace talvo::format

namespace llvm::yaml {
using namespace talvo::format;

// Builds the scalar traits of one enum. The variadic part is a run of CASE calls, which rely on
// the parameter names IO and Value of the function they are expanded in.
#define TALVO_ENUM(Type, ...)                                                  \
  template <> struct ScalarEnumerationTraits<Type> {                           \
    static void enumeration(IO &IO, Type &Value) { __VA_ARGS__ }               \
  };
// The word in the YAML text is the enumerator's own name, so renaming an enumerator changes what
// configuration files must contain.
#define CASE(Type, Name) IO.enumCase(Value, #Name, Type::Name);

// StyleLanguage::None has no word here and so cannot be written. The StyleConfig mapping leaves
// `Language` out in that case, and after reading, None means that the document did not name a
// language.
TALVO_ENUM(StyleLanguage, CASE(StyleLanguage, FortranFreeForm)
                              CASE(StyleLanguage, FortranFixedForm))
TALVO_ENUM(BaseStyle, CASE(BaseStyle, None) CASE(BaseStyle, Preserve)
                          CASE(BaseStyle, Talvo)
                              CASE(BaseStyle, InheritParentConfig))
TALVO_ENUM(CasingStyle, CASE(CasingStyle, Preserve) CASE(CasingStyle, Uppercase)
                            CASE(CasingStyle, Lowercase)
                                CASE(CasingStyle, Capitalized)
                                    CASE(CasingStyle, FirstOccurrence))
TALVO_ENUM(SpacingStyle,
           CASE(SpacingStyle, Preserve) CASE(SpacingStyle, NoSpaces)
               CASE(SpacingStyle, Both) CASE(SpacingStyle, NoLeading)
                   CASE(SpacingStyle, Leading) CASE(SpacingStyle, OnlyLeading)
                       CASE(SpacingStyle, NoTrailing)
                           CASE(SpacingStyle, Trailing)
                               CASE(SpacingStyle, OnlyTrailing))
TALVO_ENUM(EndSeparationStyle, CASE(EndSeparationStyle, Preserve)
                                   CASE(EndSeparationStyle, Separated)
                                       CASE(EndSeparationStyle, Joined))
TALVO_ENUM(EndFormatStyle,
           CASE(EndFormatStyle, Preserve) CASE(EndFormatStyle, EndOnly)
               CASE(EndFormatStyle, EndAndStructure)
                   CASE(EndFormatStyle, EndStructureAndName))
TALVO_ENUM(LabelAlignmentStyle, CASE(LabelAlignmentStyle, Preserve)
                                    CASE(LabelAlignmentStyle, Right)
                                        CASE(LabelAlignmentStyle, Left))
TALVO_ENUM(EndOfLineStyle,
           CASE(EndOfLineStyle, Preserve) CASE(EndOfLineStyle, Autodetect)
               CASE(EndOfLineStyle, Unix) CASE(EndOfLineStyle, Windows))
TALVO_ENUM(KindPrefixStyle, CASE(KindPrefixStyle, Preserve)
                                CASE(KindPrefixStyle, AddAlways)
                                    CASE(KindPrefixStyle, RemoveAlways))
TALVO_ENUM(DoubleColonStyle,
           CASE(DoubleColonStyle, Preserve) CASE(DoubleColonStyle, AddAlways))
TALVO_ENUM(RelationalOperatorStyle, CASE(RelationalOperatorStyle, UseSymbols)
                                        CASE(RelationalOperatorStyle, Preserve))
TALVO_ENUM(UseItemsKind,
           CASE(UseItemsKind, Regular) CASE(UseItemsKind, OneItemPerLine))
TALVO_ENUM(UseItemsFirstLineFit, CASE(UseItemsFirstLineFit, FitIfPossible)
                                     CASE(UseItemsFirstLineFit, AlwaysBreak))
TALVO_ENUM(ContainsIndentation,
           CASE(ContainsIndentation, IndentBeforeAndAfter)
               CASE(ContainsIndentation, IndentBefore)
                   CASE(ContainsIndentation, DoNotIndent))
TALVO_ENUM(CommentIndentation, CASE(CommentIndentation, Indent)
                                   CASE(CommentIndentation, DoNotIndent)
                                       CASE(CommentIndentation,
                                            IndentIfAlreadyIndented))
#undef CASE
#undef TALVO_ENUM

template <typename Tag> struct ScalarTraits<WordOrNumber<Tag>> {
  // A present 4 is written as `4`, a present 0 as `0`; only an absent number gives the word.
  static void output(const WordOrNumber<Tag> &V, void *, raw_ostream &OS) {
    if (V.Value)
      OS << *V.Value;
    else
      OS << Tag::Word;
  }
  // Follows the ScalarTraits convention: an empty result means success, any other text is the
  // error message the YAML reader reports.
  static StringRef input(StringRef Text, void *, WordOrNumber<Tag> &V) {
    // The comparison is exact, so `preserve` goes on to the number test and is refused there.
    if (Text == Tag::Word) {
      V.Value.reset();
      return {};
    }
    // getAsInteger returns true on failure. `-1`, `4x` and 4294967296, which does not fit 32 bits,
    // are all refused, and V keeps its old value.
    uint32_t Number = 0;
    if (Text.getAsInteger(10, Number))
      return "invalid number";
    V.Value = Number;
    return {};
  }
  // The output is either decimal digits or one of the two words, neither of which needs quotes.
  static QuotingType mustQuote(StringRef) { return QuotingType::None; }
};

/// Maps one sub-key; when writing without every key, a sub-key equal to
/// the base's is left out.
template <typename T>
void mapSubKey(IO &IO, const MappingContext &Context, const char *Key,
               T &Value, const T &BaseValue) {
  // Only writing may skip a key. Reading has to ask for each known key, because the YAML reader
  // reports keys that no mapping asked for as errors.
  if (IO.outputting() && !Context.WriteAll && Value == BaseValue)
    return;
  // When reading, an absent key leaves Value untouched, which is how the values of the starting
  // style carry over.
  IO.mapOptional(Key, Value);
}

template <> struct MappingContextTraits<AlignUseItemsSettings, MappingContext> {
  static void mapping(IO &IO, AlignUseItemsSettings &V,
                      MappingContext &Context) {
    // Without a base, B simply refers to V. That happens when reading, where the comparison is not
    // used.
    const auto &B = Context.Base ? Context.Base->AlignUseItems : V;
    mapSubKey(IO, Context, "Kind", V.Kind, B.Kind);
    mapSubKey(IO, Context, "FirstLineFit", V.FirstLineFit, B.FirstLineFit);
  }
};

template <> struct MappingContextTraits<CasingSettings, MappingContext> {
  static void mapping(IO &IO, CasingSettings &V, MappingContext &Context) {
    const auto &B = Context.Base ? Context.Base->Casing : V;
    // OnlyIdentifiers is true for the keys that must refuse FirstOccurrence, which are all of them
    // except `Identifiers`.
    auto Map = [&](const char *Key, CasingStyle &Value,
                   const CasingStyle &BaseValue, bool OnlyIdentifiers) {
      mapSubKey(IO, Context, Key, Value, BaseValue);
      // Tests the value after mapping, whether it came from this document or from the starting
      // style. setError makes the reader fail, so parseStyleConfiguration stops at this section.
      if (OnlyIdentifiers && !IO.outputting() &&
          Value == CasingStyle::FirstOccurrence)
        IO.setError(Twine(Key) + ": 'FirstOccurrence' is only valid for "
                                 "Identifiers");
    };
    Map("Identifiers", V.Identifiers, B.Identifiers, false);
    Map("Keywords", V.Keywords, B.Keywords, true);
    Map("LogicalConstants", V.LogicalConstants, B.LogicalConstants, true);
    Map("LogicalOperators", V.LogicalOperators, B.LogicalOperators, true);
    Map("RelationalOperators", V.RelationalOperators, B.RelationalOperators,
        true);
    Map("UserDefinedOperators", V.UserDefinedOperators,
        B.UserDefinedOperators, true);
  }
};

template <> struct MappingContextTraits<IndentExceptionSettings, MappingContext> {
  static void mapping(IO &IO, IndentExceptionSettings &V,
                      MappingContext &Context) {
    // `ModuleContains` has to be asked for so that the reader does not reject it as an unknown
    // key. Its value goes into a local and is dropped; the optional only tells whether the key was
    // there.
    if (!IO.outputting()) {
      std::optional<std::string> Deprecated;
      IO.mapOptional("ModuleContains", Deprecated);
      if (Deprecated && Context.Streams)
        LockedMessageStream(*Context.Streams).warning()
            << "option 'ModuleContains' is deprecated and has no effect; use "
               "'Contains' instead\n";
    }
    const auto &B = Context.Base ? Context.Base->IndentExceptions : V;
    mapSubKey(IO, Context, "Contains", V.Contains, B.Contains);
    mapSubKey(IO, Context, "Comments", V.Comments, B.Comments);
  }
};

template <>
struct MappingContextTraits<ConsecutiveEmptyLinesSettings, MappingContext> {
  static void mapping(IO &IO, ConsecutiveEmptyLinesSettings &V,
                      MappingContext &Context) {
    // A copy, unlike in the other sections, because the wrappers below need non-const references
    // and the base is const.
    ConsecutiveEmptyLinesSettings B =
        Context.Base ? Context.Base->ConsecutiveEmptyLines : V;
    // These two write through to V when reading, while the following pair refers to the local copy
    // and leaves the base alone.
    PreserveOrNumber Max{V.MaxToKeep}, Between{V.BetweenProcedures};
    PreserveOrNumber BaseMax{B.MaxToKeep}, BaseBetween{B.BetweenProcedures};
    mapSubKey(IO, Context, "MaxToKeep", Max, BaseMax);
    mapSubKey(IO, Context, "BetweenProcedures", Between, BaseBetween);
    mapSubKey(IO, Context, "RemoveAtStartOfFile", V.RemoveAtStartOfFile,
              B.RemoveAtStartOfFile);
    mapSubKey(IO, Context, "RemoveAtEndOfFile", V.RemoveAtEndOfFile,
              B.RemoveAtEndOfFile);
  }
};

// Order is a permutation of the numbers 0 to 23, so each class is mapped once. If
// NumOperatorClasses grew without a new entry here, the array would be filled up with zeros and
// class 0 would be mapped again.
template <> struct MappingTraits<OperatorSpacingMap> {
  static void mapping(IO &IO, OperatorSpacingMap &V) {
    // The written order groups the parentheses, then assignments, then the
    // other operators; reading accepts any order.
    static constexpr unsigned Order[NumOperatorClasses] = {
        12, 13, 14, 20, 21, 22, 0, 1, 6, 11, 17, 2,
        10, 7,  8,  5,  15, 16, 18, 19, 23, 3, 4, 9};
    // No comparison with the base takes place here: the caller compares the arrays as a whole, so
    // a single changed class writes the complete list. The name is passed on as a C string and
    // must therefore end in a null character.
    for (unsigned Class : Order)
      IO.mapOptional(getOperatorClassName(Class).data(), V.Values[Class]);
  }
};

template <> struct MappingTraits<EndSeparationMap> {
  static void mapping(IO &IO, EndSeparationMap &V) {
    // Follows the numbers except for one swap: 13, the module, is written before 12, the
    // procedure.
    static constexpr unsigned Order[NumEndConstructs] = {
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14, 15, 16, 17, 18, 19};
    for (unsigned Construct : Order)
      IO.mapOptional(getEndConstructName(Construct).data(),
                     V.Values[Construct]);
  }
};

template <> struct MappingContextTraits<StyleConfig, MappingContext> {
  template <typename T>
  static void map(IO &IO, MappingContext &Context, const char *Key, T &Value,
                  const T &BaseValue) {
    // The same rule as in mapSubKey, for keys at the top level.
    if (IO.outputting() && !Context.WriteAll && Value == BaseValue)
      return;
    IO.mapOptional(Key, Value);
  }

  template <typename T>
  static void mapSection(IO &IO, MappingContext &Context, const char *Key,
                         T &Value, const T &BaseValue) {
    // Comparing the whole section first avoids a heading with nothing below it. If it differs, the
    // section's mapping gets the same Context and leaves out the sub-keys that are equal.
    if (IO.outputting() && !Context.WriteAll && Value == BaseValue)
      return;
    IO.mapOptionalWithContext(Key, Value, Context);
  }

  // The order of the calls is the order of the keys in the output. When reading, keys are looked
  // up by name, so a file may list them in any order, but the order of the first two lookups still
  // matters.
  static void mapping(IO &IO, StyleConfig &S, MappingContext &Context) {
    const StyleConfig &B = Context.Base ? *Context.Base : S;
    if (IO.outputting()) {
      if (S.Language != StyleLanguage::None)
        IO.mapOptional("Language", S.Language);
    } else {
      IO.mapOptional("Language", S.Language);
      // `BasedOnStyle` has to be handled before the remaining keys, since a preset replaces the
      // whole of S and would discard values read earlier.
      BaseStyle Based = BaseStyle::None;
      IO.mapOptional("BasedOnStyle", Based);
      // Saved because the preset overwrites S together with its Language; it is put back right
      // after.
      StyleLanguage Read = S.Language;
      // The requested language, not the one the section names. This is enough because
      // parseStyleConfiguration only picks a section that names the requested language or none.
      StyleLanguage Lang = Context.Language;
      if (Based == BaseStyle::Preserve || Based == BaseStyle::Talvo) {
        S = StyleConfig(Based == BaseStyle::Preserve ? StylePreset::Preserve
                                                     : StylePreset::Talvo,
                        Lang);
        S.Language = Read;
      } else if (Based == BaseStyle::InheritParentConfig) {
        // Only records the wish. The values in S stay as they were, and the keys below are read on
        // top of them.
        S.InheritFromParent = true;
      }
    }
    map(IO, Context, "AlignAmpersandToColumnLimit",
        S.AlignAmpersandToColumnLimit, B.AlignAmpersandToColumnLimit);
    map(IO, Context, "AlignAssignmentOperators", S.AlignAssignmentOperators,
        B.AlignAssignmentOperators);
    mapSection(IO, Context, "AlignUseItems", S.AlignUseItems, B.AlignUseItems);
    map(IO, Context, "BreakBeforeBinaryOperators",
        S.BreakBeforeBinaryOperators, B.BreakBeforeBinaryOperators);
    mapSection(IO, Context, "Casing", S.Casing, B.Casing);
    // Reading needs its own path to tell an absent key from an explicit 0: `ColumnLimit: 0` sets
    // the limit to 0 and ColumnLimitSet to true, while an absent key changes neither.
    if (IO.outputting()) {
      map(IO, Context, "ColumnLimit", S.ColumnLimit, B.ColumnLimit);
    } else {
      std::optional<uint32_t> Limit;
      IO.mapOptional("ColumnLimit", Limit);
      if (Limit) {
        S.ColumnLimit = *Limit;
        S.ColumnLimitSet = true;
      }
    }
    map(IO, Context, "CommentDirectivePrefixes", S.CommentDirectivePrefixes,
        B.CommentDirectivePrefixes);
    map(IO, Context, "DisabledDirectivePrefixes", S.DisabledDirectivePrefixes,
        B.DisabledDirectivePrefixes);
    map(IO, Context, "IgnoredPreprocessorDirectives",
        S.IgnoredPreprocessorDirectives, B.IgnoredPreprocessorDirectives);
    {
      // A local copy, because the wrapper needs a non-const reference and B is const. An absent
      // base and a present number compare as different, so `IndentSize: Preserve` is written
      // against a base of 4.
      std::optional<uint32_t> BaseIndent = B.IndentSize;
      PreserveOrNumber Indent{S.IndentSize}, BaseValue{BaseIndent};
      map(IO, Context, "IndentSize", Indent, BaseValue);
    }
    mapSection(IO, Context, "IndentExceptions", S.IndentExceptions,
               B.IndentExceptions);
    map(IO, Context, "FixedFormLabelAlignment", S.FixedFormLabelAlignment,
        B.FixedFormLabelAlignment);
    {
      // The same copy for the same reason, but here an absent number reads and writes as
      // "DoubleIndentSize".
      std::optional<uint32_t> BaseSize = B.ContinuationIndentSize;
      DoubleIndentOrNumber Size{S.ContinuationIndentSize}, BaseValue{BaseSize};
      map(IO, Context, "ContinuationIndentSize", Size, BaseValue);
    }
    map(IO, Context, "DoubleColonSeparator", S.DoubleColonSeparator,
        B.DoubleColonSeparator);
    map(IO, Context, "EndOfLineNormalization", S.EndOfLineNormalization,
        B.EndOfLineNormalization);
    map(IO, Context, "EndStatementFormat", S.EndStatementFormat,
        B.EndStatementFormat);
    // Spells out the test of map on the arrays themselves, since the wrapper has no comparison of
    // its own.
    if (!IO.outputting() || Context.WriteAll ||
        S.EndStatementSeparation != B.EndStatementSeparation) {
      EndSeparationMap Ends{S.EndStatementSeparation};
      IO.mapOptional("EndStatementSeparation", Ends);
    }
    map(IO, Context, "EnsureNewlineAtEOF", S.EnsureNewlineAtEOF,
        B.EnsureNewlineAtEOF);
    mapSection(IO, Context, "ConsecutiveEmptyLines", S.ConsecutiveEmptyLines,
               B.ConsecutiveEmptyLines);
    map(IO, Context, "KindKeywordPrefix", S.KindKeywordPrefix,
        B.KindKeywordPrefix);
    map(IO, Context, "MacroIdentifiers", S.MacroIdentifiers,
        B.MacroIdentifiers);
    map(IO, Context, "ModernizeComments", S.ModernizeComments,
        B.ModernizeComments);
    map(IO, Context, "RelationalOperators", S.RelationalOperators,
        B.RelationalOperators);
    // As with the end constructs, the arrays are compared before being wrapped, and reading goes
    // in unconditionally.
    if (!IO.outputting() || Context.WriteAll ||
        S.SpacesAroundOperators != B.SpacesAroundOperators) {
      OperatorSpacingMap Spacing{S.SpacesAroundOperators};
      IO.mapOptional("SpacesAroundOperators", Spacing);
    }
    // `Reflow` is accepted in a file but never written, so a dump does not show its value.
    if (!IO.outputting())
      IO.mapOptional("Reflow", S.Reflow);
    map(IO, Context, "RemoveConsecutiveWhitespace",
        S.RemoveConsecutiveWhitespace, B.RemoveConsecutiveWhitespace);
    map(IO, Context, "RemoveSemicolons", S.RemoveSemicolons,
        B.RemoveSemicolons);
    map(IO, Context, "RemoveTrailingWhitespace", S.RemoveTrailingWhitespace,
        B.RemoveTrailingWhitespace);
    map(IO, Context, "SeparateMultipleInlineStatements",
        S.SeparateMultipleInlineStatements,
        B.SeparateMultipleInlineStatements);
  }
};

} // namespace llvm::yaml

namespace talvo::format {
namespace {

// Any value other than FortranFixedForm gives the free-form name, None included, so the caller has
// to rule out None first.
StringRef getLanguageName(StyleLanguage Language) {
  return Language == StyleLanguage::FortranFixedForm ? "FortranFixedForm"
                                                     : "FortranFreeForm";
}

// Handed to the YAML reader as an untyped pointer and cast back in handleDiagnostic, so it must
// live as long as the reader.
struct DiagnosticState {
  FormatMessageStreams *Streams;
  // Tells parseStyleConfiguration that an error message is already out.
  bool Failed = false;
};

// Warnings and notes are dropped without a trace; only errors are printed and make the parse fail.
void handleDiagnostic(const SMDiagnostic &Diagnostic, void *Context) {
  auto &State = *static_cast<DiagnosticState *>(Context);
  if (Diagnostic.getKind() != SourceMgr::DK_Error)
    return;
  State.Failed = true;
  LockedMessageStream Locked(*State.Streams);
  Locked.err() << State.Streams->programName << ": ";
  // The null program name keeps print from adding a prefix of its own, as the name has just been
  // written.
  Diagnostic.print(nullptr, Locked.err());
}

} // namespace

// Returns false after an error message has been printed. Style stays unchanged until the sections
// have been checked, but the last checks run on the assigned result, so a false return can leave
// Style modified.
bool parseStyleConfiguration(StyleConfig &Style, StyleLanguage Language,
                             FormatMessageStreams &Streams,
                             MemoryBufferRef Text) {
  DiagnosticState State{&Streams};
  MappingContext Context{Language, nullptr, true, &Streams};
  yaml::Input Input(Text, &Context, handleDiagnostic, &State);
  std::vector<StyleConfig> Sections;
  do {
    // Each section starts as a complete style, so keys it does not name still have a value.
    StyleConfig Section = Style;
    // Later sections build on the first one if that names no language, otherwise on the caller's
    // style again. With `ColumnLimit: 80` in such a first section, a following FortranFixedForm
    // section also starts with 80. In both branches Language begins as None, so a value there
    // after reading came from the document.
    if (!Sections.empty() && Sections.front().Language == StyleLanguage::None)
      Section = Sections.front();
    else
      Section.Language = StyleLanguage::None;
    // The YAML reader skips empty documents and returns false when none is left. A text without
    // any content thus gives no sections and is not an error.
    if (!Input.setCurrentDocument())
      break;
    yaml::yamlize(Input, Section, true, Context);
    // Leaves before the section is stored, so Sections holds only documents that were read
    // completely.
    if (Input.error())
      break;
    Sections.push_back(std::move(Section));
  } while (Input.nextDocument());
  // Comes before the test of the reader's error code, which would otherwise print a second message
  // for the same error.
  if (State.Failed)
    return false;
  if (std::error_code Error = Input.error()) {
    // The reader gave up without a diagnostic of its own (a stream that is
    // no document at all): the run still says why it stops.
    LockedMessageStream(Streams).error()
        << "invalid style configuration '" << Text.getBufferIdentifier()
        << "': " << Error.message() << "\n";
    return false;
  }
  // Checks all sections, not just the one that will be used, so a mistake in a section for another
  // language also stops the run.
  for (size_t I = 0; I < Sections.size(); ++I) {
    StyleLanguage L = Sections[I].Language;
    if (I > 0 && L == StyleLanguage::None) {
      LockedMessageStream(Streams).error()
          << "You must specify the `Language` option for any section aside "
             "from the first, default section\n";
      return false;
    }
    // Compares each pair once. After the test above only the first section can still be None, and
    // None never counts as a duplicate.
    for (size_t J = 0; J < I; ++J)
      if (L != StyleLanguage::None && Sections[J].Language == L) {
        LockedMessageStream(Streams).error()
            << "Duplicate sections for `Language` '" << getLanguageName(L)
            << "'\n";
        return false;
      }
  }
  // A section that names the requested language wins over the default one. Duplicates are already
  // ruled out, so at most one section matches and the reverse direction makes no difference.
  const StyleConfig *Chosen = nullptr;
  for (auto It = Sections.rbegin(); It != Sections.rend() && !Chosen; ++It)
    if (It->Language == Language)
      Chosen = &*It;
  // Fallback to the section without a language: with a default and a free-form section, a request
  // for fixed form gets the default one.
  for (const StyleConfig &Section : Sections)
    if (!Chosen && Section.Language == StyleLanguage::None)
      Chosen = &Section;
  // If no section fits, the style passed in by the caller stays in force.
  if (Chosen)
    Style = *Chosen;
  // Replaces the None that comes with a default section, and also applies when no section was
  // chosen.
  Style.Language = Language;
  // An absent size, meaning Preserve, does not compare equal to 0 and passes. The test looks at
  // the final style, so it also covers a 0 that came from the caller.
  if (Style.IndentSize == 0u) {
    LockedMessageStream(Streams).error()
        << "Invalid `IndentSize` 0: use a positive number or Preserve\n";
    return false;
  }
  // Can only be judged here, once presets, the default section and the chosen section have settled
  // both the limit and the indentation.
  if (!Style.checkColumnLimit()) {
    LockedMessageStream(Streams).error()
        << "Current ColumnLimit configuration is not supported. Try "
           "increasing the ColumnLimit or reducing the IndentSize\n";
    return false;
  }
  // exchange stands last so that the flag is set only when the first two conditions hold. It
  // returns the old value, so the first such call prints the warning and later ones with the same
  // flag do not. The parse still succeeds.
  if (Style.AlignAmpersandToColumnLimit && Style.ColumnLimit == 0 &&
      !Streams.ampersandWarningPrinted.exchange(true))
    LockedMessageStream(Streams).warning()
        << "`AlignAmpersandToColumnLimit` doesn't have any effect when "
           "`ColumnLimit` is not set\n";
  return true;
}

void printPresetConfiguration(raw_ostream &OS, ArrayRef<StyleConfig> Styles,
                              bool WithDocs) {
  // Renders the plain text into a string by calling itself without docs and comments that text
  // afterwards, so both forms contain the same keys and values.
  if (WithDocs) {
    std::string Plain;
    raw_string_ostream PlainStream(Plain);
    printPresetConfiguration(PlainStream, Styles, false);
    OS << addStyleDocumentation(Plain);
    return;
  }
  // No context pointer is needed, since the mapping context goes directly to yamlize; 70 is the
  // column at which the writer wraps flow sequences.
  yaml::Output Output(OS, nullptr, 70);
  // This call and preflightDocument write the `---` lines by which addStyleDocumentation tells the
  // documents apart.
  Output.beginDocuments();
  for (size_t I = 0; I < Styles.size(); ++I) {
    if (!Output.preflightDocument(I))
      continue;
    // The mappings take a non-const reference because they serve reading too, so a copy protects
    // the caller's style.
    StyleConfig Copy = Styles[I];
    // The base is the first style throughout, not the preceding one. The first style is its own
    // base, and without WriteAll its keys would all count as equal and be left out. If the second
    // style differs only in ColumnLimit, its document holds just that key, plus `Language` if it
    // has one.
    MappingContext Context{Styles[I].Language, &Styles.front(), I == 0,
                           nullptr};
    yaml::yamlize(Output, Copy, true, Context);
    Output.postflightDocument();
  }
  Output.endDocuments();
}

void printStyleConfiguration(const StyleConfig &Style, raw_ostream &OS,
                             bool WithDocs) {
  // Style converts to a one-element ArrayRef that refers to it without copying, so it is the first
  // style and is written with WriteAll set.
  printPresetConfiguration(OS, Style, WithDocs);
}

} // namespace talvo::format
