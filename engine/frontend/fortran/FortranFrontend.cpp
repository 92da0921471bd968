// Fortran through the project's own tree-sitter grammar: one syntax tree
// per input, read into the same model as the C and C++ front end.
#include "frontend/Frontend.h"
#include "frontend/NestingLimit.h"
#include "model/FileText.h"
#include "checks/CheckDetector.h"
#include "checks/FortranUnits.h"
#include "frontend/c/DirectiveScanner.h"
#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/FixedForm.h"
#include "frontend/fortran/FortranDirectives.h"
#include "frontend/fortran/FortranSyntax.h"
#include "frontend/fortran/IncludeInliner.h"
#include "frontend/fortran/OpenMPConditionalLines.h"
#include "frontend/fortran/Preprocessor.h"
#include "frontend/fortran/ProcedureBuilder.h"
#include "frontend/fortran/SharedModuleTables.h"
#include "frontend/fortran/SharedProcedureDefinitions.h"
#include "frontend/fortran/SourceMap.h"
#include "frontend/fortran/SplitContinuations.h"
#include "model/MessageId.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace zq {

namespace {

// At most this many syntax errors are reported per file.
constexpr size_t MaxSyntaxErrors = 20;

std::string firstLineOf(std::string_view Text) {
  std::string_view Line = Text.substr(0, Text.find('\n'));
  size_t B = Line.find_first_not_of(" \t\r");
  if (B == std::string_view::npos)
    return "";
  size_t E = Line.find_last_not_of(" \t\r");
  std::string Out(Line.substr(B, E - B + 1));
  if (Out.size() > 40)
    Out = Out.substr(0, 40) + "...";
  return Out;
}

// A statement, declaration or construct that parsed without error, or a
// comment or blank between them.
bool isCompleteItem(SyntaxNode K) {
  if (isExtra(K))
    return true;
  if (!isNamed(K) || hasError(K))
    return false;
  std::string_view T = typeOf(K);
  return T.ends_with("_statement") || T.ends_with("_declaration") || T.ends_with("_definition") ||
         T.ends_with("_construct") || T == "do_loop" || T == "interface" ||
         T.starts_with("preproc");
}

// Whether the statement N runs on past the end of a line that no '&'
// continues: the parser took the next line into it, as after an expression
// that ends in an operator.
bool runsPastItsLine(SyntaxNode N, std::string_view All) {
  if (!isNamed(N) || !typeOf(N).ends_with("_statement"))
    return false;
  uint32_t End = std::min<uint32_t>(endByte(N), All.size());
  char Quote = 0, Last = 0;
  bool BareBreak = false;
  for (uint32_t I = startByte(N); I < End; ++I) {
    char C = All[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      else if (C == '\n')
        Quote = 0;
      continue;
    }
    if (C == '!') {
      while (I + 1 < End && All[I + 1] != '\n')
        ++I;
      continue;
    }
    if (C == '\n') {
      if (Last != '&' && Last != 0)
        BareBreak = true;
      Last = 0;
      continue;
    }
    if (C == ' ' || C == '\t' || C == '\r')
      continue;
    // Text after a bare line break: the statement took in the next line.
    if (BareBreak)
      return true;
    if (C == '\'' || C == '"')
      Quote = C;
    Last = C;
  }
  return false;
}

void syntaxErrors(SyntaxNode N, const SyntaxTree &Tree, const SourceMap &Map,
                  std::vector<ZQOpaqueMessage> &Out) {
  if (Out.size() >= MaxSyntaxErrors || !hasError(N))
    return;
  if (isMissing(N)) {
    Out.push_back(makeMessage(SeverityError, MessageParseError,
                              "syntax error: missing '" + std::string(typeOf(N)) + "'",
                              Map.position(startByte(N))));
    return;
  }
  if (isError(N)) {
    // The parser keeps the statements, declarations and constructs it
    // completed inside the error; the fault lies at the first token after
    // them (after the last one when the error holds nothing else).
    uint32_t Begin = startByte(N);
    std::optional<uint32_t> LastItem;
    SyntaxNode K = firstChildOf(N);
    for (; !isNull(K) && isCompleteItem(K); K = nextSiblingOf(K)) {
      Begin = endByte(K);
      if (!isExtra(K) && typeOf(K) != "end_of_statement")
        LastItem = startByte(K);
    }
    if (!isNull(K) && endByte(K) > startByte(K))
      Begin = startByte(K);
    std::string_view All = Tree.text();
    auto SkipBlanks = [&] {
      while (Begin < endByte(N) &&
             (All[Begin] == ' ' || All[Begin] == '\t' || All[Begin] == '\r' || All[Begin] == '\n'))
        ++Begin;
    };
    SkipBlanks();
    // Nothing left after the completed items: the last of them took in
    // what was meant to end it, so it is the one at fault.
    if (Begin >= endByte(N) && LastItem)
      Begin = *LastItem;
    std::string Text = firstLineOf(All.substr(Begin, endByte(N) - Begin));
    Out.push_back(makeMessage(SeverityError, MessageParseError,
                              Text.empty() ? "syntax error"
                                           : "syntax error: unexpected '" + Text + "'",
                              Map.position(Begin)));
    return;
  }
  SyntaxNode Previous;
  for (SyntaxNode K : allChildren(N)) {
    // An error right after a statement that took in the line after it: the
    // statement is at fault, as a compiler says, not what follows it.
    if (isError(K) && !isNull(Previous) && Out.size() < MaxSyntaxErrors &&
        runsPastItsLine(Previous, Tree.text())) {
      uint32_t Begin = startByte(Previous);
      std::string Text = firstLineOf(Tree.text().substr(Begin));
      Out.push_back(makeMessage(SeverityError, MessageParseError,
                                "syntax error: unexpected '" + Text + "'",
                                Map.position(Begin)));
      Previous = {};
      continue;
    }
    if (!isExtra(K) && typeOf(K) != "end_of_statement")
      Previous = K;
    syntaxErrors(K, Tree, Map, Out);
  }
}

bool isProcedureUnit(std::string_view T) {
  return T == "subroutine" || T == "function" || T == "module_procedure";
}

// Every procedure the file defines or describes in an interface body.
void collectProcedures(SyntaxNode N, const SyntaxTree &Tree, FileDefinitions &File) {
  for (SyntaxNode K : namedChildren(N)) {
    std::string_view T = typeOf(K);
    if (isProcedureUnit(T)) {
      std::string Name = unitName(K, Tree);
      if (!Name.empty() && !File.Procedures.count(Name))
        File.Procedures[Name] = procedureInfoOf(K, Tree);
    }
    if (isProcedureUnit(T) || T == "module" || T == "submodule" || T == "program" ||
        T == "internal_procedures" || T == "interface" || T.substr(0, 7) == "preproc")
      collectProcedures(K, Tree, File);
  }
}

class FileBuilder {
public:
  FileBuilder(const SyntaxTree &Tree, const SourceMap &Map, TranslationUnit &Out,
              std::function<std::shared_ptr<const SymbolTable>(const std::string &)> External,
              std::function<const ProcedureInfo *(const std::string &)> ExternalProcedure)
      : Tree(Tree), Map(Map), Out(Out) {
    File.External = std::move(External);
    File.ExternalProcedure = std::move(ExternalProcedure);
  }

