// The object behind ZQOpaqueFunction: a function with a body.
#ifndef ZQ_MODEL_FUNCTION_H
#define ZQ_MODEL_FUNCTION_H

#include "model/Scope.h"

#include <string>

struct ZQOpaqueFunction {
  std::string Name;
  zq::Language Lang = zq::LangC;
  ZQOpaquePosition Position;
  // The body: a non-loop scope whose range is the whole function.
  zq::ScopeRef Body;
  bool Compiled = true;
};

#endif
