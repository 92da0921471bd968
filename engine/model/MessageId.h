// The library's message identifiers and the unsupported features that some
// of them stand for. The numbers are part of what the library reports and
// stay stable.
#ifndef ZQ_MODEL_MESSAGEID_H
#define ZQ_MODEL_MESSAGEID_H

namespace zq {

/// Constructs the analysis cannot model. Each has a message identifier of
/// its own, messageIdOf(feature).
enum class UnsupportedFeature : int {
  None = 0,
  GotoStatement = 1,
  InlineAssembly = 2,
  SetjmpLongjmp = 3,
  IndirectCall = 4,
  VariableLengthArray = 5,
  ExceptionHandling = 6,
  Recursion = 7,
  FortranSource = 8,
  EquivalenceStatement = 9,
  ComputedGoto = 10,
  CommonBlock = 11,
  ArithmeticIf = 12,
  EntryStatement = 13,
  AssignedGoto = 14,
  StatementFunction = 15,
  Last = StatementFunction,
};

/// Message identifiers that stand for no unsupported feature.
enum MessageId : int {
  MessageNone = 0,
  MessageParseError = 1,     // the front end could not parse the source
  MessageParseWarning = 2,   // a warning of the front end
  MessageFileNotFound = 3,   // an input file could not be read
  MessageMissingModule = 4,  // a Fortran module could not be found
  MessageCodeGeneration = 5, // code generation could not do what was asked
  MessageDatabase = 6,       // the incremental database failed
  MessageInternal = 7,       // a fault of the library itself
  // Unsupported features take FirstUnsupportedFeature + the feature number.
  FirstUnsupportedFeature = 1000,
};

constexpr int messageIdOf(UnsupportedFeature F) {
  return FirstUnsupportedFeature + static_cast<int>(F);
}

/// The unsupported feature a message identifier stands for, or None.
UnsupportedFeature unsupportedFeatureOf(int MessageId);

/// The fixed description of a feature, or nullptr for None and unknown ones.
const char *describeUnsupportedFeature(int Feature);

} // namespace zq

#endif