  void run() {
    collectProcedures(Tree.root(), Tree, File);
    units(Tree.root(), nullptr, /*TopLevel=*/true);
  }

private:
  void procedure(SyntaxNode Unit, std::shared_ptr<const SymbolTable> Host) {
    auto Table = std::make_shared<SymbolTable>(std::move(Host));
    ProcedureBuilder B(Tree, Map, File);
    Out.Functions.push_back(B.build(Unit, Table));
    contained(Unit, Table);
  }

  void contained(SyntaxNode Unit, const std::shared_ptr<const SymbolTable> &Host) {
    SyntaxNode Internal = childOfType(Unit, "internal_procedures");
    if (!isNull(Internal))
      units(Internal, Host, false);
  }

  void units(SyntaxNode Parent, const std::shared_ptr<const SymbolTable> &Host, bool TopLevel) {
    bool MainBuilt = false;
    for (SyntaxNode K : namedChildren(Parent)) {
      std::string_view T = typeOf(K);
      if (T == "program" || isProcedureUnit(T)) {
        procedure(K, Host);
      } else if (T == "module" || T == "submodule") {
        auto Table = std::make_shared<SymbolTable>(Host);
        Unmodelled += ProcedureBuilder::readModule(K, Tree, Map, File, *Table);
        std::string Name = unitName(K, Tree);
        if (T == "module" && !Name.empty())
          File.Modules[Name] = Table;
        contained(K, Table);
      } else if (T.substr(0, 7) == "preproc") {
        units(K, Host, TopLevel);
      } else if (TopLevel && !MainBuilt && T != "interface" && T != "block_data" &&
                 T != "include_statement" && T != "end_of_statement") {
        // Statements outside any unit: a main program without "program".
        MainBuilt = true;
        procedure(Parent, nullptr);
      }
    }
  }

public:
  // Constructs in modules that the analysis does not model.
  size_t Unmodelled = 0;

private:
  const SyntaxTree &Tree;
  const SourceMap &Map;
  TranslationUnit &Out;
  FileDefinitions File;
};

// A source read for the parser: its syntax tree and where its bytes came from.
struct ReadSource {
  std::unique_ptr<SyntaxTree> Tree;
  std::unique_ptr<SourceMap> Map;
  bool FixedForm = false;
};

// Reads input Input: preprocessed when the command asks for it (include
// lines resolved either way), fixed form rewritten as free form, parsed.
// Messages and included files go to Out.
ReadSource readSource(const ZQOpaqueInvocation &Inv, unsigned Input, TranslationUnit &Out) {
  ReadSource R;
  auto Source = std::make_shared<PreprocessedSource>(preprocessInput(Inv, Input));
  Out.Diagnostics = Source->Messages;
  Out.Includes = Source->Includes;
  if (Source->hasErrors())
    return R;
  // Include lines give way to the files they name, as the compiler reads them.
  bool Fixed = isFixedForm(Inv, Input);
  R.FixedForm = Fixed;
  PreprocessorOptions Options = preprocessorOptionsOf(Inv, Input);
  std::vector<std::string> Dirs = Options.QuoteDirs;
  Dirs.insert(Dirs.end(), Options.SearchDirs.begin(), Options.SearchDirs.end());
  auto Inlined = std::make_shared<InlinedText>(inlineIncludes(
      Source->Text, std::filesystem::path(Out.Path).parent_path().string(), Dirs, Fixed));
  if (compilesOpenMP(Inv))
    enableOpenMPConditionalLines(Inlined->Text, Fixed);
  std::string Parsed;
  OffsetMap Offsets;
  if (Fixed) {
    FreeFormText Free = freeFormOf(Inlined->Text);
    Parsed = std::move(Free.Text);
    Offsets = std::move(Free.Offsets);
  } else {
    FreeFormText Joined = joinSplitFreeFormTokens(Inlined->Text);
    Parsed = std::move(Joined.Text);
    Offsets = std::move(Joined.Offsets);
  }
  R.Map = std::make_unique<SourceMap>(
      Out.Path,
      [Source, Inlined](uint64_t O) {
        return Inlined->origin(O, [&Source](uint64_t B) { return Source->originOf(B); });
      },
      std::move(Offsets));
  R.Tree = parseFortran(std::move(Parsed));
  if (!R.Tree) {
    Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageParseError,
                                          "could not parse '" + Out.Path + "'",
                                          makePosition(Out.Path, 0, 0, 0)));
    return R;
  }
  // Every walk below recurses once per level of the tree.
  if (R.Tree->index().depth() > MaxNestingDepth) {
    Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageParseError,
                                          nestingTooDeepMessage(),
                                          makePosition(Out.Path, 0, 0, 0)));
    return R;
  }
  syntaxErrors(R.Tree->root(), *R.Tree, *R.Map, Out.Diagnostics);
  return R;
}

