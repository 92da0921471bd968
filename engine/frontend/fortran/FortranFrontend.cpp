// Fortran through the project's own tree-sitter grammar: one syntax tree
// per input, read into the same model as the C and C++ front end.
#include "frontend/Frontend.h"
#include "frontend/c/DirectiveScanner.h"
#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/FixedForm.h"
#include "frontend/fortran/FortranDirectives.h"
#include "frontend/fortran/FortranSyntax.h"
#include "frontend/fortran/ProcedureBuilder.h"
#include "frontend/fortran/SourceMap.h"
#include "model/FileText.h"
#include "model/MessageId.h"

#include <filesystem>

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

void syntaxErrors(TSNode N, const SyntaxTree &Tree, const SourceMap &Map,
                  std::vector<ZQOpaqueMessage> &Out) {
  if (Out.size() >= MaxSyntaxErrors || !ts_node_has_error(N))
    return;
  if (ts_node_is_missing(N)) {
    Out.push_back(makeMessage(SeverityError, MessageParseError,
                              "syntax error: missing '" + std::string(typeOf(N)) + "'",
                              Map.position(ts_node_start_byte(N))));
    return;
  }
  if (ts_node_is_error(N)) {
    std::string Text = firstLineOf(Tree.textOf(N));
    Out.push_back(makeMessage(SeverityError, MessageParseError,
                              Text.empty() ? "syntax error"
                                           : "syntax error: unexpected '" + Text + "'",
                              Map.position(ts_node_start_byte(N))));
    return;
  }
  uint32_t Count = ts_node_child_count(N);
  for (uint32_t I = 0; I < Count; ++I)
    syntaxErrors(ts_node_child(N, I), Tree, Map, Out);
}

bool isProcedureUnit(std::string_view T) {
  return T == "subroutine" || T == "function" || T == "module_procedure";
}

// Every procedure the file defines or describes in an interface body.
void collectProcedures(TSNode N, const SyntaxTree &Tree, FileDefinitions &File) {
  for (TSNode K : namedChildrenOf(N)) {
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
  FileBuilder(const SyntaxTree &Tree, const SourceMap &Map, TranslationUnit &Out)
      : Tree(Tree), Map(Map), Out(Out) {}

  void run() {
    collectProcedures(Tree.root(), Tree, File);
    units(Tree.root(), nullptr, /*TopLevel=*/true);
  }

private:
  void procedure(TSNode Unit, std::shared_ptr<const SymbolTable> Host) {
    auto Table = std::make_shared<SymbolTable>(std::move(Host));
    ProcedureBuilder B(Tree, Map, File);
    Out.Functions.push_back(B.build(Unit, Table));
    contained(Unit, Table);
  }

  void contained(TSNode Unit, const std::shared_ptr<const SymbolTable> &Host) {
    TSNode Internal = childOfType(Unit, "internal_procedures");
    if (!ts_node_is_null(Internal))
      units(Internal, Host, false);
  }

  void units(TSNode Parent, const std::shared_ptr<const SymbolTable> &Host, bool TopLevel) {
    bool MainBuilt = false;
    for (TSNode K : namedChildrenOf(Parent)) {
      std::string_view T = typeOf(K);
      if (T == "program" || isProcedureUnit(T)) {
        procedure(K, Host);
      } else if (T == "module" || T == "submodule") {
        auto Table = std::make_shared<SymbolTable>(Host);
        ProcedureBuilder::readModule(K, Tree, Map, File, *Table);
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

  const SyntaxTree &Tree;
  const SourceMap &Map;
  TranslationUnit &Out;
  FileDefinitions File;
};

class FortranFrontend final : public Frontend {
public:
  bool analysesSources() const override { return true; }

  TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) override {
    TranslationUnit Out;
    Out.Path = Inv.inputPath(Input);
    std::error_code EC;
    std::optional<std::string> Text;
    if (std::filesystem::is_regular_file(Out.Path, EC))
      Text = readFileText(Out.Path);
    if (!Text) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound,
                                            "cannot read '" + Out.Path + "'",
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    SourceMap Plain = SourceMap::plain(Out.Path, *Text);
    std::string Parsed;
    OffsetMap Offsets;
    if (isFixedForm(Inv, Input)) {
      FreeFormText Free = freeFormOf(*Text);
      Parsed = std::move(Free.Text);
      Offsets = std::move(Free.Offsets);
    } else {
      Parsed = std::move(*Text);
    }
    SourceMap Map(Out.Path, [&Plain](uint64_t O) { return Plain.position(O); }, std::move(Offsets));
    analyse(std::move(Parsed), Map, Out);
    return Out;
  }

private:
  static void analyse(std::string Text, const SourceMap &Map, TranslationUnit &Out) {
    std::unique_ptr<SyntaxTree> Tree = parseFortran(std::move(Text));
    if (!Tree) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageParseError,
                                            "could not parse '" + Out.Path + "'",
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return;
    }
    syntaxErrors(Tree->root(), *Tree, Map, Out.Diagnostics);
    if (Out.hasErrors()) {
      Out.SourceSupport = 0;
      return;
    }
    Out.Parsed = true;
    FileBuilder(*Tree, Map, Out).run();
    Out.Directives = scanFortranDirectives(Tree->text(), Map);
    markParallelizedLoops(Out);
    Out.SourceSupport = 2;
    for (const auto &F : Out.Functions)
      if (!F->Body->allUnsupported().empty())
        Out.SourceSupport = 1;
  }
};

} // namespace

std::unique_ptr<Frontend> makeFortranFrontend() { return std::make_unique<FortranFrontend>(); }

} // namespace zq
