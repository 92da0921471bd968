/*
 * Reads messages from the analysis library along two paths. One copies them into EngineMessage
 * records that outlive the library's handles and can be filtered and printed later; the other
 * writes them straight to the tool's error stream with a prefix and a severity label. Both use the
 * first location of a message only, held in a handle that disposes it. They differ on a message
 * without a location: the record path drops it, the direct path prints it without a position.
 */
#include "support/EngineMessage.h"

#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/EngineHandle.h"
#include "support/EngineStrings.h"
#include "support/OutputStreams.h"

#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

namespace {

using PositionHandle = EngineHandle<ZQOpaquePosition>;

// The count is checked first, so index 0 is requested only when it exists; otherwise the empty
// handle tells callers that there is no location.
PositionHandle firstLocation(ZQOpaqueMessage *Message) {
  if (libzq_Message_Locations_count(Message) == 0)
    return PositionHandle();
  return PositionHandle(libzq_Message_Locations_get(Message, 0),
                        libzq_Position_dispose);
}

// The label of a severity, coloured when the stream writes colours.
void printSeverityLabel(raw_ostream &OS, StringRef Label,
                        raw_ostream::Colors Color) {
  // The plain form writes the same characters as the coloured one; there the colour is reset
  // before the space, so only the label and its colon are coloured.
  if (!OS.colors_enabled()) {
    OS << Label << ": ";
    return;
  }
  OS.changeColor(Color, /*Bold=*/true) << Label << ':';
  OS.resetColor();
  OS << ' ';
}

// Where a message goes, with its prefix written; null when it is dropped.
raw_ostream &startMessage(OutputStreams &Streams, MessageSeverity Severity) {
  raw_ostream &OS = Streams.error;
  switch (Severity) {
  case MessageSeverity::Warning:
    // Without the warnings flag the caller still gets a stream to write to, and neither the prefix
    // nor the blank line below is written.
    if (!(Streams.flags & static_cast<uint32_t>(ArgumentFlag::Warnings)))
      return Streams.nullStream;
    // One blank line sets off the first warning shown; the flag lives in Streams, so it holds
    // across calls.
    if (!Streams.firstWarningDone) {
      Streams.firstWarningDone = true;
      OS << '\n';
    }
    OS << Streams.programName << ": ";
    printSeverityLabel(OS, "warning", raw_ostream::MAGENTA);
    return OS;
  case MessageSeverity::Error:
  case MessageSeverity::Fatal:
    // Recorded in the shared streams, so the error remains known after printing.
    Streams.errorReported = true;
    OS << Streams.programName << ": ";
    printSeverityLabel(OS, "error", raw_ostream::RED);
    return OS;
  default:
    OS << Streams.programName << ": ";
    printSeverityLabel(OS, "info", raw_ostream::BLUE);
    return OS;
  }
}

} // namespace

void EngineMessage::print(raw_ostream &OS) const {
  OS << getMessageSeverityName(severity) << ' ' << position << ' '
     << text;
}

std::optional<EngineMessage> makeEngineMessage(ZQOpaqueMessage *Message) {
  PositionHandle Location = firstLocation(Message);
  // No location means no record, whereas a location that is present but invalid still gives one,
  // with position left at its default.
  if (!Location)
    return std::nullopt;
  EngineMessage Record;
  if (libzq_Position_isValid(Location.get())) {
    uint32_t Column = libzq_Position_getColumn(Location.get());
    uint32_t Line = libzq_Position_getLine(Location.get());
    const char *Path = libzq_Position_getFilePath(Location.get());
    Record.position =
        makeOptionalFilePosition(Path ? Path : "", Line, Column, "");
  }
  Location.reset();
  std::optional<std::string> Text =
      takeEngineString(libzq_Message_getDefaultDescription(Message));
  if (!Text)
    return std::nullopt;
  Record.text = std::move(*Text);
  Record.severity =
      static_cast<MessageSeverity>(libzq_Message_getSeverity(Message));
  return Record;
}

std::vector<EngineMessage> collectEngineMessages(ZQOpaqueMessageList *List) {
  std::vector<EngineMessage> Records;
  for (unsigned I = 0, E = libzq_MessageList_size(List); I != E; ++I)
    if (std::optional<EngineMessage> Record =
            makeEngineMessage(libzq_MessageList_get(List, I)))
      Records.push_back(std::move(*Record));
  return Records;
}

std::vector<EngineMessage> filterEngineMessages(ArrayRef<EngineMessage> Messages,
                                                MessageSeverity Minimum) {
  // The minimum itself is kept: with Warning (3), severities 3, 4 and 5 stay, in their original
  // order.
  std::vector<EngineMessage> Kept;
  for (const EngineMessage &M : Messages)
    if (static_cast<int32_t>(M.severity) >= static_cast<int32_t>(Minimum))
      Kept.push_back(M);
  return Kept;
}

unsigned printEngineMessages(OutputStreams &Streams, ZQOpaqueMessageList *List,
                             MessageSeverity Highest, MessageSeverity Lowest) {
  unsigned Count = 0;
  for (unsigned I = 0, E = libzq_MessageList_size(List); I != E; ++I) {
    ZQOpaqueMessage *Message = libzq_MessageList_get(List, I);
    auto Severity =
        static_cast<MessageSeverity>(libzq_Message_getSeverity(Message));
    // Both bounds are inclusive, and the higher one comes first in the parameters: Highest Warning
    // (3) with Lowest Info (2) lets through 2 and 3.
    if (static_cast<int32_t>(Severity) < static_cast<int32_t>(Lowest) ||
        static_cast<int32_t>(Severity) > static_cast<int32_t>(Highest))
      continue;
    // Must come before the position and text, because it writes the prefix that they follow.
    raw_ostream &OS = startMessage(Streams, Severity);
    PositionHandle Location = firstLocation(Message);
    if (Location && libzq_Position_isValid(Location.get())) {
      const char *Path = libzq_Position_getFilePath(Location.get());
      OS << (Path ? Path : "<invalid file>") << ':'
         << libzq_Position_getLine(Location.get()) << ':'
         << libzq_Position_getColumn(Location.get()) << ": ";
    }
    std::optional<std::string> Text =
        takeEngineString(libzq_Message_getDefaultDescription(Message));
    OS << Text.value_or("<could not recover internal message>") << '\n';
    // Counts each message within the bounds, including warnings that went to the null stream.
    ++Count;
  }
  return Count;
}

} // namespace talvo
