#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// The names of the new files that Save as File writes beside a target before it renames
// one over it: ".NAME~korvex-PID-START-XXXXXX", hidden, where PID and START (the process's
// start time in clock ticks since boot, as /proc gives it) tell whether the process that
// wrote it still runs. One whose writer was killed midway is recognised and removed by the
// next Save as File into that directory.
namespace forms {

// A fresh temporary name for `base` written by this process, short enough for the host's
// name limit.
std::string temporary_name(HostFs& host, std::string_view base);

// The writer a temporary name gives: its process id and start time; nullopt for any other
// name.
struct TemporaryWriter {
  std::string pid;
  std::string start;
};
std::optional<TemporaryWriter> writer_of(std::string_view name);

// Whether that process is gone: no process has the id, or the one that has it started at
// another time. False when it cannot be told (no /proc).
bool writer_gone(HostFs& host, const TemporaryWriter& writer);

// Removes from the directory `place` holds the temporaries that belong to the user running
// the program and whose writer is gone. Best effort: what cannot be read or removed stays.
void remove_stale_temporaries(HostFs& host, const FilePlace& place);

}  // namespace forms
