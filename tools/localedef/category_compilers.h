// The category compilers: each turns the statements of one category of a locale source into
// the description the library-file writer stores for that category, in the target's codes.
// Each returns false, with the reasons in diagnostics, when the category cannot be compiled;
// what a category does not support is named in a warning and left out.
#pragma once

#include "library/writer/collate_payload.h"
#include "library/writer/conventions_payload.h"
#include "library/writer/ctype_payload.h"
#include "library/writer/messages_payload.h"
#include "library/writer/time_payload.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/locale_scripts.h"
#include "tools/localedef/source_model.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {

// The scripts say which characters a table too small for the whole charmap keeps first.
bool CompileCtype(const CategorySource& source, const TargetCharset& target, const LocaleScripts& scripts,
                  Diagnostics& diagnostics, writer::CtypePlan* out);
bool CompileCollate(const CategorySource& source, const TargetCharset& target, const LocaleScripts& scripts,
                    Diagnostics& diagnostics, writer::CollatePlan* out);
bool CompileTime(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                 writer::TimePlan* out);
bool CompileNumeric(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                    writer::NumericPlan* out);
bool CompileMonetary(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                     writer::MonetaryPlan* out);
bool CompileMessages(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                     writer::MessagesPlan* out);

}  // namespace qxw32::localedef
