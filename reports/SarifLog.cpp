/*
 * Writes the results of one run as a SARIF log in JSON. SarifWriter settles the base directories
 * first, from the project or else from the reported positions, because the locations, messages and
 * fingerprints all depend on them; it then emits the tool with its rules, the invocation, the
 * bases and the results, in that order. The bases and the occurrence counts are state of one
 * writer, so writeSarifLog makes a new writer for each log. The free functions after the class
 * supply ranks, times, severities, tags and the project root.
 */
#include "reports/SarifLog.h"

#include "checks/CheckCatalogue.h"
#include "checks/CheckTags.h"
#include "reports/CheckPrinter.h"
#include "reports/SarifBaseUris.h"
#include "reports/TableRenderer.h"
#include "support/ChunkedStream.h"
#include "support/DisplayNames.h"
#include "support/IndentedStream.h"
#include "support/PathCompare.h"
#include "support/SourceLineCache.h"
#include "support/VersionControlRoot.h"

#include "BuildSettings.h"

#include "zq/Checks.h"

#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Format.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/JSON.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/xxhash.h"

#include <ctime>

using namespace llvm;

namespace talvo {

namespace {

// The entry for check Id stands at index Id - 1. The assertion below proves only that the number
// of entries fits, not that their order does.
const char *const RuleDescriptions[] = {
#include "reports/SarifRuleDescriptions.inc"
};
static_assert(std::size(RuleDescriptions) == LastCheckID);

// An id outside 1 to LastCheckID takes the text of check 86, so that the index does not leave the
// array.
StringRef getRuleDescription(ZQCheckID Id) {
  if (Id < 1 || Id > LastCheckID)
    Id = 86;
  return RuleDescriptions[Id - 1];
}

// The first matching predicate decides; an id that matches none of them gets "none".
StringRef getSarifLevel(ZQCheckID Id) {
  if (libzq_CheckID_isDefect(Id))
    return "error";
  if (libzq_CheckID_isRecommendation(Id))
    return "warning";
  if (libzq_CheckID_isRemark(Id))
    return "note";
  return "none";
}

// Meant for one log per object: a second writeLog would go on with the occurrence counts of the
// first. Project is held by reference and must outlive the writer.
class SarifWriter {
public:
  // Indent 0 makes the JSON compact, without line breaks.
  SarifWriter(raw_ostream &OS, const SarifProject &Project)
      : JSON(OS, 0), Project(Project) {}

  void writeLog(StringRef CommandLine, const TimeSpan &Span,
                ArrayRef<ZQCheckID> RuleIds, ArrayRef<const CheckRecord *> Records,
                const SarifExecutionOutcome &Outcome) {
    // Bases taken from the project do not depend on which checks were reported. Only without a
    // project root are they derived from the reported positions; related code takes no part in
    // that, so its files may lie outside the bases and then get absolute URIs.
    if (std::optional<std::string> Root = findSarifProjectRoot(Project)) {
      Bases.push_back({std::move(*Root), "SRCROOT0"});
    } else {
      std::vector<std::string> Paths;
      for (const CheckRecord *Record : Records)
        for (const FilePosition &Position : Record->positions)
          Paths.push_back(getAbsolutePath(*Record, Position.getPath()));
      Bases = collectSarifBaseUris(Paths);
    }
    JSON.object([&] {
      JSON.attribute("version", "2.1.0");
      JSON.attribute("$schema", SarifSchemaUri);
      JSON.attributeArray("runs", [&] {
        JSON.object([&] {
          JSON.attributeObject("tool", [&] {
            JSON.attributeObject("driver", [&] { writeDriver(RuleIds); });
          });
          JSON.attributeArray("invocations", [&] {
            writeInvocation(CommandLine, Span, Outcome);
          });
          JSON.attributeObject("originalUriBaseIds", [&] {
            for (const SarifBase &Base : Bases)
              JSON.attributeObject(Base.name, [&] {
                JSON.attribute("uri", makeFileUri(Base.directory, true));
              });
          });
          JSON.attributeArray("results", [&] {
            for (const CheckRecord *Record : Records)
              writeResult(*Record);
          });
        });
      });
    });
  }

private:
  static std::string getAbsolutePath(const CheckRecord &Record,
                                     StringRef Path) {
    auto It = Record.absolutePaths.find(Path);
    if (It != Record.absolutePaths.end())
      return It->second.str().str();
    return makeAbsolutePath(Path);
  }

