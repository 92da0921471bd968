// Unused local variables of C functions (65), on the model: a local of a
// scalar, array or pointer type (static ones too) that no use in its
// function names, nor a branch of its preprocessor conditionals.
#include "checks/Detectors.h"

#include "model/FileText.h"
#include "model/NameChars.h"

#include <cctype>
#include <sstream>
#include <map>
#include <set>

namespace zq {

namespace {

// The lines of a file, read once per unit.
class LineReader {
public:
  std::string line(const std::string &Path, unsigned Line) {
    auto It = Files.find(Path);
    if (It == Files.end()) {
      std::vector<std::string> Lines;
      std::istringstream In(readFileText(Path).value_or(std::string()));
      for (std::string L; std::getline(In, L);)
        Lines.push_back(std::move(L));
      It = Files.emplace(Path, std::move(Lines)).first;
    }
    return Line >= 1 && Line <= It->second.size() ? It->second[Line - 1] : std::string();
  }

private:
  std::map<std::string, std::vector<std::string>> Files;
};

// Declared unused on purpose: an attribute or a macro on the line.
bool markedUnused(const std::string &Line) {
  for (const char *Mark : {"((unused", "__unused__", "maybe_unused", "UNUSED", "__unused"})
    if (Line.find(Mark) != std::string::npos)
      return true;
  return false;
}

bool hasWord(const std::string &Line, const std::string &Word) {
  for (size_t At = Line.find(Word); At != std::string::npos; At = Line.find(Word, At + 1))
    if ((At == 0 || !isNameChar(Line[At - 1])) &&
        (At + Word.size() == Line.size() || !isNameChar(Line[At + Word.size()])))
      return true;
  return false;
}

bool isConditionalLine(const std::string &Line) {
  size_t At = Line.find_first_not_of(" \t");
  return At != std::string::npos && Line[At] == '#' &&
         Line.find("if", At) != std::string::npos;
}

// Whether a line of the function's text other than the declaration's names
// the variable while the function holds preprocessor conditionals: the
// parse sees one selection of macros, and a branch it leaves out may use
// the variable.
bool namedUnderConditional(LineReader &Lines, const ZQOpaqueFunction &F, const VarInfo &V) {
  const ZQOpaquePosition &B = F.Body->Begin, &E = F.Body->End;
  if (!B.FilePath || B.FilePath != E.FilePath)
    return false;
  bool Conditional = false, Named = false;
  for (unsigned L = B.Line; L <= E.Line; ++L) {
    std::string Text = Lines.line(*B.FilePath, L);
    Conditional = Conditional || isConditionalLine(Text);
    Named = Named || (L != V.Declaration.Line && hasWord(Text, V.Name));
  }
  return Conditional && Named;
}

bool candidateKind(VariableKind K) {
  return K == KindScalar || K == KindArray || K == KindPointer;
}

class UnusedVariableChecks final : public CheckDetector {
public:
  void unit(const TranslationUnit &Unit, CheckCollector &Out) const override {
    LineReader Lines;
    for (const auto &F : Unit.Functions) {
      // C only: in C++ a declaration may exist for its constructor alone.
      if (F->Lang != LangC || !F->Body->allUnsupported().empty())
        continue;
      std::set<std::string> Used;
      for (const Use *U : F->Body->allUses())
        if (U->Var)
          Used.insert(U->Var->Name);
      for (const VarInfo *V : F->Body->allDeclared()) {
        if (V->IsParameter || !V->Type || !candidateKind(V->Type->Kind) ||
            Used.count(V->Name) || !V->Declaration.Valid || !V->Declaration.FilePath)
          continue;
        if (markedUnused(Lines.line(*V->Declaration.FilePath, V->Declaration.Line)) ||
            namedUnderConditional(Lines, *F, *V))
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckUnusedVariable, V->Declaration);
        C.Suggestion = "Remove the unused variable '" + V->Name + "'";
      }
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeUnusedVariableChecks() {
  return std::make_unique<UnusedVariableChecks>();
}

} // namespace zq
