#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/load_record.h"

// What the write-back asks before it writes, where writing the block in place would give
// the user something else than the file with the block's bytes replaced by the block.
namespace korvex {

// The write the write-back is about to make: `count` bytes from 1-based `start`, taken from
// a block of `block_length` bytes (blanks where the block has no byte).
struct BlockWrite {
  std::int64_t start;
  std::int64_t count;
  std::int64_t block_length;
};

// The question for a write of a block read as `record` says into a file of `file_length`
// bytes; nullopt when the write only replaces the block's bytes (same length, or a longer
// block at the end of the file).
std::optional<std::string> block_question(const BlockWrite& write, const LoadRecord& record,
                                          std::int64_t file_length);

// The questions when the file on disk is not the one the block was read from.
std::string changed_file_question(const std::string& dos_name);
std::string missing_file_question(const std::string& dos_name);

// Undoing a write-back of `count` bytes into `dos_name`: the question before it, the
// question when the file changed on disk since, and what is said when it is gone.
std::string put_back_question(std::int64_t count, const std::string& dos_name);
std::string changed_since_save_question(const std::string& dos_name);
std::string gone_since_save_notice(const std::string& dos_name);

}  // namespace korvex