class FortranFrontend final : public Frontend {
public:
  bool analysesSources() const override { return true; }

  void setModuleSources(std::map<std::string, ModuleSource> S) override {
    Sources = std::move(S);
    Modules.clear();
    Exports.clear();
  }

  void setProcedureSources(std::map<std::string, ModuleSource> S) override {
    ProcedureSources = std::move(S);
    Procedures.clear();
  }

  void shareModuleTables(std::shared_ptr<SharedModuleTables> Tables) override {
    Shared = std::move(Tables);
  }

  void shareProcedureDefinitions(std::shared_ptr<SharedProcedureDefinitions> Defs) override {
    SharedDefinitions = std::move(Defs);
  }

  TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) override {
    TranslationUnit Out;
    Out.Path = Inv.inputPath(Input);
    Out.SourceSupport = 0;
    if (std::string Why = unreadableSourceMessage(Out.Path); !Why.empty()) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound, Why,
                                            makePosition(Out.Path, 0, 0, 0)));
      return Out;
    }
    ReadSource R = readSource(Inv, Input, Out);
    if (!R.Tree || Out.hasErrors())
      return Out;
    Out.Parsed = true;
    FileBuilder Builder(*R.Tree, *R.Map, Out, externalModules(), [this](const std::string &P) {
      const ExternalDefinition *D = externalDefinition(P);
      return D ? &D->Info : nullptr;
    });
    Builder.run();
    std::vector<unsigned> LastLines;
    Out.Directives = scanFortranDirectives(R.Tree->text(), *R.Map, LastLines);
    markParallelizedLoops(Out, LastLines, linesWithoutStatements(R.Tree->text(), *R.Map));
    bool KindsChanged = std::any_of(Inv.Args.begin(), Inv.Args.end(), [](const std::string &A) {
      return A.starts_with("-fdefault-") || A.starts_with("-freal-") ||
             A.starts_with("-finteger-") || A.starts_with("-real-size") ||
             A.starts_with("-integer-size") || A.starts_with("-double-size") || A == "-r8" ||
             A == "-i8" || A == "-r4" || A == "-i4";
    });
    Out.Checks = detectSourceChecks(FortranSource{
        *R.Tree, *R.Map, Out, R.FixedForm, KindsChanged,
        [this](const std::string &M) -> const ModuleExports * {
          external(M);
          auto It = Exports.find(M);
          return It == Exports.end() ? nullptr : &It->second;
        },
        [this](const std::string &P) -> const ProcedureSignature * {
          const ExternalDefinition *D = externalDefinition(P);
          return D ? &D->Signature : nullptr;
        }});
    Out.SourceSupport = Builder.Unmodelled ? 1 : 2;
    for (const auto &F : Out.Functions)
      if (!F->Body->allUnsupported().empty())
        Out.SourceSupport = 1;
    return Out;
  }

