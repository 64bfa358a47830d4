// The wait at the end of every run, so that a console window opened just for
// this program stays open until the user has read it.
#pragma once

namespace sumgrid {

// Waits for one key press. Call it only after everything meant for standard
// output has been flushed: the wait never writes there.
//
// Windows: runs "pause" through the command interpreter; its result, and
// whether it could run at all, are ignored.
//
// Elsewhere: when standard input is a terminal, shows
// "Press any key to continue . . . " on that terminal, discards keys typed
// before it, reads one key without echo and without waiting for Enter, and
// restores the terminal's settings, also when an interrupt, hang-up, quit or
// termination signal ends the wait (the process then still dies by that
// signal). When standard input is not a terminal it returns at once, so that
// pipes and scripts never block.
void wait_for_key();

}  // namespace sumgrid
