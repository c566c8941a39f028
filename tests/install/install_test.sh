#!/usr/bin/env bash
# Installs the current build into a staging root, then builds and runs a consumer twice: once
# through the CMake package and once through pkg-config.
#
# The staged install keeps the configured prefix under a temporary DESTDIR, because the
# library's data directories and the pkg-config file name that prefix; PKG_CONFIG_SYSROOT_DIR
# maps pkg-config's answers into the staging root.
set -euo pipefail

usage() {
  echo "usage: $0 --build=DIR --prefix=DIR --libdir=DIR --bindir=DIR --includedir=DIR" \
       "--source=DIR --cc=COMPILER [--generator=NAME] [--config=NAME]" \
       "[--cflags=FLAGS] [--ldflags=FLAGS]" >&2
  exit 2
}

build= prefix= libdir= bindir= includedir= source= cc= generator= config= cflags= ldflags=
for option in "$@"; do
  value=${option#*=}
  case "$option" in
    --build=*) build=$value ;;
    --prefix=*) prefix=$value ;;
    --libdir=*) libdir=$value ;;
    --bindir=*) bindir=$value ;;
    --includedir=*) includedir=$value ;;
    --source=*) source=$value ;;
    --cc=*) cc=$value ;;
    --generator=*) generator=$value ;;
    --config=*) config=$value ;;
    --cflags=*) cflags=$value ;;
    --ldflags=*) ldflags=$value ;;
    *) usage ;;
  esac
done
for required in "$build" "$prefix" "$libdir" "$bindir" "$includedir" "$source" "$cc"; do
  [ -n "$required" ] || usage
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/qxw32-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

expected="qxw32 1.1.1 en_US.DOS437@vela!1"

run_consumer() {
  local what=$1 program=$2 actual
  actual=$("$program") || fail "$what exited with status $?"
  [ "$actual" = "$expected" ] || fail "$what printed '$actual', expected '$expected'"
  echo "ok: $what"
}

echo "== cmake --install into $stage$prefix"
DESTDIR=$stage cmake --install "$build" ${config:+--config "$config"} >"$stage/install.log" ||
  { cat "$stage/install.log" >&2; fail "cmake --install"; }

for file in "$libdir/libqxw32.so" "$includedir/qxw32.h" "$libdir/pkgconfig/qxw32.pc" \
            "$libdir/cmake/qxw32/qxw32Config.cmake" "$bindir/qxw32"; do
  [ -e "$stage$file" ] || fail "the install lacks $file"
done
echo "ok: library, headers, pkg-config file, CMake package and tool are installed"

# The library exports its C interface and nothing else.
strays=$(nm -D --defined-only "$stage$libdir/libqxw32.so" | awk '{ print $NF }' |
         grep -Ev '^(_{0,3}QX[NWM]?_[A-Za-z0-9_]+|WEP)$' || true)
[ -z "$strays" ] || fail "the library exports names outside its interface:" $strays
echo "ok: the library exports only its interface"

# ICU belongs to the collation module alone.
! readelf -d "$stage$libdir/libqxw32.so" | grep -q 'NEEDED.*libicu' || fail "the library links ICU"
echo "ok: the library does not link ICU"

# The message modules install beside the library, the collation module in its system directory;
# the consumer then finds the English messages beside the library it loaded.
if [ -e "$build/QXW32009.so" ]; then
  for file in "$libdir/QXW32009.so" "$libdir/QXW32007.so" "$libdir/qxw32/qxw32-icu-collate.so"; do
    [ -e "$stage$file" ] || fail "the install lacks $file"
  done
  expected="$expected: the locale was not found"
  echo "ok: the message modules and the collation module are installed"
fi

export LD_LIBRARY_PATH="$stage$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

version_output=$("$stage$bindir/qxw32" version) || fail "the installed tool failed"
grep -q '^version  *1\.1\.1$' <<<"$version_output" ||
  fail "the installed tool printed: $version_output"
echo "ok: the installed tool runs"

echo "== consumer through find_package(qxw32)"
consumer_build=$stage/consumer-cmake
cmake -S "$source/consumer" -B "$consumer_build" ${generator:+-G "$generator"} \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_PREFIX_PATH="$stage$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  >"$stage/configure.log" ||
  { cat "$stage/configure.log" >&2; fail "configuring the CMake consumer"; }
grep -qxF "qxw32_DIR:PATH=$stage$libdir/cmake/qxw32" "$consumer_build/CMakeCache.txt" ||
  fail "find_package did not take the staged package: $(grep '^qxw32_DIR' "$consumer_build/CMakeCache.txt")"
cmake --build "$consumer_build" ${config:+--config "$config"} >"$stage/build.log" ||
  { cat "$stage/build.log" >&2; fail "building the CMake consumer"; }
consumer=$(find "$consumer_build" -type f -name consumer -perm -u+x | head -n 1)
[ -n "$consumer" ] || fail "the CMake consumer was not built"
run_consumer "the find_package consumer" "$consumer"

echo "== consumer through pkg-config --cflags --libs qxw32"
export PKG_CONFIG_LIBDIR="$stage$libdir/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR="$stage"
unset PKG_CONFIG_PATH
# Word splitting of the flags is intended: they are lists of options.
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$source/consumer/main.c" \
  $(pkg-config --cflags --libs qxw32) $ldflags -o "$stage/consumer-pkg-config" ||
  fail "building the pkg-config consumer"
run_consumer "the pkg-config consumer" "$stage/consumer-pkg-config"

echo "install checks passed"
