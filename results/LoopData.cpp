/*
 * Collects per-loop data during a visit: data scoping, memory footprints, memory accesses and
 * operation counts. For the first three, entering a loop scope opens a record, and each used
 * variable visited afterwards adds its entries to the last one, so a loop has to be entered before
 * its variables. The memory reports leave out scalars, judged by the type of the variable or, per
 * use, of the data member. Operation counts take another path: each record is made whole from one
 * analysed section.
 */
#include "results/LoopData.h"

#include "support/EngineStrings.h"
#include "support/VariableNames.h"

namespace talvo {

namespace {

using TypeHandle = EngineHandle<ZQOpaqueType>;

/// The type when the library accepts it.
TypeHandle takeValidType(ZQOpaqueType *Type) {
  // The handle owns Type from here on, so a rejected type is disposed by the reset. Callers see an
  // empty handle both for a missing type and for an invalid one.
  TypeHandle Handle(Type, libzq_Type_dispose);
  if (Handle && !libzq_Type_isValid(Handle.get()))
    Handle.reset();
  return Handle;
}

TypeHandle getVariableType(ZQOpaqueUsedVariable *Used) {
  EngineHandle<ZQOpaqueVariable> Variable(libzq_UsedVariable_getVariable(Used),
                                          libzq_Variable_dispose);
  // A variable that cannot be had gives the same empty handle as a type that is not valid.
  if (!Variable)
    return TypeHandle();
  return takeValidType(libzq_Variable_getType(Variable.get()));
}

// An empty handle gives false, so a variable of unknown type counts as non-scalar and stays in the
// memory reports.
bool isScalar(const TypeHandle &Type) {
  return Type && libzq_Type_getDatalayoutKind(Type.get()) ==
                     static_cast<int>(VariableKind::Scalar);
}

std::string textOr(ZQOpaqueString *String, llvm::StringRef Fallback) {
  return takeEngineString(String).value_or(Fallback.str());
}

// A missing footprint and a footprint without text both read "n/a", so the reports need no case
// for either.
std::string renderFootprint(ZQOpaqueMemoryFootprint *Footprint) {
  if (!Footprint)
    return "n/a";
  return textOr(libzq_MemoryFootprint_getAsStr(Footprint), "n/a");
}

std::optional<FilePosition> getUsePosition(ZQOpaqueUsedVariableUse *Use,
                                           llvm::StringRef FunctionName) {
  std::optional<EngineHandle<ZQOpaquePosition>> Position;
  // The handle is built inside the optional that makeFilePosition takes, and the position is
  // disposed when this function returns.
  Position.emplace(libzq_UsedVariableUse_getPosition(Use),
                   libzq_Position_dispose);
  return makeFilePosition(Position, FunctionName);
}

std::string getMemberName(ZQOpaqueDataMember *Member) {
  EngineHandle<ZQOpaqueIdentifer> Name(libzq_DataMember_getName(Member),
                                       libzq_Identifier_dispose);
  return getIdentifierName(Name.get(), "<unknown>");
}

/// Calls Fn for every use of the variable that has a data member whose type
/// is not a valid scalar, with the use and the member.
template <typename Fn> void forEachNonScalarUse(ZQOpaqueUsedVariable *Used,
                                                Fn Callback) {
  EngineHandle<ZQOpaqueUsedVariableUseList> Uses(
      libzq_UsedVariable_getUses(Used), libzq_UsedVariableUseList_dispose);
  if (!Uses)
    return;
  unsigned Count = libzq_UsedVariableUseList_size(Uses.get());
  for (unsigned I = 0; I < Count; ++I) {
    // Unlike the member, the use is not disposed here. The member lives only until the end of this
    // round, so the callback must not keep its pointer.
    ZQOpaqueUsedVariableUse *Use = libzq_UsedVariableUseList_get(Uses.get(), I);
    EngineHandle<ZQOpaqueDataMember> Member(
        libzq_UsedVariableUse_getDataMember(Use), libzq_DataMember_dispose);
    if (!Member)
      continue;
    if (isScalar(takeValidType(libzq_DataMember_getType(Member.get()))))
      continue;
    Callback(Use, Member.get());
  }
}

} // namespace

template <typename T>
VisitResult
LoopDataHolderVisitor<T>::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // The base class gets every scope, loop or not, before the test below can return.
  LocationTrackVisitor::enterScope(Scope);
  if (!libzq_Scope_isLoopScope(Scope.get()))
    return VisitResult::Continue;
  EngineHandle<ZQOpaqueScope> Clone(libzq_Scope_clone(Scope.get()),
                                    libzq_Scope_dispose);
  LoopDataRecord<T> Record;
  Record.depth = getLoopDepth(Clone.get());
  Record.location = getScopeBeginPosition(Scope.get(), functionName);
  records->push_back(std::move(Record));
  return VisitResult::Continue;
}

template <typename T>
std::optional<FilePosition> LoopDataHolderVisitor<T>::getScopePosition() const {
  // With no scope open there is no position to give, and back() on an empty container would be
  // undefined.
  if (scopes.empty())
    return std::nullopt;
  return makeFilePositionFromPointer(&scopes.back().begin(), functionName);
}

// The template's members are defined in this source file, so each entry type needs its
// instantiation here; a visitor over a new entry type would otherwise fail to link.
template class LoopDataHolderVisitor<DatascopingVar>;
template class LoopDataHolderVisitor<MemoryFootprintVar>;
template class LoopDataHolderVisitor<MemoryAccessVarUse>;

