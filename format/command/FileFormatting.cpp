#include "format/command/FileFormatting.h"

#include "format/command/SourceFormatting.h"
#include "format/parse/ParsePipeline.h"
#include "format/run/FormatCommandOptions.h"
#include "format/text/FileMacros.h"
#include "format/run/FormatMessageStreams.h"
#include "format/files/SafeFileWriter.h"
#include "format/files/SourceFileReading.h"
#include "format/style/StyleLookup.h"
#include "format/files/WriteTarget.h"
#include "format/parse/MacroMasking.h"
#include "format/parse/ParseDriver.h"
#include "cli/OptionTable.h"

#include "support/RegularFile.h"

#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo::format {

bool isAcceptedExtension(StringRef Path, StringRef Extensions) {
  StringRef Extension = sys::path::extension(Path);
  if (Extension.empty())
    return false;
  Extension = Extension.drop_front();
  SmallVector<StringRef, 20> Names;
  Extensions.split(Names, ',', -1, /*KeepEmpty=*/false);
  return llvm::is_contained(Names, Extension);
}

void printFormatIssue(const FormatIssue &Issue, StringRef DisplayName,
                      raw_ostream &OS, bool Fixed) {
  OS << DisplayName << ':' << Issue.line << ':' << Issue.column << ": "
     << getEditKindMessage(Issue.kind) << " ... ";
  OS.changeColor(Fixed ? raw_ostream::GREEN : raw_ostream::RED, true);
  OS << (Fixed ? "Fixed" : "Unable to fix");
  OS.resetColor();
  OS << '\n';
}

/// The file is read as free form for its text alone, against its
/// extension.
static bool isFormGuessed(StringRef Path, const StyleConfig &Style,
                          const FormatCommandOptions &Options) {
  return Path != "-" && !Options.freeForm && !Options.fixedForm &&
         Style.Language == StyleLanguage::FortranFreeForm &&
         isFixedFormExtension(sys::path::extension(Path).drop_front());
}

/// A file that reads with syntax errors may spell a type, a declaration, a
/// statement or a binding name with a macro that its own #define lines or
/// the headers beside it define: it is parsed again with those declared,
/// and that parse is kept when it reads with fewer errors, the style then
/// declaring them for the rest of the file's formatting. A file that reads
/// without errors is never parsed so, and so never read otherwise.
static void reparseWithFileMacros(std::optional<Editor> &Parsed,
                                  StyleConfig &Style, StringRef Path,
                                  MemoryBufferRef Source,
                                  FormatMessageStreams &Streams,
                                  const FormatCommandOptions &Options) {
  std::vector<std::string> Names = collectFileMacroNames(
      Path, Source.getBuffer(), Style.MacroIdentifiers);
  if (Names.empty())
    return;
  StyleConfig WithMacros = Style;
  llvm::append_range(WithMacros.MacroIdentifiers, Names);
  // The editor keeps the streams it was made with: those of the run.
  std::optional<Editor> Again =
      parseSourceForRules(Path, Source, WithMacros, Streams, Options);
  if (!Again || Again->getAnalysis().syntaxErrors.size() >=
                    Parsed->getAnalysis().syntaxErrors.size())
    return;
  Parsed.reset();
  Parsed.emplace(std::move(*Again));
  Style = std::move(WithMacros);
}

