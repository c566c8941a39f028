#include "tools/localedef/locale_compiler.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <utility>

#include "library/writer/soundex_payload.h"
#include "qxw32/locale.h"
#include "tools/localedef/category_compilers.h"
#include "tools/localedef/soundex_codes.h"
#include "tools/localedef/source_values.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {
namespace {

// Names live in 32-byte terminated fields of the directory and of every record.
constexpr size_t kMaxNameBytes = 32;

struct CategoryPlan {
  int index;
  const char* label;  // for record descriptions
};

// Every category is stored, so an open of all categories finds each; userdef stays empty.
constexpr CategoryPlan kCategories[] = {
    {kCollate, "LC_COLLATE"},   {kCtype, "LC_CTYPE"},     {kTime, "LC_TIME"},      {kMonetary, "LC_MONETARY"},
    {kNumeric, "LC_NUMERIC"},   {kMessages, "LC_MESSAGES"}, {kSoundex, "soundex"}, {kUserdef, "userdef"},
};

// A category the source lacks compiles from no statements: the C/POSIX values.
CategorySource EmptyCategory(const std::string& name, const std::string& path) {
  CategorySource empty;
  empty.name = name;
  empty.at = {path, 0};
  return empty;
}

// The title of LC_IDENTIFICATION when the source has one ("German locale for Germany").
std::string Title(const LocaleSource& source, const Charmap& charmap, Diagnostics& diagnostics) {
  const CategorySource* identification = source.Find("LC_IDENTIFICATION");
  if (identification == nullptr) return {};
  for (const Statement& statement : identification->statements) {
    if (statement.tokens.empty() || statement.tokens[0].text != "title") continue;
    std::vector<std::u32string> texts = StringOperands(statement, charmap, diagnostics);
    if (texts.empty()) return {};
    std::string ascii;
    for (char32_t c : texts[0]) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    // A locale's description holds 31 characters: a longer title loses its last words, and says so.
    constexpr size_t kDescriptionChars = sizeof(QXLocaleInfo::description) - 1;
    if (ascii.size() <= kDescriptionChars) return ascii;
    size_t cut = ascii.rfind(' ', kDescriptionChars);
    if (cut == std::string::npos || cut == 0) cut = kDescriptionChars;
    std::string held = ascii.substr(0, cut);
    diagnostics.Warning(statement.at, "the title \"" + ascii + "\" is longer than the " +
                                          std::to_string(kDescriptionChars) + " characters of a description, cut to \"" +
                                          held + "\"");
    return held;
  }
  return {};
}

// What makes a category's statements the ones they are: the file and line of each, which the
// reader tokenizes once, whatever copies them. Equal for two locales exactly when they have the
// same statements.
std::string StatementsIdentity(const CategorySource& category) {
  std::string identity;
  const std::string* file = nullptr;
  for (const Statement& statement : category.statements) {
    if (file == nullptr || statement.at.file != *file) {
      file = &statement.at.file;
      // The name's length first: no name can be taken for the end of another and a line.
      identity += ';' + std::to_string(file->size()) + ':' + *file;
    }
    identity += ',' + std::to_string(statement.at.line);
  }
  return identity;
}

}  // namespace

struct LocaleCompiler::CachedCharmap {
  std::once_flag loaded;
  bool ok = false;
  Charmap charmap;
  Diagnostics diagnostics;
};

// A collation compiled once for every locale that has it, with what its compile reported.
struct LocaleCompiler::CompiledCollation {
  std::once_flag compiled;
  SourcePosition compiled_at;  // of the LC_COLLATE it was compiled from, which its warnings name
  bool ok = false;
  writer::CollatePlan plan;
  std::vector<uint8_t> payload;
  Diagnostics diagnostics;
};

LocaleCompiler::LocaleCompiler(std::vector<std::string> search_path) : reader_(std::move(search_path)) {}

LocaleCompiler::~LocaleCompiler() = default;

