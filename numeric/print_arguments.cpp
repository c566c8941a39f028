/*
 * Scans a print format before its arguments are read, to learn their types and order. The scan
 * builds a plan in the caller's plain order; when a directive carries a number, it tries to
 * replace that plan with a numbered layout and keeps the plain one if the list is too long.
 * ReadPlannedArguments then reads the va_list by the plan, and an ArgumentSource over the
 * resulting list hands the values out in the order the directives take them.
 */
#include "numeric/print_arguments.h"

namespace qxw32 {
namespace {

// The 32-bit slots an argument takes in a numbered list.
int SlotsOf(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::kDouble: return 2;
    case ArgumentKind::kLongDouble: return 3;
    default: return 1;
  }
}

struct PlannedDirective {
  uint16_t number;  // 1 for the first argument
  uint8_t stars;
  ArgumentKind kind;
};

uint8_t StarsOf(const PrintDirective& directive) {
  return static_cast<uint8_t>(directive.width_star + directive.left_precision_star + directive.fill_star + directive.precision_star);
}

// Lays out the numbered directives; false when the list does not fit, and plan is then
// left for the caller's order.
bool PlanNumbered(const PlannedDirective* directives, int count, ArgumentPlan* plan) {
  uint16_t position[kMaxNumberedDirectives];
  int last = 0;
  for (int j = 0; j < count; ++j) {
    // Stars of lower-numbered directives push this one back. If number 1 has one star and number 2
    // none, number 1 stays at place 1, its star is at place 2, and number 2 moves to 2 + 1 = 3.
    int shift = 0;
    for (int k = 0; k < count; ++k) {
      if (directives[k].number < directives[j].number) shift += directives[k].stars;
    }
    position[j] = static_cast<uint16_t>(directives[j].number + shift);
    int end = position[j] + directives[j].stars;
    if (end > last) last = end;
  }
  // Checked before kinds is filled, since places up to last index that array.
  if (last > kNumberedSlots) return false;
  ArgumentKind kinds[kNumberedSlots];
  for (int i = 0; i < last; ++i) kinds[i] = ArgumentKind::kNone;
  // The first directive to claim a place fixes its type. A later one that wants another type there
  // gets false from ArgumentSource::Next.
  auto assign = [&](int place, ArgumentKind kind) {
    if (kinds[place] == ArgumentKind::kNone) kinds[place] = kind;
  };
  for (int j = 0; j < count; ++j) {
    if (directives[j].kind != ArgumentKind::kNone) assign(position[j] - 1, directives[j].kind);
    for (int s = 1; s <= directives[j].stars; ++s) assign(position[j] - 1 + s, ArgumentKind::kInt);
  }
  // A place no directive takes is read as an int, the smallest argument there is.
  int slots = 0;
  for (int i = 0; i < last; ++i) {
    if (kinds[i] == ArgumentKind::kNone) kinds[i] = ArgumentKind::kInt;
    slots += SlotsOf(kinds[i]);
  }
  if (slots > kNumberedSlots) return false;

  plan->numbered = true;
  plan->complete = true;
  plan->caller_count = static_cast<uint16_t>(last);
  for (int i = 0; i < last; ++i) plan->caller_kinds[i] = kinds[i];
  size_t n = 0;
  // Stars are consumed before the value, as in the plain plan, though they follow it in the
  // caller's list: the example above gives consumed = 1, 0, 2.
  for (int j = 0; j < count; ++j) {
    for (int s = 1; s <= directives[j].stars; ++s) plan->consumed[n++] = static_cast<uint8_t>(position[j] - 1 + s);
    if (directives[j].kind != ArgumentKind::kNone) plan->consumed[n++] = static_cast<uint8_t>(position[j] - 1);
  }
  plan->consumed_count = static_cast<uint16_t>(n);
  return true;
}

}  // namespace

template <Variant V>
void PlanArguments(const CLocale* locale, const UnitOf<V>* format, ArgumentPlan* plan) {
  using T = StringTraits<V>;
  plan->numbered = false;
  plan->complete = true;
  plan->caller_count = plan->consumed_count = 0;
  PlannedDirective directives[kMaxNumberedDirectives];
  int directive_count = 0;
  bool numbered = false;
  size_t n = 0;
  auto take = [&](ArgumentKind kind) {
    if (n == kMaxPlannedArguments) {
      plan->complete = false;
      return;
    }
    plan->caller_kinds[n] = kind;
    plan->consumed[n] = static_cast<uint8_t>(n);
    ++n;
  };
  for (const UnitOf<V>* p = format; *p != 0;) {
    if (T::Read(locale, p) != '%') {
      p = T::Next(locale, p);
      continue;
    }
    const UnitOf<V>* next = T::Next(locale, p);
    if (T::Read(locale, next) == '%') {
      p = T::Next(locale, next);
      continue;
    }
    PrintDirective directive;
    ParsedDirective<V> parsed = ParseDirective<V>(locale, p, &directive);
    if (!parsed.valid) break;
    p = parsed.end;
    ArgumentKind kind = ValueKind<V>(directive);
    uint8_t stars = StarsOf(directive);
    numbered |= directive.numbered;
    if (directive_count < kMaxNumberedDirectives) {
      // A directive without a number counts by its place, "%%" left out: in "%d %% %d" the second
      // "%d" is number 2.
      uint16_t number = directive.number != 0 ? directive.number : static_cast<uint16_t>(directive_count + 1);
      directives[directive_count++] = {number, stars, kind};
    }
    for (int s = 0; s < stars; ++s) take(ArgumentKind::kInt);
    if (kind != ArgumentKind::kNone) take(kind);
  }
  plan->caller_count = plan->consumed_count = static_cast<uint16_t>(n);
  if (numbered) PlanNumbered(directives, directive_count, plan);
}

void ReadPlannedArguments(va_list* args, const ArgumentPlan& plan, PrintArgument* list) {
  ArgumentSource source(args);
  // Places that no directive takes are read too, because a va_list can't skip an argument without
  // knowing its type.
  for (size_t i = 0; i < plan.caller_count; ++i) source.Next(plan.caller_kinds[i], &list[i]);
}

template void PlanArguments<Variant::kNarrow>(const CLocale*, const char*, ArgumentPlan*);
template void PlanArguments<Variant::kWide>(const CLocale*, const char16_t*, ArgumentPlan*);
template void PlanArguments<Variant::kMulti>(const CLocale*, const char*, ArgumentPlan*);

}  // namespace qxw32