/// A file that still reads with syntax errors may hold macro text that the
/// grammar cannot read where it stands: a declaration spelled by a macro's
/// call, a macro type with a kind. That text is masked (MacroMasking.h) and
/// the masked text parsed; the parse is kept when it reads without errors,
/// or with fewer the first of which is away from the masks, and the masks
/// are taken back out of the formatted text.
static void reparseWithMaskedMacros(std::optional<Editor> &Parsed,
                                    StyleConfig &Style, StringRef Path,
                                    MemoryBufferRef Source,
                                    FormatMessageStreams &Streams,
                                    const FormatCommandOptions &Options,
                                    std::unique_ptr<MemoryBuffer> &Buffer,
                                    std::optional<MaskedSource> &Masked) {
  bool FixedForm = Style.Language == StyleLanguage::FortranFixedForm;
  std::vector<std::string> Names = Style.MacroIdentifiers;
  llvm::append_range(Names, collectFileMacroNames(Path, Source.getBuffer(),
                                                  Style.MacroIdentifiers));
  // A preprocessed file may take its macros from headers out of reach: a
  // word that stands where only a macro can is taken for one.
  if (isPreprocessedSource(Source.getBuffer(), Path))
    for (std::string &Name :
         guessMacroTypeNames(Source.getBuffer(), FixedForm, isFortranKeyword))
      if (!llvm::is_contained(Names, Name))
        Names.push_back(std::move(Name));
  std::optional<MaskedSource> Mask =
      maskMacroText(Source.getBuffer(), Names, FixedForm);
  // Guessed names alone need no mask.
  if (!Mask && Names.size() == Style.MacroIdentifiers.size())
    return;
  StyleConfig WithMasks = Style;
  WithMasks.MacroIdentifiers = std::move(Names);
  std::unique_ptr<MemoryBuffer> Text;
  if (Mask) {
    llvm::append_range(WithMasks.MacroIdentifiers, Mask->typeNames);
    Text = MemoryBuffer::getMemBufferCopy(Mask->text,
                                          Source.getBufferIdentifier());
  }
  std::optional<Editor> Again = parseSourceForRules(
      Path, Text ? Text->getMemBufferRef() : Source, WithMasks, Streams,
      Options);
  if (!Again)
    return;
  // With errors left, the masked parse is kept when it has fewer and the
  // first, which the refusal shows, lies on a line without masks.
  const auto &Errors = Again->getAnalysis().syntaxErrors;
  if (!Errors.empty()) {
    if (Errors.size() >= Parsed->getAnalysis().syntaxErrors.size())
      return;
    StringRef Text = Again->getText();
    uint64_t LineStart =
        Again->getLineStart(Again->getPosition(Errors.front().begin).line);
    StringRef Line = Text.drop_front(LineStart).take_until(
        [](char C) { return C == '\n'; });
    if (Mask)
      for (const MaskedMacro &Piece : Mask->pieces)
        if (Line.contains_insensitive(Piece.mask))
          return;
  }
  Parsed.reset();
  Parsed.emplace(std::move(*Again));
  Style = std::move(WithMasks);
  Buffer = std::move(Text);
  Masked = std::move(Mask);
}

void reportWriteFailure(FormatMessageStreams &Streams, StringRef OutputName,
                        const WriteFailure &Failure) {
  LockedMessageStream Locked(Streams);
  if (Failure.changedMeanwhile)
    Locked.error() << "File '" << OutputName
                   << "' changed while it was being formatted; it was "
                      "left as it is\n";
  else if (Failure.error == std::errc::no_such_device_or_address)
    Locked.error() << "Error writing to file '" << OutputName
                   << "': no process is reading it\n";
  else
    Locked.error() << "Error writing to file '" << OutputName
                   << "': " << Failure.error.message() << '\n';
}

