// One AutoFix attempt for one check the library found: ask for the
// check's AutoFix, generate it, deposit the rewrites and record the attempt;
// and the visitors that make one attempt per check of their family.
#ifndef TALVO_AUTOFIX_CHECKAUTOFIX_H
#define TALVO_AUTOFIX_CHECKAUTOFIX_H

#include "autofix/DirectivesVisitors.h"

#include "llvm/ADT/SmallVector.h"

#include <map>
#include <optional>

namespace talvo {

/// The first positions of the checks already given an attempt, by check.
using FixedPositions = std::map<ZQCheckID, llvm::SmallVector<FilePosition, 1>>;

/// The check's first position, when it has one.
std::optional<FilePosition> getFirstFixPosition(ZQOpaqueCheck *Check);

/// Records the check's first position; false when it has none or it was
/// recorded before.
bool registerFixPosition(ZQOpaqueCheck *Check, FixedPositions &Fixed);

/// Whether a fix of Check in the procedure at Procedure would edit what a
/// fix already made there edits: `implicit none` and `use ..., only:` both
/// rewrite a procedure's specification part. Procedures holds, by check,
/// the procedures already given an attempt.
bool conflictingAutoFixChecks(ZQCheckID Check, const std::optional<FilePosition> &Procedure,
                              const FixedPositions &Procedures);

/// The procedure position of a check's AutoFix context, when it has one.
std::optional<FilePosition> getFixProcedurePosition(ZQOpaqueCheck *Check);

/// What one attempt needs besides the check.
struct AutoFixAttempt {
  ZQOpaqueRewrites *rewrites;
  FixedPositions &fixedPositions;
  FixedPositions &fixedProcedures;
  bool disableComments = false;
  bool verbose = false;
  std::optional<AutoFixKind> kind;
};

/// The attempt of a check of identifier CheckId; empty when the check is of
/// another identifier or gets no attempt (no AutoFix, a position already
/// fixed, a conflicting fix in the same procedure).
template <typename Report, ZQCheckID CheckId>
std::optional<Report> generateAutoFixReport(ZQOpaqueCheck *Check, AutoFixAttempt &Attempt);

/// The visitor of one check family.
template <typename Report, ZQCheckID CheckId>
class AutofixVisitor : public DirectivesVisitor<Report> {
public:
  AutofixVisitor(VisitorKind Kind, llvm::StringRef Name, RewriteRequest Request,
                 RewriteResults<Report> *Results, std::optional<AutoFixKind> FixKind)
      : DirectivesVisitor<Report>(Kind, std::move(Request), Results), name(Name.str()),
        autoFixKind(FixKind) {}

  VisitResult visitCheck(ZQOpaqueCheck *&Check) override {
    AutoFixAttempt Attempt{this->results->rewrites.get(), fixedPositions, fixedProcedures,
                           this->rewriteRequest.CommentsDisabled,
                           this->rewriteRequest.Verbose, autoFixKind};
    if (std::optional<Report> R = generateAutoFixReport<Report, CheckId>(Check, Attempt))
      this->results->addReport(*R);
    return VisitResult::Continue;
  }

  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override { return OS << name; }

private:
  std::string name;
  FixedPositions fixedPositions;
  FixedPositions fixedProcedures;
  std::optional<AutoFixKind> autoFixKind;
};

} // namespace talvo

#endif