VisitResult
LoopDatascopingVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&Used) {
  TypeHandle Type = getVariableType(Used);
  DatascopingVar Entry;
  Entry.location = getScopePosition();
  Entry.name = getUsedVariableName(Used);
  Entry.accessKind =
      static_cast<AccessKind>(libzq_UsedVariable_getUsageKind(Used));
  Entry.temporary = toTriState(libzq_UsedVariable_isTemporary(Used));
  Entry.computePattern =
      static_cast<ComputePattern>(libzq_UsedVariable_getParallelPatternKind(Used));
  Entry.memoryPattern =
      static_cast<MemoryPattern>(libzq_UsedVariable_getAccessPatternKind(Used));
  // Without a valid type there is no layout to ask for, and the kind falls back to Other.
  Entry.variableKind =
      Type ? static_cast<VariableKind>(libzq_Type_getDatalayoutKind(Type.get()))
           : VariableKind::Other;
  // The number passed to getClause picks the clause: 0 for Multi, 1 for Offload, and 2 further
  // down for OpenACC, which is asked for under either paradigm. A paradigm without a case here
  // would leave openmpClause empty, not "n/a".
  switch (openMPParadigm) {
  case OpenMPParadigm::Multi:
    Entry.openmpClause = textOr(libzq_UsedVariable_getClause(Used, 0), "n/a");
    break;
  case OpenMPParadigm::Offload:
    Entry.openmpClause = textOr(libzq_UsedVariable_getClause(Used, 1), "n/a");
    break;
  }
  Entry.openaccClause = textOr(libzq_UsedVariable_getClause(Used, 2), "n/a");
  append(std::move(Entry));
  return VisitResult::Continue;
}

VisitResult
LoopMemoryFootprintVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&Used) {
  // The two modes differ in more than detail. Here a variable gives one entry at the open scope's
  // position; per access, each use gives one at its own position, named after the data member. A
  // non-scalar variable whose uses have no data member thus gives one entry here and none per
  // access.
  if (!perAccess) {
    if (isScalar(getVariableType(Used)))
      return VisitResult::Continue;
    MemoryFootprintVar Entry;
    Entry.accessRanges =
        renderFootprint(libzq_UsedVariable_getMemoryFootprint(Used));
    Entry.location = getScopePosition();
    Entry.name = getUsedVariableName(Used);
    append(std::move(Entry));
    return VisitResult::Continue;
  }
  forEachNonScalarUse(Used, [&](ZQOpaqueUsedVariableUse *Use,
                                ZQOpaqueDataMember *Member) {
    MemoryFootprintVar Entry;
    Entry.accessRanges =
        renderFootprint(libzq_UsedVariableUse_getMemoryFootprint(Use));
    Entry.location = getUsePosition(Use, functionName);
    Entry.name = getMemberName(Member);
    append(std::move(Entry));
  });
  return VisitResult::Continue;
}

VisitResult
LoopMemoryAccessesVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&Used) {
  forEachNonScalarUse(Used, [&](ZQOpaqueUsedVariableUse *Use,
                                ZQOpaqueDataMember *Member) {
    MemoryAccessVarUse Entry;
    Entry.location = getUsePosition(Use, functionName);
    Entry.name = getMemberName(Member);
    Entry.accessKind =
        static_cast<AccessKind>(libzq_UsedVariableUse_getUsageKind(Use));
    EngineHandle<ZQOpaqueMemoryAccess> Access(
        libzq_UsedVariableUse_getMemoryAccess(Use), libzq_MemoryAccess_dispose);
    // The pattern and details need both an access and a footprint. Without them the entry is still
    // appended, with the pattern NotApplicable and no properties.
    if (Access && libzq_UsedVariableUse_getMemoryFootprint(Use)) {
      Entry.accessPattern =
          static_cast<AccessPattern>(libzq_MemoryAccess_getAccessType(Access.get()));
      Entry.properties =
          textOr(libzq_MemoryAccess_getAccessDetails(Access.get()), "");
    }
    append(std::move(Entry));
  });
  return VisitResult::Continue;
}

VisitResult
LoopFLOPSVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&Section) {
  EngineHandle<ZQOpaqueScope> Loop(libzq_AnalyzedSection_getLoopScope(Section),
                                   libzq_Scope_dispose);
  // A section without a loop gives no record, so these records need not match those of the other
  // visitors index by index.
  if (!Loop || !libzq_Scope_isLoopScope(Loop.get()))
    return VisitResult::Continue;
  EngineHandle<ZQOpaqueScope> Clone(libzq_Scope_clone(Loop.get()),
                                    libzq_Scope_dispose);
  LoopFLOPSRecord Record;
  Record.location = getScopeBeginPosition(Clone.get(), functionName);
  Record.depth = getLoopDepth(Clone.get());
  // The library answers with a number; anything but 0 counts as exact.
  Record.exact = libzq_AnalyzedSection_isOpsCountComputationExact(Section) != 0;
  Record.flops = libzq_AnalyzedSection_getFLOPS(Section);
  Record.memoryFlops = libzq_AnalyzedSection_getMemFLOPS(Section);
  Record.otherOps = libzq_AnalyzedSection_getOtherOps(Section);
  records->push_back(std::move(Record));
  return VisitResult::Continue;
}

} // namespace talvo