FileResult formatOneFile(StringRef Path, sys::fs::file_type Kind,
                         FormatMessageStreams &Streams,
                         const FormatCommandOptions &Options) {
  if (Path != "-" && (Kind != sys::fs::file_type::regular_file ||
                      !isAcceptedExtension(Path, Options.extensions)))
    return ErrorType::Skipped;

  std::string OutputPath = Options.outputFile.value_or(Path.str());
  Expected<SourceFile> Read = readSourceFile(Path, OutputPath);
  if (!Read) {
    LockedMessageStream(Streams).error()
        << "Cannot open file '" << Path
        << "': " << takeFileError(Read.takeError()).second << '\n';
    return ErrorType::Failed;
  }
  std::optional<StyleConfig> Style = getStyleForFile(Streams, &*Read, Options);
  if (!Style)
    return ErrorType::Failed;
  // Free form chosen for a fixed-form extension is a guess from the text,
  // which a line of neither form misleads: formatting regardless of errors
  // would then rewrite a fixed-form program into text no compiler reads. A
  // file that keeps syntax errors read so is left as it is, unless its form
  // was named.
  // A call of a function-like macro that the file or a header beside it
  // defines is read as a macro's: its arguments are the preprocessor's
  // text, never broken, and its name never re-cased.
  llvm::append_range(Style->MacroIdentifiers,
                     collectFileMacroNames(Path, Read->buffer->getBuffer(),
                                           Style->MacroIdentifiers,
                                           /*FunctionLikeOnly=*/true));
  std::optional<FormatCommandOptions> Guarded;
  if (Options.onError == OnErrorMode::Force &&
      isFormGuessed(Path, *Style, Options)) {
    Guarded = Options;
    Guarded->onError = OnErrorMode::Skip;
  }
  const FormatCommandOptions &FileOptions = Guarded ? *Guarded : Options;

  // The fixed-form statements that formatting would push past the column
  // limit are written back as they were, and the file formatted again; a
  // statement that still stands there then is reported.
  constexpr unsigned MaxKeepRounds = 4;
  std::vector<std::pair<uint32_t, uint32_t>> KeptLines;
  DenseSet<std::pair<uint32_t, uint32_t>> Kept;
  // The parse that the rules run over. The rules of a later round run over
  // a copy of the same parse when it may stay, and over a new one
  // otherwise. It holds the text of the editor of the last round.
  std::optional<Editor> Parsed;
  std::optional<Editor> TheEditor;
  std::optional<std::string> Checked;
  DenseSet<IssueHandle> Fixed;
  StringRef Input = Read->buffer->getBuffer();
  // The text the rules run over: the input, or the input with its macro
  // text masked.
  std::unique_ptr<MemoryBuffer> MaskedBuffer;
  std::optional<MaskedSource> Masked;
  auto ParsedSource = [&] {
    return MaskedBuffer ? MaskedBuffer->getMemBufferRef()
                        : Read->buffer->getMemBufferRef();
  };
  bool Report = false;
  for (unsigned Round = 0;; ++Round) {
    TheEditor.reset();
    if (!Parsed) {
      std::optional<Editor> New = parseSourceForRules(
          Path, ParsedSource(), *Style, Streams, FileOptions);
      if (Round == 0 && New && !New->getAnalysis().syntaxErrors.empty())
        reparseWithFileMacros(New, *Style, Path,
                              Read->buffer->getMemBufferRef(), Streams,
                              FileOptions);
      if (Round == 0 && New && !New->getAnalysis().syntaxErrors.empty())
        reparseWithMaskedMacros(New, *Style, Path,
                                Read->buffer->getMemBufferRef(), Streams,
                                FileOptions, MaskedBuffer, Masked);
      if (!New)
        return ErrorType::Failed;
      Parsed.emplace(std::move(*New));
    }
    if (needsConversion(*Style) && mayRunRulesAgain(*Parsed)) {
      TheEditor.emplace(Parsed->copySharingTree());
    } else {
      TheEditor.emplace(std::move(*Parsed));
      Parsed.reset();
    }
    runSourceRules(*TheEditor, KeptLines, FileOptions);
    if (!needsConversion(*Style))
      break;
    std::vector<std::pair<uint32_t, uint32_t>> BeyondLimit;
    bool Retry = !Report && Round < MaxKeepRounds;
    Fixed.clear();
    Checked = renderFormattedSource(*TheEditor, Path, ParsedSource().getBuffer(),
                                    Streams, Fixed,
                                    Retry ? &BeyondLimit : nullptr);
    if (Checked)
      break;
    if (!Retry)
      return ErrorType::Failed;
    // Keeping the statements did not help: the next run reports them.
    Report = true;
    for (std::pair<uint32_t, uint32_t> Statement : BeyondLimit)
      if (Kept.insert(Statement).second) {
        KeptLines.push_back(Statement);
        Report = false;
      }
  }
  // The editor keeps the text of the parse, not its tree.
  if (Parsed)
    Parsed->releaseTree();
  bool Converted = needsConversion(*Style);

  Stats Result;
  // A file refused for its syntax errors fails the run whether "skip" was
  // given or taken by default.
  Result.errors = !TheEditor->getAnalysis().syntaxErrors.empty() &&
                  Options.onError != OnErrorMode::Force;
  if (Guarded && !TheEditor->getAnalysis().syntaxErrors.empty()) {
    LockedMessageStream(Streams).warning()
        << "Not formatting '" << Path
        << "' regardless of its syntax errors: its free form is a guess; "
           "name the form with --free-form to format it\n";
    return Result;
  }
  StringRef BufferName = TheEditor->getBufferName();
  std::string OutputName = Options.outputFile.value_or(
      BufferName == "<stdin>" ? std::string("-") : BufferName.str());
  // Converted text differs from the source even without a pending edit.
  if (OutputName == BufferName && TheEditor->edits().empty() && !Converted)
    return Result;

  if (!Checked)
    Checked = renderFormattedSource(*TheEditor, Path,
                                    ParsedSource().getBuffer(), Streams, Fixed);
  if (!Checked)
    return ErrorType::Failed;
  if (Masked) {
    Checked = unmaskMacroText(*Checked, *Masked);
    if (!Checked) {
      LockedMessageStream(Streams).error()
          << "Cannot format file '" << Path
          << "': the macro text it masked for the parse did not come back "
             "whole\n";
      return ErrorType::Failed;
    }
  }
  const std::string &Formatted = *Checked;
  bool Changed = Formatted != Input;

  if (OutputName == "-") {
    LockedMessageStream Locked(Streams);
    Locked.out() << Formatted;
    Locked.out().flush();
  } else if (Changed || OutputName != BufferName) {
    // A file whose formatted bytes equal its input is left untouched.
    // A file rewritten in place is replaced only while it still holds the
    // text that was formatted: an edit saved meanwhile is kept.
    std::optional<StringRef> ReadContents;
    if (OutputName == Path)
      ReadContents = Input;
    // A read-only file is refused as an editor refuses it; the new file
    // that replaces it would otherwise need no write permission on it.
    if (std::optional<std::string> Refusal =
            getWriteRefusal(OutputName, Options.overwriteReadOnly)) {
      LockedMessageStream(Streams).error()
          << "File '" << OutputName << "' was left as it is: " << *Refusal
          << " (" << getOptionSpelling(OptionID::Godmode)
          << " writes it all the same)\n";
      return ErrorType::Failed;
    }
    if (std::optional<WriteFailure> Failure = replaceFileContents(
            resolveWritePath(OutputName), Formatted, ReadContents,
            Options.deferredReplacements)) {
      reportWriteFailure(Streams, OutputName, *Failure);
      return ErrorType::Failed;
    }
  }

  auto Issues = TheEditor->getIssues();
  {
    LockedMessageStream Locked(Streams);
    for (const auto &[Handle, Issue] : Issues) {
      bool WasFixed = Fixed.count(Handle);
      // Edits that only undo the conversion, or cancel each other, leave
      // the file as it was: they fixed nothing and are not listed.
      if (WasFixed && !Changed)
        continue;
      // Issues are listed in verbose mode only; they are counted always.
      if (Locked.isVerbose())
        printFormatIssue(Issue, BufferName, Locked.info(), WasFixed);
      ++Result.issues;
      Result.fixed += WasFixed;
    }
  }
  Result.formatted = Changed;
  return Result;
}

} // namespace talvo::format