const Charmap* LocaleCompiler::LoadCharmap(const std::string& name, Diagnostics& diagnostics) {
  CachedCharmap* cached;
  {
    std::lock_guard<std::mutex> lock(lock_);
    std::unique_ptr<CachedCharmap>& entry = charmaps_[name];
    if (entry == nullptr) entry = std::make_unique<CachedCharmap>();
    cached = entry.get();
  }
  std::call_once(cached->loaded, [&] { cached->ok = cached->charmap.Load(name, cached->diagnostics); });
  diagnostics.Append(cached->diagnostics);
  return cached->ok ? &cached->charmap : nullptr;
}

const LocaleCompiler::CompiledCollation& LocaleCompiler::Collation(const CategorySource& source,
                                                                   const TargetCharset& target,
                                                                   const LocaleScripts& scripts) {
  // Charmaps are loaded once per compiler: the same charmap is the same object.
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(&target.charmap()));
  key.append(1, '\0').append(std::to_string(static_cast<int>(target.variant())));
  key.append(1, '\0').append(scripts.family()).append(StatementsIdentity(source));
  CompiledCollation* cached;
  {
    std::lock_guard<std::mutex> lock(lock_);
    std::unique_ptr<CompiledCollation>& entry = collations_[key];
    if (entry == nullptr) entry = std::make_unique<CompiledCollation>();
    cached = entry.get();
  }
  std::call_once(cached->compiled, [&] {
    cached->compiled_at = source.at;
    cached->ok = CompileCollate(source, target, scripts, cached->diagnostics, &cached->plan);
    if (cached->ok) cached->payload = writer::BuildCollatePayload(target.variant(), cached->plan);
  });
  return *cached;
}

std::vector<std::optional<writer::LocalePlan>> LocaleCompiler::CompileAll(
    const std::vector<LocaleBuild>& builds, Diagnostics& diagnostics, unsigned jobs,
    const std::function<void(size_t)>& started) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::optional<writer::LocalePlan>> plans(builds.size());
  std::vector<Diagnostics> reports(builds.size());
  std::atomic<size_t> next{0};
  std::mutex starting;
  auto work = [&] {
    for (size_t i; (i = next++) < builds.size();) {
      if (started) {
        std::lock_guard<std::mutex> lock(starting);
        started(i);
      }
      writer::LocalePlan plan;
      if (Compile(builds[i], reports[i], &plan)) plans[i] = std::move(plan);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 1; j < jobs && j < builds.size(); ++j) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  for (const Diagnostics& report : reports) diagnostics.Append(report);
  return plans;
}

