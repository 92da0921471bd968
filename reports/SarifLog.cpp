#include "reports/SarifLog.h"

#include "checks/CheckCatalogue.h"
#include "reports/CheckPrinter.h"
#include "reports/SarifBaseUris.h"
#include "reports/TableRenderer.h"
#include "support/DisplayNames.h"
#include "support/IndentedStream.h"
#include "support/PathCompare.h"

#include "BuildSettings.h"

#include "zq/Checks.h"

#include "llvm/Support/JSON.h"
#include "llvm/Support/Path.h"

#include <ctime>

using namespace llvm;

namespace talvo {

namespace {

const char *const RuleDescriptions[] = {
#include "reports/SarifRuleDescriptions.inc"
};
static_assert(std::size(RuleDescriptions) == LastCheckID);

StringRef getRuleDescription(ZQCheckID Id) {
  if (Id < 1 || Id > LastCheckID)
    Id = 86;
  return RuleDescriptions[Id - 1];
}

StringRef getSarifLevel(ZQCheckID Id) {
  if (libzq_CheckID_isDefect(Id))
    return "error";
  if (libzq_CheckID_isRecommendation(Id))
    return "warning";
  if (libzq_CheckID_isRemark(Id))
    return "note";
  return "none";
}

class SarifWriter {
public:
  SarifWriter(raw_ostream &OS) : JSON(OS, 0) {}

  void writeLog(StringRef CommandLine, const TimeSpan &Span,
                ArrayRef<ZQCheckID> RuleIds, ArrayRef<CheckRecord> Records,
                const SarifExecutionOutcome &Outcome) {
    std::vector<std::string> Paths;
    for (const CheckRecord &Record : Records)
      for (const FilePosition &Position : Record.positions)
        Paths.push_back(getAbsolutePath(Record, Position.getPath()));
    Bases = collectSarifBaseUris(Paths);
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
            for (const CheckRecord &Record : Records)
              writeResult(Record);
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
      JSON.attributeObject("defaultConfiguration", [&] {
        JSON.attribute("level", getSarifLevel(Id));
      });
      JSON.attributeObject("fullDescription", [&] {
        JSON.attribute("text", getRuleDescription(Id));
      });
      JSON.attribute("helpUri",
                     (Twine(TALVO_CHECKS_CATALOGUE_URL) + "/Checks/" + TextId).str());
    });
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

  void writeResult(const CheckRecord &Record) {
    std::string Message;
    {
      raw_string_ostream MessageOS(Message);
      raw_indented_ostream Indented(MessageOS, 2, 0);
      printCheckMessage(Record, Indented);
    }
    JSON.object([&] {
      JSON.attribute("ruleId", getCheckTextId(Record.checkId));
      JSON.attribute("rank", getSarifRank(Record.checkId));
      JSON.attributeObject("message", [&] {
        JSON.attribute("text", toJsonText(Message));
      });
      JSON.attributeArray("locations", [&] {
        for (const FilePosition &Position : Record.positions)
          writeLocation(getAbsolutePath(Record, Position.getPath()), Position,
                        nullptr);
      });
      if (Record.relatedCodes.empty())
        return;
      JSON.attributeArray("relatedLocations", [&] {
        for (const RelatedCode &Code : Record.relatedCodes)
          for (const RelatedCodeLine &Line : Code.lines) {
            StringRef Path = Line.position.getPath();
            std::string Absolute = sys::path::is_absolute(Path)
                                       ? Path.str()
                                       : getAbsolutePath(Record, Path);
            writeLocation(Absolute, Line.position,
                          Line.title ? &*Line.title : &Code.subtitle);
          }
      });
    });
  }

  json::OStream JSON;
  SarifBaseList Bases;
};

} // namespace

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
                   ArrayRef<ZQCheckID> RuleIds, ArrayRef<CheckRecord> Records,
                   const SarifExecutionOutcome &Outcome) {
  SarifWriter(OS).writeLog(CommandLine, Span, RuleIds, Records, Outcome);
}

} // namespace talvo
