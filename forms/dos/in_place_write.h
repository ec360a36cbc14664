#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// Writes into a file in place that a crash at any instant cannot leave half done. Before
// the first byte of the file changes, the old bytes of every range about to change, the old
// length and the old mode go into a journal, each record with a checksum, and the journal
// is synced; then the file is written and synced; then the journal is removed. When the
// program or the machine dies in between, the next open of the file (undo_interrupted_write)
// finds the journal and puts the file back exactly as it was.
//
// The journal is ".korvex-journal-DEVICE-INODE", mode 0600: beside the file where its
// directory lets us create it, else in the user's state directory ($XDG_STATE_HOME/korvex,
// else ~/.local/state/korvex, made when missing). It names the file beyond its device and
// inode (its birth time, directory and name) and holds the new bytes too, so that it is
// never put back into another file that took the inode, nor over a file written since.
namespace forms {

// New bytes for the file from `offset` on.
struct ByteChange {
  off_t offset = 0;
  std::string_view bytes;
};

struct InPlaceWrite {
  std::span<const ByteChange> changes;  // apart from each other
  // The file's length afterwards; unset, it only grows, to the end of the last change.
  // Where it cuts the file shorter, the whole old tail goes into the journal (its holes
  // left out), copied in pieces, never held in memory.
  std::optional<off_t> length;
  std::optional<mode_t> mode;  // permission bits set before the first byte; unset: kept
  // Runs once the journal is durable, right before the first byte changes: whatever it
  // raises stops the write with nothing changed and the journal removed.
  std::function<void()> before_first_byte;
  // Now and then while old bytes go into the journal: bytes copied, bytes to copy.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
};

// Writes into the open regular file `fd` found at `place`. On failure the old bytes, length
// and mode are put back from the journal and the first error is raised; what could not be
// put back is said in the error's note, and the journal is then kept so that the next open
// finishes the job.
void write_in_place(HostFs& host, const FilePlace& place, int fd, const InPlaceWrite& write);

// What the next open found of an interrupted write of the file.
enum class InterruptedWrite : std::uint8_t {
  kNone,          // nothing to put back
  kPutBack,       // the file is back as it was before the write
  kChangedSince,  // the file was written again since by something else: left as it is, the journal removed
};

// When a journalled write of the file at `place` was cut short: the file's old bytes,
// length and mode put back from its journal and synced, the journal removed, and kPutBack.
// A journal is put back only into the file it was written for, as that write can have left
// it: the same device and inode, the same birth time where the file system keeps one (else
// the same directory and name), and every byte the write puts in either new or old. One
// that can never be put back (its file is gone and another took its inode, or the file was
// written again since) is removed; one whose file may only have another name now, on a file
// system without birth times, is left. A journal whose own writing was cut short (a bad
// checksum: the file was not touched yet) is only removed. Journals that belong to another
// user, name another file or come in another layout are left alone. Raises the host's
// error, with a note naming the journal, when the file cannot be put back.
InterruptedWrite undo_interrupted_write(HostFs& host, const FilePlace& place);

// Whether undo_interrupted_write would put the file at `place` back: a whole journal of
// ours was written for it. Only reads.
bool interrupted_write_waits(HostFs& host, const FilePlace& place);

}  // namespace forms
