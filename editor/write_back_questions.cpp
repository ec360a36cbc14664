/*
 * Words the questions asked around writing a block to its file and taking that back.
 * block_question weighs the count to write, the block's present length, its length as read and the
 * file's length, and returns nullopt when none of its cases calls for asking. Positions count from
 * 1 and ranges include both ends, so a file's length is also its last position.
 */
#include "editor/write_back_questions.h"

#include <algorithm>

namespace korvex {

namespace {

constexpr const char* kAsk = " Write it back?";

std::string bytes(std::int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// "byte 7" or "bytes 7 to 9".
std::string positions(std::int64_t first, std::int64_t last) {
  if (first == last) return "byte " + std::to_string(first);
  return "bytes " + std::to_string(first) + " to " + std::to_string(last);
}

// The text must start with a letter from a to z, as the results of positions do; another first
// character would be shifted to a wrong one.
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// byte_in_mem is not the block's length (after Clear, say): blanks fill in, or the block's
// end is left out.
std::optional<std::string> stale_count_question(const BlockWrite& write) {
  const std::int64_t last = write.start + write.count - 1;
  if (write.count > write.block_length) {
    const std::string held = write.block_length == 0 ? "The memory block is empty."
                                                      : "The memory block holds " + bytes(write.block_length) + ".";
    // With start 11, count 5 and a block of 3 bytes, the blanks fill bytes 14 to 15.
    return held + " Writing it back fills " + positions(write.start + write.block_length, last) +
           " of the file with blanks." + kAsk;
  }
  // A count of zero writes nothing, so there is nothing to ask; last, which would lie before
  // start, is not used then.
  if (write.count == 0) return std::nullopt;
  return "The memory block holds " + bytes(write.block_length) + ", but only " + std::to_string(write.count) +
         " are written back, to " + positions(write.start, last) + " of the file; the block's last " +
         bytes(write.block_length - write.count) + " are left out." + kAsk;
}

}  // namespace

std::optional<std::string> block_question(const BlockWrite& write, const LoadRecord& record,
                                          std::int64_t file_length) {
  // A count that differs from the block's length is settled first; below this line the whole block
  // is written.
  if (write.count != write.block_length) return stale_count_question(write);
  const std::int64_t old_end = write.start + record.block_length - 1;
  const std::int64_t new_end = write.start + write.count - 1;
  // A block read as bytes 11 to 15 and now 8 long ends at 18. In a file of 16 bytes only byte 16
  // is overwritten; in one of 15 the block just extends the file, and no question is asked.
  if (write.count > record.block_length && file_length > old_end) {
    return "The memory block is " + bytes(write.count - record.block_length) +
           " longer than it was read. Writing it back in place overwrites " +
           positions(old_end + 1, std::min(new_end, file_length)) + " of the file." + kAsk;
  }
  // Cut to the file's present end: a block read as bytes 11 to 15 and now 3 long leaves bytes 14
  // to 15 as they were, but only byte 14 if the file has 14 bytes, and nothing if it has 13.
  const std::int64_t stale_end = std::min(old_end, file_length);
  if (write.count < record.block_length && new_end < stale_end) {
    return "The memory block is " + bytes(record.block_length - write.count) + " shorter than it was read. " +
           capitalised(positions(new_end + 1, stale_end)) + " of the file keep" +
           (new_end + 1 == stale_end ? "s its old value." : " their old values.") + kAsk;
  }
  return std::nullopt;
}

std::string changed_file_question(const std::string& dos_name) {
  return dos_name + " has changed on disk since this block was read. Write the block back anyway?";
}

std::string missing_file_question(const std::string& dos_name) {
  return dos_name + " no longer exists. Create it and write the block back?";
}

std::string put_back_question(std::int64_t count, const std::string& dos_name) {
  return "Put back the " + bytes(count) + " that the last Save replaced in " + dos_name + "?";
}

std::string changed_since_save_question(const std::string& dos_name) {
  return dos_name + " has changed on disk since the last Save. Put its former bytes back anyway?";
}

// A statement, not a question: with the file gone there is no choice to offer.
std::string gone_since_save_notice(const std::string& dos_name) {
  return dos_name + " no longer exists: the last Save cannot be taken back.";
}

}  // namespace korvex
