// The rewrite actions of the Fortran modernisation AutoFixes: implicit
// none, argument intents, `use ..., only:` lists, and explicit save or split
// initialisation of initialised locals. Each applies its fix check by check.
#ifndef TALVO_DRIVER_FORTRANMODERNISATIONACTIONS_H
#define TALVO_DRIVER_FORTRANMODERNISATIONACTIONS_H

#include "autofix/RewriteResultMessages.h"
#include "driver/RewriteActions.h"

#include <memory>

namespace talvo {

class ParsedArguments;

/// The action of one modernisation AutoFix kind; the report kind holds
/// the check the action fixes.
template <typename Report> class FortranModernisationAction : public RewriteAction {
public:
  FortranModernisationAction(Tool &TheTool, OutputStreams &MainStreams,
                             VisitConfiguration &Configuration, TargetCompilerCache &Compilers,
                             RewriteRequest Request, AutoFixKind Kind);

  VisitorPtr createVisitor() override;
  void report() override;
  void printErrors() override;

protected:
  bool hasVisitErrors() const override { return !results.errors.empty(); }

private:
  AutoFixKind kind;
  RewriteResults<Report> results;
};

/// Whether Kind is one of the modernisation AutoFixes.
bool isFortranModernisation(AutoFixKind Kind);

/// The action for a modernisation AutoFix kind.
std::unique_ptr<VisitAction>
makeFortranModernisationAction(Tool &TheTool, OutputStreams &MainStreams,
                               VisitConfiguration &Configuration, TargetCompilerCache &Compilers,
                               RewriteRequest Request);

/// The report step's texts of a report kind.
template <typename Report> ReportVocabulary getReportVocabulary();

/// The results of one place-report kind: the block of each visited file,
/// then its rewritten source or why nothing was rewritten.
template <typename Report>
void printRewriteResults(const RewriteResults<Report> &Results, ParsedArguments &Arguments,
                         OutputStreams &Streams);

} // namespace talvo

#endif