bool LocaleCompiler::Compile(const LocaleBuild& build, Diagnostics& diagnostics, writer::LocalePlan* out) {
  size_t errors_before = diagnostics.error_count();
  std::vector<std::string> names = {build.base_name};
  names.insert(names.end(), build.record_names.begin(), build.record_names.end());
  for (const std::string& name : names) {
    if (name.empty() || name.size() >= kMaxNameBytes) {
      diagnostics.Error({build.source, 0}, "the locale name '" + name + "' must have 1 to " +
                                               std::to_string(kMaxNameBytes - 1) + " characters");
    }
  }
  if (diagnostics.error_count() != errors_before) return false;
  const Charmap* charmap = LoadCharmap(build.charmap, diagnostics);
  if (charmap == nullptr) return false;
  // A Narrow locale's text is one byte per character: the characters of more bytes would all
  // be left out, leaving a locale of the charmap's ASCII part under the charmap's name.
  if (build.variant == Variant::kNarrow && charmap->mb_cur_max() > 1) {
    diagnostics.Error({build.charmap, 0}, "the charmap " + charmap->code_set_name() + " has characters of up to " +
                                              std::to_string(charmap->mb_cur_max()) +
                                              " bytes, which a Narrow locale cannot hold: compile it with "
                                              "--variant wide or --variant multibyte");
    return false;
  }
  LocaleSource source;
  if (!reader_.Read(build.source, diagnostics, &source)) return false;
  TargetCharset target(*charmap, build.variant);
  const CategorySource* ctype_source = source.Find("LC_CTYPE");
  TransliterationTable transliterations =
      ctype_source != nullptr ? ReadTransliterations(*ctype_source, *charmap) : TransliterationTable();
  target.set_transliterations(&transliterations);

  // The source's own categories are not copied: LC_COLLATE's statements run to six figures. A
  // deque keeps what it has handed out where it is.
  std::deque<CategorySource> missing;
  auto category = [&](const char* name) -> const CategorySource& {
    if (const CategorySource* found = source.Find(name)) return *found;
    missing.push_back(EmptyCategory(name, source.path));
    return missing.back();
  };
  writer::CtypePlan ctype;
  writer::TimePlan time;
  writer::MonetaryPlan monetary;
  writer::NumericPlan numeric;
  writer::MessagesPlan messages;
  LocaleScripts scripts = LocaleScripts::Of(source);
  const CategorySource& collate_source = category("LC_COLLATE");
  const CompiledCollation& collation = Collation(collate_source, target, scripts);
  diagnostics.Append(collation.diagnostics, collation.compiled_at, collate_source.at);
  bool compiled = collation.ok;
  compiled = CompileCtype(category("LC_CTYPE"), target, scripts, diagnostics, &ctype) && compiled;
  compiled = CompileTime(category("LC_TIME"), target, diagnostics, &time) && compiled;
  compiled = CompileMonetary(category("LC_MONETARY"), target, diagnostics, &monetary) && compiled;
  compiled = CompileNumeric(category("LC_NUMERIC"), target, diagnostics, &numeric) && compiled;
  compiled = CompileMessages(category("LC_MESSAGES"), target, diagnostics, &messages) && compiled;
  if (!compiled || diagnostics.error_count() != errors_before) return false;

  std::vector<uint8_t> payloads[kCategoryCount];
  payloads[kCollate] = collation.payload;
  payloads[kCtype] = writer::BuildCtypePayload(build.variant, ctype);
  payloads[kTime] = writer::BuildTimePayload(build.variant, time);
  payloads[kMonetary] = writer::BuildMonetaryPayload(build.variant, monetary);
  payloads[kNumeric] = writer::BuildNumericPayload(build.variant, numeric);
  payloads[kMessages] = writer::BuildMessagesPayload(build.variant, messages);
  payloads[kSoundex] = writer::BuildSoundexPayload(build.variant, SoundexCodes(target, collation.plan));
  for (const CategoryPlan& plan : kCategories) {
    if (plan.index != kUserdef && payloads[plan.index].empty()) {
      diagnostics.Error({source.path, 0}, std::string("the ") + plan.label + " data of " + build.base_name +
                                              " does not fit a locale library");
    }
  }
  if (diagnostics.error_count() != errors_before) return false;

  // A record whose collation a module does gets a payload naming the module.
  std::map<std::string, std::vector<uint8_t>> module_payloads;
  for (const auto& [record_name, module] : build.collation_modules) {
    writer::CollatePlan module_plan;
    module_plan.extension_module = module;
    std::vector<uint8_t>& payload = module_payloads[record_name];
    payload = writer::BuildCollatePayload(build.variant, module_plan);
    if (payload.empty()) {
      diagnostics.Error({source.path, 0}, "the collation module name '" + module + "' of " + record_name +
                                              " does not fit a module record");
    } else if (std::find(names.begin(), names.end(), record_name) == names.end()) {
      diagnostics.Error({source.path, 0}, "the collation module of " + record_name + " names no record of " +
                                              build.base_name);
    }
  }
  if (diagnostics.error_count() != errors_before) return false;

  writer::LocalePlan locale;
  locale.entry_name = build.base_name;
  locale.description = Title(source, *charmap, diagnostics);
  if (locale.description.empty()) locale.description = build.base_name;
  locale.variant = build.variant;
  locale.defined_map = target.DefinedMap();
  locale.lead_byte_map = target.LeadByteMap();
  for (const CategoryPlan& plan : kCategories) {
    for (size_t i = 0; i < names.size(); ++i) {
      writer::CategoryRecordPlan record;
      record.name = names[i];
      record.description = build.base_name.substr(0, build.base_name.find('.')) + " " + plan.label;
      // The base record is what an open without a modifier takes; the modified ones are found
      // by their whole name.
      record.default_flag = i == 0 ? 1 : 0;
      auto module = module_payloads.find(names[i]);
      record.payload = plan.index == kCollate && module != module_payloads.end() ? module->second : payloads[plan.index];
      locale.categories[plan.index].push_back(std::move(record));
    }
  }
  *out = std::move(locale);
  return true;
}

}  // namespace qxw32::localedef