  void writeDriver(ArrayRef<ZQCheckID> RuleIds) {
    JSON.attribute("name", "talvo");
    JSON.attribute("fullName", TALVO_PACKAGE_NAME);
    JSON.attribute("informationUri", TALVO_WEBSITE_URL);
    JSON.attribute("version", TALVO_VERSION_TEXT);
    JSON.attribute("semanticVersion", TALVO_VERSION_TEXT);
    JSON.attributeArray("rules", [&] {
      for (ZQCheckID Id : RuleIds)
        writeRule(Id);
    });
  }

  void writeRule(ZQCheckID Id) {
    StringRef TextId = getCheckTextId(Id);
    JSON.object([&] {
      JSON.attribute("id", TextId);
      JSON.attribute("name", getCheckTitle(Id));
      JSON.attributeObject("shortDescription", [&] {
        JSON.attribute("text", getCheckTitle(Id));
      });
      JSON.attributeObject("fullDescription", [&] {
        JSON.attribute("text", getRuleDescription(Id));
      });
      JSON.attributeObject("defaultConfiguration", [&] {
        JSON.attribute("level", getSarifLevel(Id));
      });
      JSON.attributeObject("help", [&] {
        JSON.attribute("text", makeRuleHelp(Id, /*Markdown=*/false));
        JSON.attribute("markdown", makeRuleHelp(Id, /*Markdown=*/true));
      });
      // A build without a catalogue address leaves helpUri out instead of writing a partial one.
      if (StringRef Catalogue = TALVO_CHECKS_CATALOGUE_URL; !Catalogue.empty())
        JSON.attribute("helpUri", (Catalogue + "/Checks/" + TextId).str());
      JSON.attributeObject("properties", [&] {
        JSON.attributeArray("tags", [&] {
          for (const std::string &Tag : getSarifRuleTags(Id))
            JSON.value(Tag);
        });
        if (Project.securitySeverity &&
            (libzq_CheckID_isTaggedWith(Id, tags::Security) ||
             libzq_CheckID_isTaggedWith(Id, tags::CWE))) {
          if (StringRef Severity = getSecuritySeverity(Id); !Severity.empty())
            JSON.attribute("security-severity", Severity);
        }
      });
    });
  }

  /// The help of a rule: what to do (the title), why (the description) and
  /// whether the tool can do it.
  static std::string makeRuleHelp(ZQCheckID Id, bool Markdown) {
    std::string Help;
    raw_string_ostream OS(Help);
    if (Markdown)
      OS << "**" << getCheckTitle(Id) << "**\n\n";
    else
      OS << getCheckTitle(Id) << ".\n\n";
    OS << getRuleDescription(Id);
    if (hasAutoFix(Id)) {
      OS << "\n\nThe fix can be applied automatically: ";
      if (Markdown)
        OS << "`talvo rewrite --check-id " << getCheckTextId(Id) << "`.";
      else
        OS << "talvo rewrite --check-id " << getCheckTextId(Id) << ".";
    }
    return Help;
  }

  void writeInvocation(StringRef CommandLine, const TimeSpan &Span,
                       const SarifExecutionOutcome &Outcome) {
    JSON.object([&] {
      JSON.attribute("commandLine", toJsonText(CommandLine));
      if (Span.Start)
        JSON.attribute("startTimeUtc", formatSarifTime(*Span.Start));
      if (Span.End)
        JSON.attribute("endTimeUtc", formatSarifTime(*Span.End));
      JSON.attribute("executionSuccessful", Outcome.successful);
      if (!Outcome.errors.empty())
        JSON.attributeArray("toolExecutionNotifications", [&] {
          for (const std::string &Error : Outcome.errors)
            JSON.object([&] {
              JSON.attribute("level", "error");
              JSON.attributeObject("message", [&] {
                JSON.attribute("text", toJsonText(Error));
              });
            });
        });
    });
  }

