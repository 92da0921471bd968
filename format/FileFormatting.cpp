#include "format/FileFormatting.h"

#include "format/SourceFormatting.h"
#include "format/FormatCommandOptions.h"
#include "format/FormatMessageStreams.h"
#include "format/SafeFileWriter.h"
#include "format/SourceFileReading.h"
#include "format/StyleLookup.h"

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

  // A fixed-form statement that formatting would push past the column
  // limit is written back as it was, and the file formatted again.
  constexpr unsigned MaxKeptStatements = 16;
  SmallVector<std::pair<uint32_t, uint32_t>, 4> KeptLines;
  std::optional<Editor> TheEditor;
  std::optional<std::string> Checked;
  DenseSet<IssueHandle> Fixed;
  StringRef Input = Read->buffer->getBuffer();
  bool Report = false;
  for (;;) {
    TheEditor.reset();
    std::optional<Editor> Formatted =
        formatSource(Path, Read->buffer->getMemBufferRef(), *Style, Streams,
                     Options, KeptLines);
    if (!Formatted)
      return ErrorType::Failed;
    TheEditor.emplace(std::move(*Formatted));
    if (!needsConversion(*Style))
      break;
    SmallVector<std::pair<uint32_t, uint32_t>, 4> BeyondLimit;
    bool Retry = !Report && KeptLines.size() < MaxKeptStatements;
    Fixed.clear();
    Checked = renderFormattedSource(*TheEditor, Path, Input, Streams, Fixed,
                                    Retry ? &BeyondLimit : nullptr);
    if (Checked)
      break;
    if (BeyondLimit.empty())
      return ErrorType::Failed;
    // Every statement concerned is kept for the next run, in order and up
    // to the limit, not one per run: a file with many such statements is
    // formatted twice, not once more for each. Keeping a statement did not
    // help when it passes the limit again: the next run reports it.
    for (const std::pair<uint32_t, uint32_t> &Statement : BeyondLimit) {
      if (llvm::is_contained(KeptLines, Statement)) {
        Report = true;
        break;
      }
      if (KeptLines.size() == MaxKeptStatements)
        break;
      KeptLines.push_back(Statement);
    }
  }
  bool Converted = needsConversion(*Style);

  Stats Result;
  Result.errors =
      !TheEditor->getAnalysis().syntaxErrors.empty() && !Options.onError;
  StringRef BufferName = TheEditor->getBufferName();
  std::string OutputName = Options.outputFile.value_or(
      BufferName == "<stdin>" ? std::string("-") : BufferName.str());
  // Converted text differs from the source even without a pending edit.
  if (OutputName == BufferName && TheEditor->edits().empty() && !Converted)
    return Result;

  if (!Checked)
    Checked = renderFormattedSource(*TheEditor, Path, Input, Streams, Fixed);
  if (!Checked)
    return ErrorType::Failed;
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
    if (std::optional<WriteFailure> Failure =
            replaceFileContents(OutputName, Formatted, ReadContents)) {
      LockedMessageStream Locked(Streams);
      if (Failure->changedMeanwhile)
        Locked.error() << "File '" << OutputName
                       << "' changed while it was being formatted; it was "
                          "left as it is\n";
      else
        Locked.error() << "Error writing to file '" << OutputName
                       << "': " << Failure->error.message() << '\n';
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
