// Messages of the analysis library: kept as records for later reports, or
// printed at once in the tool's diagnostic form.
#ifndef TALVO_SUPPORT_ENGINEMESSAGE_H
#define TALVO_SUPPORT_ENGINEMESSAGE_H

#include "support/EngineEnums.h"
#include "support/FilePosition.h"

#include "zq/Messages.h"

#include "llvm/ADT/ArrayRef.h"

#include <optional>
#include <string>
#include <vector>

namespace llvm {
class raw_ostream;
}

namespace talvo {

struct OutputStreams;

struct EngineMessage {
  std::string text;
  /// The message's first location; absent when it is not valid or names no
  /// file. Its function name is always empty.
  std::optional<FilePosition> position;
  MessageSeverity severity = MessageSeverity::None;

  /// "[SEVERITY] POSITION TEXT" on one line, without a line end; the
  /// position reads "<invalid>" when there is none.
  void print(llvm::raw_ostream &OS) const;
};

/// The record of a message; empty for a message without a location or
/// without a description.
std::optional<EngineMessage> makeEngineMessage(ZQOpaqueMessage *Message);

/// The records of every message of the list that has one, in list order.
std::vector<EngineMessage> collectEngineMessages(ZQOpaqueMessageList *List);

/// Copies of the records whose severity is at least Minimum, in order.
std::vector<EngineMessage>
filterEngineMessages(llvm::ArrayRef<EngineMessage> Messages,
                     MessageSeverity Minimum);

/// Prints every message whose severity lies in [Lowest, Highest] as
/// "PROGRAM: SEVERITY: PATH:LINE:COLUMN: TEXT". Warnings vanish under
/// --no-warnings but still count; an error or fatal message sets the error
/// flag. Returns how many messages lay in the range.
unsigned printEngineMessages(OutputStreams &Streams, ZQOpaqueMessageList *List,
                             MessageSeverity Highest, MessageSeverity Lowest);

} // namespace talvo

#endif
