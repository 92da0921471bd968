// A folder that is not a room stands on the floor of format/ itself, above
// every room.
#include "format/edits/Editor.h"
