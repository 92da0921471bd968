#include "format/FileFormatting.h"

#include "format/EditedOutput.h"
#include "format/FormatCommandOptions.h"
#include "format/FormatMessageStreams.h"
#include "format/ParseDriver.h"
#include "format/RuleContext.h"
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

  // Fixed-form text, and text with ignored preprocessor directives, must be
  // converted before it can be parsed; that conversion does not exist yet,
  // and formatting such a file as free form would damage it.
  if (Style->Language == StyleLanguage::FortranFixedForm ||
      !Style->IgnoredPreprocessorDirectives.empty()) {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path
        << "': fixed-form formatting is not available yet\n";
    return ErrorType::Failed;
  }

  std::optional<Editor> TheEditor =
      parseAndBuildEditor({nullptr, Read->buffer->getMemBufferRef()}, *Style,
                          Streams, Options.ranges, {}, {});
  if (!TheEditor) {
    LockedMessageStream(Streams).error()
        << "Cannot format file '" << Path << "'\n";
    return ErrorType::Failed;
  }

  {
    RuleList Rules = createRuleVisitors(TheEditor->getStyle());
    SmallVector<RuleVisitor *, 16> RulePointers;
    for (auto &Rule : Rules)
      RulePointers.push_back(Rule.get());
    runRuleVisitors(*TheEditor, RulePointers, Options.onError);
  }

  Stats Result;
  Result.errors =
      !TheEditor->getAnalysis().syntaxErrors.empty() && !Options.onError;
  StringRef BufferName = TheEditor->getBufferName();
  std::string OutputName = Options.outputFile.value_or(
      BufferName == "<stdin>" ? std::string("-") : BufferName.str());
  if (OutputName == BufferName && TheEditor->edits().empty())
    return Result;

  std::string Formatted;
  raw_string_ostream FormattedStream(Formatted);
  DenseSet<IssueHandle> Fixed = writeFormattedOutput(*TheEditor, FormattedStream);
  StringRef Input = TheEditor->getText();
  bool Changed = Formatted != Input;

  if (OutputName == "-") {
    LockedMessageStream Locked(Streams);
    Locked.out() << Formatted;
    Locked.out().flush();
  } else if (Changed || OutputName != BufferName) {
    // A file whose formatted bytes equal its input is left untouched.
    if (std::optional<WriteFailure> Failure =
            replaceFileContents(OutputName, Formatted)) {
      LockedMessageStream(Streams).error()
          << "Error writing to file '" << OutputName
          << "': " << Failure->error.message() << '\n';
      return ErrorType::Failed;
    }
  }

  auto Issues = TheEditor->getIssues();
  {
    LockedMessageStream Locked(Streams);
    for (const auto &[Handle, Issue] : Issues)
      printFormatIssue(Issue, BufferName, Locked.info(), Fixed.count(Handle));
  }
  Result.issues = Issues.size();
  for (const auto &Entry : Issues)
    Result.fixed += Fixed.count(Entry.first);
  Result.formatted = Changed;
  return Result;
}

} // namespace talvo::format
