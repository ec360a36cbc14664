#pragma once

// The character inspector: one character of the memory block as its code in decimal, the
// character or its name, hexadecimal and octal, and the block's length.
namespace korvex {

class KorvexForm;

// Shows the character at the 1-based `position` of text1 (one step back when it lies past
// the end) and text1's length. Raises error 5 when there is no character there, which is
// always so for an empty block.
void inspect(KorvexForm& window, float position);

// The readings of an empty block: the four captions blank, byte_in_mem " 0".
void show_empty_readings(KorvexForm& window);

// Inspects at `position`, showing the empty readings where error 5 says there is no
// character; other errors pass.
void inspect_or_show_empty(KorvexForm& window, float position);

// What every load of a block ends with: the first character.
inline void inspect_first_character(KorvexForm& window) { inspect_or_show_empty(window, 1.0F); }

}  // namespace korvex