  // With the base /p, the file /p/sub/b c.c becomes "sub/b%20c.c" plus the base's name, while
  // /usr/include/x.h lies outside and gets an absolute URI without uriBaseId. Found->second points
  // into Bases, which does not change once writeLog has filled it.
  void writeArtifactLocation(StringRef AbsolutePath) {
    JSON.attributeObject("artifactLocation", [&] {
      if (auto Found = findSarifBase(Bases, AbsolutePath)) {
        JSON.attribute("uri", Found->first);
        JSON.attribute("uriBaseId", Found->second->name);
      } else {
        JSON.attribute("uri", makeFileUri(AbsolutePath, false));
      }
    });
  }

  // Message is null for the places of the result itself and set for related ones. A position with
  // a line but no column yields a region with startLine alone.
  void writeLocation(StringRef AbsolutePath, const FilePosition &Position,
                     const std::string *Message) {
    JSON.object([&] {
      JSON.attributeObject("physicalLocation", [&] {
        writeArtifactLocation(AbsolutePath);
        // A file-level position has no region: SARIF lines and columns
        // start at 1.
        if (Position.getLine() != 0)
          JSON.attributeObject("region", [&] {
            JSON.attribute("startLine", int64_t(Position.getLine()));
            if (Position.getColumn() != 0)
              JSON.attribute("startColumn", int64_t(Position.getColumn()));
          });
      });
      if (Message)
        JSON.attributeObject("message", [&] {
          JSON.attribute("text", toJsonText(*Message));
        });
    });
  }

  // Record needs at least one position, since the fingerprint is taken from the first location.
  // makeFingerprint counts occurrences, so it must run once per result.
  void writeResult(const CheckRecord &Record) {
    std::string Message;
    {
      // The inner block ends the lives of both streams, so that text they may still hold is in
      // Message before it is read.
      raw_string_ostream MessageOS(Message);
      raw_indented_ostream Indented(MessageOS, 2, 0);
      printCheckMessage(Record, Indented);
    }
    Message = makeProjectRelative(Message);
    JSON.object([&] {
      JSON.attribute("ruleId", getCheckTextId(Record.checkId));
      JSON.attribute("rank", getSarifRank(Record.checkId));
      JSON.attributeObject("message", [&] {
        JSON.attribute("text", toJsonText(Message));
      });
      // A macro that expands an argument twice reports the same place twice;
      // a location is listed once.
      SmallVector<std::pair<std::string, const FilePosition *>, 1> Locations;
      for (const FilePosition &Position : Record.positions)
        addUnique(Locations, getAbsolutePath(Record, Position.getPath()),
                  Position);
      JSON.attributeArray("locations", [&] {
        for (const auto &[Path, Position] : Locations)
          writeLocation(Path, *Position, nullptr);
      });
      JSON.attributeObject("partialFingerprints", [&] {
        JSON.attribute("talvoFingerprint/v1",
                       makeFingerprint(Record, Locations.front().first,
                                       *Locations.front().second));
      });
      // Leaves only the callback of this object; the JSON stream still closes the object
      // afterwards.
      if (Record.relatedCodes.empty())
        return;
      SmallVector<std::pair<std::string, const FilePosition *>, 4> Related;
      SmallVector<const std::string *, 4> Messages;
      for (const RelatedCode &Code : Record.relatedCodes)
        for (const RelatedCodeLine &Line : Code.lines) {
          StringRef Path = Line.position.getPath();
          std::string Absolute = sys::path::is_absolute(Path)
                                     ? Path.str()
                                     : getAbsolutePath(Record, Path);
          if (addUnique(Related, std::move(Absolute), Line.position))
            Messages.push_back(Line.title ? &*Line.title : &Code.subtitle);
        }
      JSON.attributeArray("relatedLocations", [&] {
        for (size_t I = 0; I != Related.size(); ++I)
          writeLocation(Related[I].first, *Related[I].second, Messages[I]);
      });
    });
  }

