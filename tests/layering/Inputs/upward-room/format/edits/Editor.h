// The text model may include the rooms below it.
#include "format/text/LineBreaks.h"