private:
  std::function<std::shared_ptr<const SymbolTable>(const std::string &)> externalModules() {
    return [this](const std::string &M) { return external(M); };
  }

  // The names of a module that another source defines: that source is read
  // (once per visit) for its modules only.
  std::shared_ptr<const SymbolTable> external(const std::string &Module) {
    auto Known = Modules.find(Module);
    if (Known != Modules.end())
      return Known->second;
    auto It = Sources.find(Module);
    if (It == Sources.end() || !It->second.Inv)
      return nullptr;
    const ZQOpaqueInvocation &Inv = *It->second.Inv;
    unsigned Input = It->second.Input;
    std::string Path = Inv.inputPath(Input);
    if (Reading.count(Path))
      return nullptr; // modules that use each other
    SharedModuleTables::Claim Claim = SharedModuleTables::Claim::Cycle;
    if (Shared) {
      SourceModules Found;
      Claim = Shared->claim(Path, Found);
      if (Claim == SharedModuleTables::Claim::Published) {
        for (auto &[Name, Table] : Found.Tables)
          Modules.emplace(Name, Table);
        for (auto &[Name, E] : Found.Exports)
          Exports.emplace(Name, std::move(E));
        Modules.try_emplace(Module, nullptr);
        return Modules[Module];
      }
    }
    bool Mine = Claim == SharedModuleTables::Claim::Mine;
    SourceModules Read;
    try {
      Read = readModules(Inv, Input, Path);
    } catch (...) {
      if (Mine)
        Shared->abandon(Path);
      throw;
    }
    if (Mine) {
      for (auto &[Name, Table] : Read.Tables)
        std::const_pointer_cast<SymbolTable>(Table)->share();
      Shared->publish(Path, std::move(Read));
    }
    Modules.try_emplace(Module, nullptr);
    return Modules[Module];
  }

  // The modules of the source at Path, read for their names only; they
  // are known to this front end from then on.
  SourceModules readModules(const ZQOpaqueInvocation &Inv, unsigned Input,
                            const std::string &Path) {
    SourceModules Out;
    Reading.insert(Path);
    TranslationUnit Scratch;
    Scratch.Path = Path;
    ReadSource R = readSource(Inv, Input, Scratch);
    if (R.Tree && !Scratch.hasErrors()) {
      FileDefinitions File;
      File.External = externalModules();
      collectProcedures(R.Tree->root(), *R.Tree, File);
      for (SyntaxNode K : namedChildren(R.Tree->root())) {
        if (!is(K, "module"))
          continue;
        auto Table = std::make_shared<SymbolTable>();
        ProcedureBuilder::readModule(K, *R.Tree, *R.Map, File, *Table);
        std::string Name = unitName(K, *R.Tree);
        File.Modules[Name] = Table;
        // Known at once: a module of another source read meanwhile may use
        // it.
        Modules.emplace(Name, Table);
        ModuleExports E = moduleExportsOf(K, *R.Tree);
        Exports.emplace(Name, E);
        Out.Tables.emplace(Name, Table);
        Out.Exports.emplace(Name, std::move(E));
      }
    }
    Reading.erase(Path);
    return Out;
  }

  // An external procedure that another source defines: that source is
  // read (once per visit) for its external procedures.
  const ExternalDefinition *externalDefinition(const std::string &Name) {
    auto It = ProcedureSources.find(Name);
    if (It == ProcedureSources.end() || !It->second.Inv)
      return nullptr;
    const ZQOpaqueInvocation &Inv = *It->second.Inv;
    std::string Path = Inv.inputPath(It->second.Input);
    auto [Known, New] = Procedures.try_emplace(Path);
    if (New) {
      unsigned Input = It->second.Input;
      auto Read = [&Inv, &Path, Input] {
        SourceDefinitions Out;
        TranslationUnit Scratch;
        Scratch.Path = Path;
        ReadSource R = readSource(Inv, Input, Scratch);
        if (R.Tree && !Scratch.hasErrors())
          for (SyntaxNode K : namedChildren(R.Tree->root()))
            if (is(K, "subroutine") || is(K, "function"))
              if (std::optional<ProcedureSignature> Sig = signatureOf(K, *R.Tree))
                Out.emplace(unitName(K, *R.Tree),
                            ExternalDefinition{std::move(*Sig), procedureInfoOf(K, *R.Tree)});
        return Out;
      };
      Known->second = SharedDefinitions
                          ? SharedDefinitions->of(Path, Read)
                          : std::make_shared<const SourceDefinitions>(Read());
    }
    auto Found = Known->second->find(Name);
    return Found == Known->second->end() ? nullptr : &Found->second;
  }

  std::map<std::string, ModuleSource> Sources;
  std::map<std::string, ModuleSource> ProcedureSources;
  // By path: the signatures of the external procedures a source defines.
  std::map<std::string, std::shared_ptr<const SourceDefinitions>> Procedures;
  std::map<std::string, std::shared_ptr<const SymbolTable>> Modules;
  std::map<std::string, ModuleExports> Exports;
  std::set<std::string> Reading;
  std::shared_ptr<SharedModuleTables> Shared; // with the other workers' front ends
  std::shared_ptr<SharedProcedureDefinitions> SharedDefinitions; // likewise
};

} // namespace

std::unique_ptr<Frontend> makeFortranFrontend() { return std::make_unique<FortranFrontend>(); }

} // namespace zq
