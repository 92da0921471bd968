// Fortran: the front end that will build the model from the project's own
// grammar. Until that grammar parses real code, Fortran inputs are read
// only for their module structure and reported as not analysed.
#include "frontend/Frontend.h"
#include "frontend/fortran/Preprocessor.h"
#include "model/MessageId.h"

#include <filesystem>

namespace zq {

namespace {

class FortranFrontend final : public Frontend {
public:
  bool analysesSources() const override { return false; }

  TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) override {
    TranslationUnit Out;
    Out.Path = Inv.inputPath(Input);
    Out.SourceSupport = 0;
    std::error_code EC;
    if (!std::filesystem::is_regular_file(Out.Path, EC)) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound,
                                            "cannot read '" + Out.Path + "'",
                                            makePosition(Out.Path, 0, 0, 0)));
      return Out;
    }
    // What the compiler would read: the files it includes count for the
    // database, its preprocessing errors for the result.
    PreprocessedSource Source = preprocessInput(Inv, Input);
    Out.Includes = std::move(Source.Includes);
    Out.Diagnostics = std::move(Source.Messages);
    Out.Diagnostics.push_back(makeMessage(
        SeverityWarning, messageIdOf(UnsupportedFeature::FortranSource),
        "Fortran source not analysed: no Fortran parser is available",
        makePosition(Out.Path, 1, 1, 0)));
    return Out;
  }
};

} // namespace

std::unique_ptr<Frontend> makeFortranFrontend() { return std::make_unique<FortranFrontend>(); }

} // namespace zq
