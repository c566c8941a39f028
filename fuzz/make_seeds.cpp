// Writes the library fuzzer's seed corpus: small libraries of every variant whose locales carry
// every category with tables, so that mutations start inside the loaders.
#include <cstdio>
#include <string>

#include "library/writer/collate_payload.h"
#include "library/writer/conventions_payload.h"
#include "library/writer/ctype_payload.h"
#include "library/writer/library_writer.h"
#include "library/writer/messages_payload.h"
#include "library/writer/soundex_payload.h"
#include "library/writer/time_payload.h"

using namespace qxw32;
using namespace qxw32::writer;

namespace {

// Turns fixed plans into three library files, one for each variant, in the directory named on the
// command line. For each variant, main takes a plan from SeedLocale. That function fills small
// category plans, has the Build functions encode them for the variant, and wraps each payload
// through Record under the name it is to be found by. WriteLibraryFile then writes the finished
// plan. No input or random value enters the plans, so the three differ only by variant.
CategoryRecordPlan Record(const std::string& name, std::vector<uint8_t> payload) {
  CategoryRecordPlan record;
  record.name = name;
  record.description = "seed";
  record.payload = std::move(payload);
  return record;
}

LocalePlan SeedLocale(Variant variant) {
  const std::string base = "xx_XX.SEED";
  LocalePlan locale;
  locale.entry_name = base;
  locale.variant = variant;
  // Only the multibyte plan marks lead bytes, the 31 values from 0x81 to 0x9F.
  if (variant == Variant::kMulti) {
    for (unsigned b = 0x81; b <= 0x9F; ++b) SetBit(locale.lead_byte_map, b);
  }
  CollatePlan collate;
  // The levels must exist before they are indexed below. Level 0 gives a to z the weights 1 to 26;
  // level 1 gives them all 1.
  collate.levels.resize(2);
  collate.levels[1].flags = 0x02;
  for (uint16_t c = 'a'; c <= 'z'; ++c) {
    collate.levels[0].weights[c] = static_cast<uint16_t>(c - 'a' + 1);
    collate.levels[1].weights[c] = 1;
  }
  // "ch" weighs 30 at the first level, past the 26 of z, and 2 at the second, so it shares no
  // letter's weight at either level.
  collate.contractions.push_back({{'c', 'h'}, {{30}, {2}}});
  CtypePlan ctype;
  ctype.class_names = {"alpha", "digit"};
  ctype.class_values['a'] = 1;
  // One single-character mapping and one string mapping whose result is longer than its source:
  // "s" becomes "SS".
  TranslationPlan upper{"toupper", {{'a', 'A'}}, {{{'s'}, {'S', 'S'}}}};
  ctype.translations.push_back(upper);
  SoundexPlan soundex;
  soundex.codes['b'] = 1;
  TimePlan time;
  time.eras.push_back(EraPlan{1989, 1, 8, 2019, 4, 30, "Heisei", "H"});
  time.alt_digits = {"zero", "one"};
  // The filled collation tables sit under the @a name only; the base name gets a default plan. A
  // fuzzer has to open the modified name to reach them.
  locale.categories[kCollate] = {Record(base + "@a", BuildCollatePayload(variant, collate)),
                                 Record(base, BuildCollatePayload(variant, CollatePlan{}))};
  locale.categories[kCtype] = {Record(base, BuildCtypePayload(variant, ctype))};
  locale.categories[kTime] = {Record(base, BuildTimePayload(variant, time))};
  locale.categories[kMonetary] = {Record(base, BuildMonetaryPayload(variant, MonetaryPlan{}))};
  locale.categories[kNumeric] = {Record(base, BuildNumericPayload(variant, NumericPlan{}))};
  locale.categories[kMessages] = {Record(base, BuildMessagesPayload(variant, MessagesPlan{}))};
  locale.categories[kSoundex] = {Record(base, BuildSoundexPayload(variant, soundex))};
  locale.categories[kUserdef] = {Record(base, BuildUserdefPayload({1, 2, 3}))};
  return locale;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
    return 2;
  }
  const char* names[] = {"narrow.qxl", "wide.qxl", "multi.qxl"};
  const Variant variants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};
  for (int i = 0; i < 3; ++i) {
    LibraryPlan plan;
    plan.locales.push_back(SeedLocale(variants[i]));
    if (!WriteLibraryFile(plan, std::string(argv[1]) + "/" + names[i])) return 1;
  }
  return 0;
}