  /// The text with the paths under the project root written relative to
  /// it, as the locations are: a log describes the project, not the machine
  /// that analysed it. Only whole paths are shortened: the root must follow
  /// a blank, a quote or the start of a line.
  std::string makeProjectRelative(StringRef Text) const {
    // Under a root of "/" each absolute path would merely lose its slash, so the text stays as it
    // is. Only the first base is considered.
    if (Bases.empty() || Bases.front().directory == "/")
      return Text.str();
    // The slash keeps /p from matching /pq. With /p/ as Root, "'/p/a.c' and /opt/p/b.c" becomes
    // "'a.c' and /opt/p/b.c": the second match follows a "t", not a blank or a quote.
    std::string Root = Bases.front().directory + "/";
    std::string Out;
    Out.reserve(Text.size());
    // Start is the first byte not yet copied; a rejected match leaves it alone, so that text is
    // copied along with the next piece.
    size_t Start = 0;
    for (size_t Found = Text.find(Root); Found != StringRef::npos;
         Found = Text.find(Root, Found + 1)) {
      char Before = Found == 0 ? '\n' : Text[Found - 1];
      if (Before != ' ' && Before != '\'' && Before != '"' && Before != '\n')
        continue;
      Out += Text.slice(Start, Found);
      Start = Found + Root.size();
    }
    Out += Text.substr(Start);
    return Out;
  }

  /// Appends the place unless the list holds the same file, line and column;
  /// true when appended.
  template <typename List>
  static bool addUnique(List &Places, std::string Path,
                        const FilePosition &Position) {
    for (const auto &[Known, KnownPosition] : Places)
      if (Known == Path && KnownPosition->getLine() == Position.getLine() &&
          KnownPosition->getColumn() == Position.getColumn())
        return false;
    Places.emplace_back(std::move(Path), &Position);
    return true;
  }

  /// A fingerprint that survives other runs, other machines and lines moved
  /// by edits elsewhere: the check, the file relative to the project and
  /// the text of the reported line with its blanks dropped, then the count
  /// of earlier results with the same key.
  std::string makeFingerprint(const CheckRecord &Record, StringRef Path,
                              const FilePosition &Position) {
    // What goes into Key must stay as it is: a change gives new fingerprints, and results could no
    // longer be matched with those of earlier logs.
    std::string Key = getCheckTextId(Record.checkId).str();
    // The zero bytes keep the parts apart: without them "ab" and "c" would give the same key as
    // "a" and "bc". Appending a char adds a real byte, where a C string holding just the
    // terminator would add none.
    Key += '\0';
    if (auto Found = findSarifBase(Bases, Path))
      Key += Found->first;
    else
      Key += Path;
    Key += '\0';
    std::optional<std::string> Line = getSourceLine(Lines, Position);
    // When the source line cannot be read, the record's title takes its place.
    StringRef Text = Line ? StringRef(*Line) : StringRef(Record.title);
    for (char C : Text)
      if (!isSpace(C))
        Key += C;
    uint64_t Hash = xxh3_64bits(Key);
    // A new hash starts at 0, so the first result ends in ":1" and the next with the same hash in
    // ":2". The order of the records therefore decides which of them gets which number.
    unsigned Occurrence = ++Occurrences[Hash];
    return formatv("{0}:{1}", format_hex_no_prefix(Hash, 16), Occurrence)
        .str();
  }

