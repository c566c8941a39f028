// Splitting a DOS or network file name into drive, directory, name and extension.
#pragma once

namespace qxw32 {

// The body of QX_FnSplit: null outputs are skipped, every part is cut to its QX_MAX* capacity,
// and the answer holds the QX_FNSPLIT_* bits of the parts present.
int SplitFileName(const char* file_name, char* drive, char* dir, char* name, char* ext);

}  // namespace qxw32
