#pragma once

#include <optional>

// Whether the file or folder open as `descriptor` is on a FUSE mount (sshfs, bindfs). There the
// system asks the server about an open file by the name it had when it was opened: its status and
// access list tell what stands at that name now, and FUSE's path layer renames an open file aside
// (".fuse_hidden…", until it is closed) before another file is renamed over it or it is removed,
// so that the name stands empty for a moment.
bool isOnFuseMount(int descriptor);

// Tests answer it with `answer` for every file where the machine has no FUSE (nullopt: ask).
void judgeFuseMountsForTesting(std::optional<bool> answer);
