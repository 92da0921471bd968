#include "api/CompilationDBModuleOrder.h"

#include "api/CompilationDB.h"
#include "model/FileText.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <set>

namespace zq {
namespace {

std::string lowerAscii(std::string_view Text) {
  std::string Lower(Text);
  for (char &C : Lower)
    if (C >= 'A' && C <= 'Z')
      C = C - 'A' + 'a';
  return Lower;
}

bool isNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

std::string_view trimBlanks(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
    Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' ||
                           Text.back() == '\r'))
    Text.remove_suffix(1);
  return Text;
}

/// Takes a name from the front of Text; empty when none starts there.
std::string takeName(std::string_view &Text) {
  Text = trimBlanks(Text);
  std::size_t Length = 0;
  while (Length < Text.size() && isNameChar(Text[Length]))
    ++Length;
  std::string Name(Text.substr(0, Length));
  Text.remove_prefix(Length);
  return Name;
}

bool startsWithKeyword(std::string_view Text, std::string_view Keyword) {
  return Text.substr(0, Keyword.size()) == Keyword &&
         (Text.size() == Keyword.size() || !isNameChar(Text[Keyword.size()]));
}

/// The statement text of a line, lower case, without its comment.
std::string statementOfLine(std::string_view Line, bool FixedForm) {
  if (FixedForm) {
    if (!Line.empty() && (Line[0] == 'c' || Line[0] == 'C' || Line[0] == '*' ||
                          Line[0] == '!'))
      return "";
    Line = Line.size() > 6 ? Line.substr(6) : std::string_view();
  }
  std::size_t Comment = Line.find('!');
  if (Comment != std::string_view::npos)
    Line = Line.substr(0, Comment);
  return lowerAscii(trimBlanks(Line));
}

void scanStatement(std::string_view Statement, FortranModuleUse &Result) {
  if (startsWithKeyword(Statement, "module")) {
    std::string_view Rest = Statement.substr(6);
    std::string Name = takeName(Rest);
    if (!Name.empty() && Name != "procedure" && Name != "function" &&
        Name != "subroutine" && trimBlanks(Rest).empty())
      Result.Provided.push_back(Name);
    return;
  }
  if (startsWithKeyword(Statement, "submodule")) {
    std::string_view Rest = trimBlanks(Statement.substr(9));
    if (!Rest.empty() && Rest.front() == '(') {
      Rest.remove_prefix(1);
      std::string Parent = takeName(Rest);
      if (!Parent.empty())
        Result.Used.push_back(Parent);
    }
    return;
  }
  if (!startsWithKeyword(Statement, "use"))
    return;
  std::string_view Rest = trimBlanks(Statement.substr(3));
  if (!Rest.empty() && Rest.front() == ',') {
    Rest.remove_prefix(1);
    std::string Nature = takeName(Rest);
    if (Nature == "intrinsic")
      return;
    Rest = trimBlanks(Rest);
  }
  if (Rest.substr(0, 2) == "::")
    Rest.remove_prefix(2);
  std::string Name = takeName(Rest);
  if (!Name.empty())
    Result.Used.push_back(Name);
}

FortranModuleUse scanEntry(const ZQOpaqueCompilationDBEntry &Entry) {
  std::optional<std::string> Text = readFileText(Entry.absoluteFile());
  if (!Text)
    return {};
  std::string Path = lowerAscii(Entry.File);
  bool FixedForm = false;
  for (std::string_view Ext : {".f", ".for", ".ftn", ".f77"})
    if (Path.size() >= Ext.size() &&
        Path.compare(Path.size() - Ext.size(), Ext.size(), Ext) == 0)
      FixedForm = true;
  return scanFortranModules(*Text, FixedForm);
}

/// Stable topological order of the given entries: among the entries ready to
/// go, the earliest goes first; a cycle is broken at its earliest entry.
std::vector<std::size_t>
topologicalOrder(const std::vector<FortranModuleUse> &Uses) {
  std::size_t Count = Uses.size();
  std::map<std::string, std::vector<std::size_t>> Providers;
  for (std::size_t I = 0; I < Count; ++I)
    for (const std::string &Name : Uses[I].Provided)
      Providers[Name].push_back(I);

  std::vector<std::set<std::size_t>> Dependents(Count);
  std::vector<std::size_t> Pending(Count, 0);
  for (std::size_t I = 0; I < Count; ++I) {
    std::set<std::size_t> Needs;
    for (const std::string &Name : Uses[I].Used) {
      auto It = Providers.find(Name);
      if (It == Providers.end())
        continue;
      for (std::size_t Provider : It->second)
        if (Provider != I)
          Needs.insert(Provider);
    }
    Pending[I] = Needs.size();
    for (std::size_t Provider : Needs)
      Dependents[Provider].insert(I);
  }

  std::priority_queue<std::size_t, std::vector<std::size_t>,
                      std::greater<std::size_t>>
      Ready;
  for (std::size_t I = 0; I < Count; ++I)
    if (Pending[I] == 0)
      Ready.push(I);
  std::vector<bool> Placed(Count, false);
  std::vector<std::size_t> Order;
  std::size_t NextUnplaced = 0;
  while (Order.size() < Count) {
    if (Ready.empty()) {
      while (Placed[NextUnplaced])
        ++NextUnplaced;
      Ready.push(NextUnplaced);
    }
    std::size_t I = Ready.top();
    Ready.pop();
    if (Placed[I])
      continue;
    Placed[I] = true;
    Order.push_back(I);
    for (std::size_t Dependent : Dependents[I])
      if (Pending[Dependent] > 0 && --Pending[Dependent] == 0)
        Ready.push(Dependent);
  }
  return Order;
}

} // namespace

FortranModuleUse scanFortranModules(std::string_view Source, bool FixedForm) {
  FortranModuleUse Result;
  std::size_t Start = 0;
  while (Start <= Source.size()) {
    std::size_t End = Source.find('\n', Start);
    if (End == std::string_view::npos)
      End = Source.size();
    std::string Line = statementOfLine(Source.substr(Start, End - Start), FixedForm);
    // Several statements may share a line, separated by semicolons.
    std::string_view Rest = Line;
    while (!Rest.empty()) {
      std::size_t Semicolon = Rest.find(';');
      scanStatement(trimBlanks(Rest.substr(0, Semicolon)), Result);
      if (Semicolon == std::string_view::npos)
        break;
      Rest.remove_prefix(Semicolon + 1);
    }
    Start = End + 1;
  }
  return Result;
}

void orderFortranEntries(std::vector<ZQOpaqueCompilationDBEntry> &Entries) {
  std::vector<std::size_t> Slots;
  for (std::size_t I = 0; I < Entries.size(); ++I)
    if (getSourceLanguageOfPath(Entries[I].File) == LanguageFortran)
      Slots.push_back(I);
  if (Slots.size() < 2)
    return;
  std::vector<FortranModuleUse> Uses;
  for (std::size_t Slot : Slots)
    Uses.push_back(scanEntry(Entries[Slot]));
  std::vector<std::size_t> Order = topologicalOrder(Uses);
  std::vector<ZQOpaqueCompilationDBEntry> Fortran;
  for (std::size_t Index : Order)
    Fortran.push_back(std::move(Entries[Slots[Index]]));
  for (std::size_t I = 0; I < Slots.size(); ++I)
    Entries[Slots[I]] = std::move(Fortran[I]);
}

} // namespace zq
