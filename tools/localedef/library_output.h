// Where a compiled library goes: written beside the output as OUTPUT.partial and renamed over it,
// so that a failed run never leaves a broken library, and never onto anything but a regular file.
#pragma once

#include <string>

#include "library/writer/library_writer.h"

namespace qxw32::localedef {

// False, with the reason in *reason, when the output exists and is not a regular file (a
// device, a FIFO, a directory or a symbolic link, which the rename would replace), when the
// partial file's name is taken by anything but a regular file, or when writing or renaming
// fails; no .partial is left behind then.
bool WriteLibraryOutput(const writer::LibraryPlan& plan, const std::string& output, std::string* reason);

}  // namespace qxw32::localedef