  json::OStream JSON;
  const SarifProject &Project;
  SarifBaseList Bases;
  SourceLineCache Lines;
  DenseMap<uint64_t, unsigned> Occurrences;
};

} // namespace

// SARIF ranks run from 0 to 100, the higher the more important. A value outside the four levels
// gets 0.
int getSarifRank(ZQCheckID Id) {
  switch (getCheckLevel(Id)) {
  case CheckLevel::L1:
    return 100;
  case CheckLevel::L2:
    return 75;
  case CheckLevel::L3:
    return 50;
  case CheckLevel::L4:
    return 25;
  }
  return 0;
}

// Fractions of a second are dropped. gmtime_r converts to UTC, which the final Z states. A
// four-digit year makes twenty characters, well within the buffer; strftime returns 0 for a text
// that does not fit.
std::string formatSarifTime(TimeSpan::TimePoint Time) {
  std::time_t Seconds = std::chrono::duration_cast<std::chrono::seconds>(
                            Time.time_since_epoch())
                            .count();
  std::tm Utc{};
  gmtime_r(&Seconds, &Utc);
  char Buffer[32];
  size_t Length = std::strftime(Buffer, sizeof(Buffer), "%Y-%m-%dT%H:%M:%SZ", &Utc);
  return std::string(Buffer, Length);
}

void writeSarifLog(raw_ostream &OS, StringRef CommandLine, const TimeSpan &Span,
                   ArrayRef<ZQCheckID> RuleIds, ArrayRef<const CheckRecord *> Records,
                   const SarifExecutionOutcome &Outcome,
                   const SarifProject &Project) {
  // The JSON stream writes a few bytes at a time; the console stream
  // behind OS is unbuffered.
  raw_chunked_ostream Chunked(OS);
  SarifWriter(Chunked, Project).writeLog(CommandLine, Span, RuleIds, Records,
                                         Outcome);
}

void writeSarifLog(raw_ostream &OS, StringRef CommandLine, const TimeSpan &Span,
                   ArrayRef<ZQCheckID> RuleIds, ArrayRef<CheckRecord> Records,
                   const SarifExecutionOutcome &Outcome,
                   const SarifProject &Project) {
  // A list of pointers selects the other overload, so the call below does not recurse. The
  // pointers refer to the caller's records, which are not copied.
  std::vector<const CheckRecord *> Pointers;
  Pointers.reserve(Records.size());
  for (const CheckRecord &Record : Records)
    Pointers.push_back(&Record);
  writeSarifLog(OS, CommandLine, Span, RuleIds, Pointers, Outcome, Project);
}

// Looks for the one directory that holds the sources and the database folder. Sources under
// /w/repo with the database in /w/build give /w at first; if /w/repo is the version-controlled
// tree, it lies below /w and is returned instead. Without paths, or with several roots such as
// drives, there is no result and writeLog turns to the reported positions.
std::optional<std::string> findSarifProjectRoot(const SarifProject &Project) {
  std::vector<std::string> Paths = Project.sources;
  // A name inside the folder makes the folder itself a candidate root.
  if (!Project.databaseDirectory.empty())
    Paths.push_back(Project.databaseDirectory + "/.");
  if (Paths.empty())
    return std::nullopt;
  SarifBaseList Bases = collectSarifBaseUris(Paths);
  if (Bases.size() != 1)
    return std::nullopt;
  std::string Root = std::move(Bases.front().directory);
  // A build folder beside the repository would put the root above it, where
  // code-scanning services cannot place the files: the root never lies above
  // the version-controlled tree that holds every source.
  if (std::optional<std::string> Tree =
          findCommonVersionControlRoot(Project.sources)) {
    StringRef Inside = StringRef(*Tree).drop_front(Root.size());
    if (*Tree != Root && StringRef(*Tree).starts_with(Root) &&
        (Root == "/" || Inside.starts_with("/")))
      return Tree;
  }
  return Root;
}

// Returns the score as text, the form in which writeRule writes it; the empty string for None
// makes writeRule leave the property out.
StringRef getSecuritySeverity(ZQCheckID Id) {
  switch (getCheckSeverity(Id)) {
  case CheckSeverity::High:
    return "8.0";
  case CheckSeverity::Medium:
    return "5.5";
  case CheckSeverity::Low:
    return "3.0";
  case CheckSeverity::None:
    break;
  }
  return "";
}

std::vector<std::string> getSarifRuleTags(ZQCheckID Id) {
  struct Group {
    CheckTag head;
    StringRef prefix;
  };
  static const Group Groups[] = {{tags::Category, ""},
                                 {tags::CWE, "external/cwe/"},
                                 {tags::SeiCertC, "external/cert/"},
                                 {tags::SeiCertCpp, "external/cert/"},
                                 {tags::ISO, "external/iso-24772-8/"}};
  std::vector<std::string> Tags;
  // Tags are collected group by group, in ascending order within each. The inner loop starts after
  // head, so the group's own tag is left out, and the ancestor test keeps just its descendants.
  for (const Group &G : Groups)
    for (CheckTag Tag = G.head + 1; Tag <= tags::Last; ++Tag) {
      if (!libzq_CheckTag_isTagAncestorOfOrEqual(G.head, Tag))
        continue;
      if (!libzq_CheckID_isTaggedWith(Id, Tag))
        continue;
      StringRef Name = getCheckTagName(Tag);
      if (Name.empty())
        continue;
      // The group is tested first because consume_front changes Name: CWE476 becomes
      // "external/cwe/cwe-476". A name in this group without the prefix takes the plain branch.
      if (G.head == tags::CWE && Name.consume_front("CWE"))
        Tags.push_back((G.prefix + "cwe-" + Name).str());
      else
        Tags.push_back((G.prefix + Name).str());
    }
  return Tags;
}

} // namespace talvo
