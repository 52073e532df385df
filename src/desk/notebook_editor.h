// The notebook's editor (Alt-N in the CALL field).
#pragma once

namespace kalmo {

struct Logger;

// The notebook's help box and its window over the first free entry; the
// call and remark editors, the moves, Ctrl-Enter copying the call into the
// log's entry line, Esc.
void editNotebook(Logger& logger);

}  // namespace kalmo
