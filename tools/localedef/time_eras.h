// The `era` strings of a locale source ("direction:offset:start_date:end_date:era_name:
// era_format") turned into the library's era table, whose years count forward from an era's
// first year and restart on 1 January, as strftime counts them. Parts of one era that a source
// splits where its second year begins become one record; an era whose first year is not 1 is
// begun that many years earlier. The library has one era year format (%EY) for all eras: the
// era_format most eras carry. An era counted back without end (-*) names the dates before the
// eras; other eras counted backwards, or begun before the year 1, are left out.
#pragma once

#include <string>
#include <vector>

#include "library/writer/time_payload.h"
#include "tools/localedef/conventions_text.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

struct CompiledEras {
  std::vector<writer::EraPlan> eras;  // newest first
  std::u32string year_format;         // strftime form, the one format of every era
  std::u32string before_eras_label;   // the name of an era that runs back without end
};

// False, with the reasons in diagnostics, when an era string is malformed. Eras the library
// cannot count are left out with a warning.
bool CompileEras(const std::vector<std::u32string>& strings, const Statement& at, CategoryText& text,
                 Diagnostics& diagnostics, CompiledEras* out);

}  // namespace qxw32::localedef
