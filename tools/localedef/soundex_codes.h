// Sound codes for a compiled locale. Sources carry no soundex data, so the codes follow the
// classic English letter groups, given to every character that collates with a letter at the
// first level (so ç and Ç sound like c): the locale's own alphabet decides what a letter is.
#pragma once

#include "library/writer/collate_payload.h"
#include "library/writer/soundex_payload.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {

writer::SoundexPlan SoundexCodes(const TargetCharset& target, const writer::CollatePlan& collation);

}  // namespace qxw32::localedef
