// The object behind ZQOpaqueDirective: a directive met in a source.
#ifndef ZQ_MODEL_DIRECTIVE_H
#define ZQ_MODEL_DIRECTIVE_H

#include "model/TranslationUnit.h"

struct ZQOpaqueDirective {
  zq::DirectiveInfo Info;
};

#endif
