// A room of the formatter's ground floor that reaches up to the text model.
#include "format/edits/Editor.h"
