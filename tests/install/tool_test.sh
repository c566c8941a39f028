#!/usr/bin/env bash
# The command-line contract of the qxw32 tool: subcommand dispatch, exit statuses, and the
# tables it prints.
set -uo pipefail

tool=${1:?usage: $0 PATH_TO_QXW32}
passed=0
failed=0

check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}

# Runs the tool, leaving its stdout, stderr and exit status in out, err and status.
run() {
  local err_file
  err_file=$(mktemp)
  out=$("$tool" "$@" 2>"$err_file")
  status=$?
  err=$(cat "$err_file")
  rm -f "$err_file"
}

lists_every_subcommand() {
  local name
  for name in help version locales ldids; do
    grep -Eq "^  $name  " <<<"$out" || return 1
  done
}

run
check "bare qxw32 exits 0" [ "$status" -eq 0 ]
check "bare qxw32 lists the subcommands" lists_every_subcommand
run help
check "qxw32 help exits 0" [ "$status" -eq 0 ]
check "qxw32 help lists the subcommands" lists_every_subcommand

run no-such-subcommand
check "an unknown subcommand exits 2" [ "$status" -eq 2 ]
check "an unknown subcommand is named on stderr" grep -q "unknown subcommand 'no-such-subcommand'" <<<"$err"
check "an unknown subcommand prints nothing on stdout" [ -z "$out" ]

run version extra
check "an extra argument exits 2" [ "$status" -eq 2 ]
check "an extra argument is named on stderr" grep -q "unexpected argument 'extra'" <<<"$err"

run version
check "qxw32 version exits 0" [ "$status" -eq 0 ]
check "qxw32 version prints the version" grep -Eq '^version +1\.1\.1$' <<<"$out"
check "qxw32 version prints the flag byte" grep -Eq '^flags +0x20$' <<<"$out"
check "qxw32 version prints the build stamp" grep -Eq '^built +Jul 26 1995 17:14:20$' <<<"$out"

run locales
check "qxw32 locales exits 0" [ "$status" -eq 0 ]
check "qxw32 locales prints a header and three locales" [ "$(wc -l <<<"$out")" -eq 4 ]
check "qxw32 locales names the columns" grep -Eq \
  '^variant +full name +collate +ctype +time +monetary +numeric +messages +soundex +userdef$' \
  <<<"$out"
for variant in Narrow Wide Multibyte; do
  check "qxw32 locales describes the $variant system locale" grep -Eq \
    "^$variant +POSIX(;POSIX){8};( +POSIX){8}$" <<<"$out"
done

run ldids
check "qxw32 ldids exits 0" [ "$status" -eq 0 ]
check "qxw32 ldids prints a header and the 98 LDIDs with a locale" \
  [ "$(wc -l <<<"$out")" -eq 99 ]
check "qxw32 ldids names the columns" \
  grep -Eq '^LDID +driver +locale +alternate character set$' <<<"$out"
check "qxw32 ldids shows LDID 1" grep -Eq '^ +1 +ASCII +en_US\.DOS437@vela!1 +WIN1252$' <<<"$out"
check "qxw32 ldids shows LDID 204" grep -Eq '^ 204 +LYDC437 +en_US\.DOS437@lyn +WIN1252$' <<<"$out"
check "qxw32 ldids leaves out LDID 7" bash -c '! grep -Eq "^ +7 " <<<"$1"' _ "$out"
# Every row starts each column at the header's offset, so cells line up.
column_starts() {
  awk 'NR == 1 { d = index($0, "driver"); l = index($0, "locale"); next }
       index($0, $2) != d || index($0, $3) != l { bad = 1 } END { exit bad }' <<<"$out"
}
check "qxw32 ldids aligns its columns" column_starts

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
