// Per-loop data behind the diagnose reports on data scoping, memory
// footprint, memory accesses and floating-point operations, and the
// visitors that collect it.
#ifndef TALVO_RESULTS_LOOPDATA_H
#define TALVO_RESULTS_LOOPDATA_H

#include "results/LoopSummary.h"
#include "support/ArgumentSettings.h"

#include <string>
#include <vector>

namespace talvo {

// One loop and what was collected for it. The record is made on entering the loop, so a loop
// without matching variables stays in the list with no entries.
template <typename T> struct LoopDataRecord {
  std::optional<FilePosition> location;
  // Counted from 0: the library's depth less one.
  int32_t depth = 0;
  std::vector<T> entries;
};

// One used variable of a loop. The visitor sets every field itself, so the initial values matter
// only for entries made elsewhere.
struct DatascopingVar {
  // The begin of the innermost open scope, not of a use: variables visited in the same scope share
  // it.
  std::optional<FilePosition> location;
  std::string name;
  AccessKind accessKind = AccessKind::NotApplicable;
  TriState temporary = TriState::NotApplicable;
  ComputePattern computePattern = ComputePattern::None;
  MemoryPattern memoryPattern = MemoryPattern::NotApplicable;
  VariableKind variableKind = VariableKind::Other;
  // The clause for the visitor's paradigm alone, or "n/a" when the library gives none.
  std::string openmpClause;
  std::string openaccClause;
};

// Stands for a whole variable or for one use of a data member, depending on the visitor's mode;
// name and location follow that mode.
struct MemoryFootprintVar {
  std::optional<FilePosition> location;
  std::string name;
  // Text as the library renders it, or "n/a"; not meant for arithmetic.
  std::string accessRanges;
};

// One use, not one variable: a non-scalar member used three times gives three entries with the
// same name.
struct MemoryAccessVarUse {
  std::optional<FilePosition> location;
  std::string name;
  AccessKind accessKind = AccessKind::NotApplicable;
  AccessPattern accessPattern = AccessPattern::NotApplicable;
  // Empty when the use has no access details.
  std::string properties;
};

struct LoopFLOPSRecord {
  std::optional<FilePosition> location;
  int32_t depth = 0;
  // When false, the library did not compute the counts below exactly.
  bool exact = false;
  uint32_t flops = 0;
  uint32_t memoryFlops = 0;
  uint32_t otherOps = 0;
};

/// The loop data an action keeps; each visitor fills one vector.
struct LoopResults {
  // The vectors are independent: one whose visitor does not run stays empty. Visitors keep
  // pointers to the vectors they fill, so this object must stay in place while they are in use.
  std::vector<LoopSummaryRecord> summaries;
  std::vector<LoopDataRecord<DatascopingVar>> datascoping;
  std::vector<LoopDataRecord<MemoryFootprintVar>> memoryFootprint;
  std::vector<LoopDataRecord<MemoryAccessVarUse>> memoryAccesses;
  std::vector<LoopFLOPSRecord> flops;
};

/// Opens one record per loop scope; the derived visitors add the entries of
/// used variables to the record appended last.
template <typename T> class LoopDataHolderVisitor : public LocationTrackVisitor {
public:
  LoopDataHolderVisitor(VisitorKind Kind,
                        std::vector<LoopDataRecord<T>> &Records)
      : LocationTrackVisitor(Kind), records(&Records) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;

protected:
  /// The innermost open scope's begin position.
  std::optional<FilePosition> getScopePosition() const;
  void append(T &&Entry) {
    // An entry that comes before the first loop is dropped, as there is no record to hold it.
    if (!records->empty())
      records->back().entries.push_back(std::move(Entry));
  }

  // Not owned: it must outlive the visitor. Entries go to its last record, so nothing else may
  // append to it during the visit.
  std::vector<LoopDataRecord<T>> *records;
};

class LoopDatascopingVisitor
    : public LoopDataHolderVisitor<DatascopingVar> {
public:
  LoopDatascopingVisitor(std::vector<LoopDataRecord<DatascopingVar>> &Records,
                         OpenMPParadigm Paradigm)
      : LoopDataHolderVisitor(VisitorKind::LoopDatascoping, Records),
        openMPParadigm(Paradigm) {}

  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&Variable) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsDatascoping";
  }

private:
  // Decides which clause query fills openmpClause; the OpenACC clause does not depend on it.
  OpenMPParadigm openMPParadigm;
};

class LoopMemoryFootprintVisitor
    : public LoopDataHolderVisitor<MemoryFootprintVar> {
public:
  LoopMemoryFootprintVisitor(
      std::vector<LoopDataRecord<MemoryFootprintVar>> &Records, bool PerAccess)
      : LoopDataHolderVisitor(VisitorKind::LoopMemoryFootprint, Records),
        perAccess(PerAccess) {}

  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&Variable) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsMemoryFootprint";
  }

private:
  // False gives one entry per non-scalar variable, true one per use of a non-scalar data member.
  bool perAccess;
};

class LoopMemoryAccessesVisitor
    : public LoopDataHolderVisitor<MemoryAccessVarUse> {
public:
  explicit LoopMemoryAccessesVisitor(
      std::vector<LoopDataRecord<MemoryAccessVarUse>> &Records)
      : LoopDataHolderVisitor(VisitorKind::LoopMemoryAccesses, Records) {}

  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&Variable) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsMemoryAccesses";
  }
};

/// One record per analysed loop section.
class LoopFLOPSVisitor : public LocationTrackVisitor {
public:
  explicit LoopFLOPSVisitor(std::vector<LoopFLOPSRecord> &Records)
      : LocationTrackVisitor(VisitorKind::LoopFLOPS), records(&Records) {}

  VisitResult enterAnalyzedSection(ZQOpaqueAnalyzedSection *&Section) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsFLOPS";
  }

private:
  std::vector<LoopFLOPSRecord> *records;
};

} // namespace talvo

#endif
