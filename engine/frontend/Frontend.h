// A language front end: turns one input of an invocation into the model.
// C and C++ go through libclang; Fortran has its own front end.
#ifndef ZQ_FRONTEND_FRONTEND_H
#define ZQ_FRONTEND_FRONTEND_H

#include "model/Invocation.h"
#include "model/TranslationUnit.h"

#include <memory>

namespace zq {

class Frontend {
public:
  virtual ~Frontend() = default;
  /// Parses input Input of the invocation with the invocation's own
  /// arguments and working directory.
  virtual TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) = 0;
  /// Whether the front end builds the model (functions, loops) at all.
  virtual bool analysesSources() const = 0;
};

std::unique_ptr<Frontend> makeClangFrontend();
std::unique_ptr<Frontend> makeFortranFrontend();

} // namespace zq

#endif
