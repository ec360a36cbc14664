#pragma once

// The file positions the hex view of text1 shows, taken from the figures.
namespace korvex {

class KorvexForm;

// Tells text1 the block's first position (start_byte, 1 when blank) and the widest
// position of the file (file_size); bound to the Change of both figures, so that every
// load, whichever way it sets them, keeps the hex view's positions true.
void tell_block_positions(KorvexForm& window);

}  // namespace korvex
