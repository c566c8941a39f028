#include "subcommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "report.h"

namespace qxw32_tool {
namespace {

// A function-local static: registrations run during static initialisation of other files, in
// an order the language leaves open.
std::vector<Subcommand>& Registered() {
  static std::vector<Subcommand> registered;
  return registered;
}

}  // namespace

Registration::Registration(std::string_view name, std::string_view summary, RunFunction run) {
  if (FindSubcommand(name) != nullptr) {
    Error("subcommand '%.*s' registered twice", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  Registered().push_back(Subcommand{name, summary, run});
}

std::vector<Subcommand> AllSubcommands() {
  std::vector<Subcommand> sorted = Registered();
  std::sort(sorted.begin(), sorted.end(),
            [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; });
  return sorted;
}

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& subcommand : Registered()) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace qxw32_tool
