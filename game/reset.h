// One call that puts every global record of the game back to its start-up
// state: the game record, the board and level table, the asset buffers, the
// pointer, the panels, the title and high-score working memory.  Tests call it
// before each run.
#pragma once

void reset_all_globals();
