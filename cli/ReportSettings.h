// The output format of a run and the settings of the report writers.
#ifndef TALVO_CLI_REPORTSETTINGS_H
#define TALVO_CLI_REPORTSETTINGS_H

#include "llvm/Support/raw_ostream.h"

namespace talvo {

class ParsedArgumentsData;

/// At most one output format, and one that the subcommand can write.
bool validateOutputFormat(llvm::raw_ostream &ErrorStream,
                          ParsedArgumentsData &Data);

/// Turns the report options of checks, report, roi, screening and
/// technical-debt into the settings of the record.
bool validateReportSettings(llvm::raw_ostream &ErrorStream,
                            ParsedArgumentsData &Data);

} // namespace talvo

#endif
