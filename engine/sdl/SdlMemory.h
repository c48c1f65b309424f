#pragma once

// The software renderer's next large texture, made in memory touched ahead
// a little at a time. SDL clears a new texture whole when it makes it, and
// fresh memory faults a page at a time as it is first written: 8-10 ms for
// a 12 MiB picture of the double pack on these machines, in the one frame
// that makes it. The renderer touches the block over a few frames, within
// its budget (prepareBlock), and SDL's allocation of about that size is
// given it. Everything else goes to SDL's own allocator.
//
// One block at a time; one no allocation takes is freed two frames after
// it was last asked for, so that it holds no more than the texture would.

#include <cstddef>

namespace eng {

// Puts the hooks in SDL's allocator, once; false (SDL's reason logged) if
// SDL refused them. Without them, prepareBlock does nothing.
bool installSdlMemory();
// Touches the block for an allocation of `bytes` (and up to a page more)
// for at most `seconds`: true once it is all in (or there are no hooks).
// A block under way for another size is given up for it, unless not
// `replacing` (then nothing is done, and false).
bool prepareBlock(size_t bytes, double seconds, bool replacing = true);
// Once a frame: frees a prepared block not asked for in two frames.
void agePreparedBlock();
// SDL's blocks now in use that were prepared.
size_t preparedBlocksInUse();

}  // namespace eng
