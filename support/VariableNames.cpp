/*
 * Builds the variable names shown in messages from engine objects. getUsedVariableName first
 * gathers member names through collectDataMemberNames and falls back to the variable's own name
 * when there are none. Handles release each engine object obtained on the way, and the names leave
 * as plain strings.
 */
#include "support/VariableNames.h"

#include "support/EngineHandle.h"
#include "support/EngineStrings.h"

#include "llvm/ADT/StringSet.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

std::string identifierName(ZQOpaqueIdentifer *Identifier) {
  // Takes over the identifier, so the caller must own what it passes and not use it afterwards.
  EngineHandle<ZQOpaqueIdentifer> Owned(Identifier, libzq_Identifier_dispose);
  if (!Identifier)
    return "<unknown>";
  return takeEngineString(libzq_Identifier_getName(Identifier))
      .value_or("<unknown>");
}

} // namespace

std::string formatVariableMention(StringRef Name,
                                  std::optional<StringRef> DefinedAt) {
  std::string Text = formatv(" `{0}`", Name);
  if (DefinedAt)
    Text += formatv(" (defined at {0})", *DefinedAt).str();
  return Text;
}

SmallVector<std::string, 8>
collectDataMemberNames(ZQOpaqueUsedVariableUseList *Uses) {
  SmallVector<std::string, 8> Names;
  StringSet<> Seen;
  for (unsigned I = 0, E = libzq_UsedVariableUseList_size(Uses); I != E; ++I) {
    ZQOpaqueDataMember *Member = libzq_UsedVariableUse_getDataMember(
        libzq_UsedVariableUseList_get(Uses, I));
    if (!Member)
      continue;
    EngineHandle<ZQOpaqueDataMember> Owned(Member, libzq_DataMember_dispose);
    std::string Name = identifierName(libzq_DataMember_getName(Member));
    // The set rejects repeats while the vector keeps the order of first use, which decides the
    // front name below.
    if (Seen.insert(Name).second)
      Names.push_back(std::move(Name));
  }
  return Names;
}

std::string getUsedVariableName(ZQOpaqueUsedVariable *Variable) {
  SmallVector<std::string, 8> Members;
  {
    EngineHandle<ZQOpaqueUsedVariableUseList> Uses(
        libzq_UsedVariable_getUses(Variable), libzq_UsedVariableUseList_dispose);
    // The names are copies, so they stay valid when the use list is disposed at the end of this
    // block.
    Members = collectDataMemberNames(Uses.get());
  }
  if (Members.empty()) {
    EngineHandle<ZQOpaqueVariable> Own(libzq_UsedVariable_getVariable(Variable),
                                       libzq_Variable_dispose);
    if (!Own)
      return "<unknown>";
    return identifierName(libzq_Variable_getName(Own.get()));
  }
  if (Members.size() == 1)
    return Members.front();
  // The prefix starts as the whole first name and can only shrink: "pos_x" and "pos_y" leave 4
  // characters, giving "pos_<multiple>". With nothing in common the result is just "<multiple>".
  size_t Common = Members.front().size();
  for (const std::string &Name : ArrayRef(Members).drop_front()) {
    size_t Same = 0;
    while (Same < Common && Same < Name.size() &&
           Name[Same] == Members.front()[Same])
      ++Same;
    Common = Same;
  }
  return Members.front().substr(0, Common) + "<multiple>";
}

} // namespace talvo
