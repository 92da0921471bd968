// Module scans as stored bytes: a format line, whether the source could be
// read, then each list of names as its length and one name a line.
#include "visit/ScanSerialization.h"

#include <charconv>

namespace zq {

namespace {

constexpr std::string_view Format = "zq-scan 1";

/// The lists of a scan, in the order they are stored.
template <typename Scan, typename Fn> void forEachList(Scan &S, Fn Visit) {
  Visit(S.Provides);
  Visit(S.Uses);
  Visit(S.Procedures);
  Visit(S.Calls);
}

class LineReader {
public:
  explicit LineReader(std::string_view Text) : Text(Text) {}

  std::optional<std::string_view> line() {
    if (Text.empty())
      return std::nullopt;
    size_t End = Text.find('\n');
    if (End == std::string_view::npos)
      return std::nullopt; // every line ends
    std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End + 1);
    return Line;
  }

  std::optional<size_t> number() {
    std::optional<std::string_view> Line = line();
    size_t Value = 0;
    if (!Line || Line->empty() ||
        std::from_chars(Line->data(), Line->data() + Line->size(), Value).ptr !=
            Line->data() + Line->size())
      return std::nullopt;
    return Value;
  }

  bool atEnd() const { return Text.empty(); }

private:
  std::string_view Text;
};

} // namespace

std::string serializeScan(const FortranModules &Scan) {
  std::string Out(Format);
  Out += Scan.Readable ? "\n1\n" : "\n0\n";
  forEachList(Scan, [&](const std::vector<std::string> &Names) {
    Out += std::to_string(Names.size()) + '\n';
    for (const std::string &Name : Names)
      Out += Name + '\n';
  });
  return Out;
}

std::optional<FortranModules> deserializeScan(std::string_view Bytes) {
  LineReader In(Bytes);
  std::optional<std::string_view> Head = In.line();
  std::optional<size_t> Readable = In.number();
  if (!Head || *Head != Format || !Readable || *Readable > 1)
    return std::nullopt;
  FortranModules Scan;
  Scan.Readable = *Readable == 1;
  bool Valid = true;
  forEachList(Scan, [&](std::vector<std::string> &Names) {
    std::optional<size_t> Count = Valid ? In.number() : std::nullopt;
    // Each name takes a line: a count past the record's size is no count.
    if (!Count || *Count > Bytes.size()) {
      Valid = false;
      return;
    }
    for (size_t K = 0; K < *Count && Valid; ++K) {
      std::optional<std::string_view> Name = In.line();
      if (!Name)
        Valid = false;
      else
        Names.emplace_back(*Name);
    }
  });
  if (!Valid || !In.atEnd())
    return std::nullopt;
  return Scan;
}

} // namespace zq
