#!/usr/bin/env bash
# Installs the current build under a temporary prefix and moves the installed tree, which must
# keep working where it lands: the library and the tool find their data beside them, and
# pkg-config and the CMake package answer the moved paths. Then it runs the installed tool's
# tests and builds and runs a consumer twice, through the CMake package and through pkg-config,
# with nothing configured (no QX_REGISTRY).
set -euo pipefail

usage() {
  echo "usage: $0 --build=DIR --libdir=DIR --bindir=DIR --includedir=DIR --datadir=DIR" \
       "--source=DIR --exports=SCRIPT --cc=COMPILER [--tests=PROGRAM] [--tool=ON|OFF] [--locales=ON|OFF] [--man=ON|OFF] [--mandir=DIR] [--generator=NAME]" \
       "[--config=NAME] [--cflags=FLAGS] [--ldflags=FLAGS]" >&2
  exit 2
}

build= libdir= bindir= includedir= datadir= source= exports= cc= tests= tool=OFF locales=OFF man=OFF mandir= generator= config= cflags= ldflags=
for option in "$@"; do
  value=${option#*=}
  case "$option" in
    --build=*) build=$value ;;
    --libdir=*) libdir=$value ;;
    --bindir=*) bindir=$value ;;
    --includedir=*) includedir=$value ;;
    --datadir=*) datadir=$value ;;
    --source=*) source=$value ;;
    --exports=*) exports=$value ;;
    --cc=*) cc=$value ;;
    --tests=*) tests=$value ;;
    --tool=*) tool=$value ;;
    --locales=*) locales=$value ;;
    --man=*) man=$value ;;
    --mandir=*) mandir=$value ;;
    --generator=*) generator=$value ;;
    --config=*) config=$value ;;
    --cflags=*) cflags=$value ;;
    --ldflags=*) ldflags=$value ;;
    *) usage ;;
  esac
done
for required in "$build" "$libdir" "$bindir" "$includedir" "$datadir" "$source" "$exports" "$cc"; do
  [ -n "$required" ] || usage
done
for dir in "$libdir" "$bindir" "$includedir" "$datadir"; do
  case $dir in
    /*) echo "install checks skipped: $dir is an absolute install directory, not relocatable"; exit 0 ;;
  esac
done

stage=$(mktemp -d "${TMPDIR:-/tmp}/qxw32-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Nothing configured: the installed registry is the one the library finds by itself.
unset QX_REGISTRY
[ ! -e /etc/qxw32/registry.reg ] ||
  echo "note: /etc/qxw32/registry.reg exists and is read before the installed registry"

echo "== cmake --install --prefix $stage/first, then moved to $stage/moved"
cmake --install "$build" --prefix "$stage/first" ${config:+--config "$config"} >"$stage/install.log" ||
  { cat "$stage/install.log" >&2; fail "cmake --install"; }
mv "$stage/first" "$stage/moved"
prefix=$stage/moved

installed_files=("$libdir/libqxw32.so" "$includedir/qxw32.h" "$libdir/pkgconfig/qxw32.pc"
                 "$libdir/cmake/qxw32/qxw32Config.cmake" "$datadir/qxw32/registry.reg" "$datadir/qxw32/charsets.qxl")
[ "$tool" = OFF ] || installed_files+=("$bindir/qxw32")
[ "$man" = OFF ] || installed_files+=("$mandir/man1/qxw32.1")
for file in "${installed_files[@]}"; do
  [ -e "$prefix/$file" ] || fail "the install lacks $file"
done
echo "ok: library, headers, pkg-config file, CMake package and registry are installed"
if [ "$man" = ON ]; then
  grep -q '^\.SH SUBCOMMANDS' "$prefix/$mandir/man1/qxw32.1" && grep -q 'qxw32 sort' "$prefix/$mandir/man1/qxw32.1" ||
    fail "the man page lacks the subcommands"
  echo "ok: the man page qxw32(1) is installed and describes the subcommands"
fi
if grep -rqF "$stage/first" "$prefix/$libdir/pkgconfig" "$prefix/$libdir/cmake" "$prefix/$datadir/qxw32/registry.reg"; then
  fail "the installed files name the prefix they were installed to"
fi
echo "ok: the installed files name no prefix"

# The library exports exactly the functions its installed headers declare, under the soname of
# the headers' major version.
cmake -DHEADER_DIR="$prefix/$includedir" -DLIBRARY="$prefix/$libdir/libqxw32.so" -P "$exports" \
  >"$stage/exports.log" 2>&1 || { cat "$stage/exports.log" >&2; fail "the exports"; }
echo "ok: the library exports what its headers declare"
major=$(sed -n 's/^#define QXW32_VERSION_MAJOR \([0-9]*\)$/\1/p' "$prefix/$includedir/qxw32/version.h")
soname=$(objdump -p "$prefix/$libdir/libqxw32.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libqxw32.so.$major" ] || fail "the soname is $soname, the headers' major version $major"
echo "ok: the soname $soname matches QXW32_VERSION_MAJOR"

# ICU belongs to the collation module alone.
! readelf -d "$prefix/$libdir/libqxw32.so" | grep -q 'NEEDED.*libicu' || fail "the library links ICU"
echo "ok: the library does not link ICU"

# The message modules install beside the library, the collation module in its system directory;
# the consumer then finds the English messages beside the library it loaded.
modules=OFF
if [ -e "$build/QXW32009.so" ]; then
  modules=ON
  for file in "$libdir/QXW32009.so" "$libdir/QXW32007.so" "$libdir/qxw32/qxw32-icu-collate.so"; do
    [ -e "$prefix/$file" ] || fail "the install lacks $file"
  done
  echo "ok: the message modules and the collation module are installed"
fi

export LD_LIBRARY_PATH="$prefix/$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
if [ "$tool" = ON ]; then
  installed_tool=$prefix/$bindir/qxw32

  version_output=$("$installed_tool" version) || fail "the installed tool failed"
  grep -q '^version  *1\.1\.1$' <<<"$version_output" ||
    fail "the installed tool printed: $version_output"
  echo "ok: the installed tool runs"

  if [ "$locales" = ON ]; then
    [ -e "$prefix/$datadir/qxw32/locales.qxl" ] || fail "the install lacks $datadir/qxw32/locales.qxl"
    sorted=$(printf 'b\na\n' | "$installed_tool" sort --locale de_DE.WIN1252) || fail "the installed tool cannot sort"
    [ "$sorted" = $'a\nb' ] || fail "the installed tool sorted: $sorted"
    echo "ok: the installed tool opens de_DE.WIN1252 with nothing configured"
  fi

  echo "== the tool's tests against the installed tool"
  bash "$source/tool_test.sh" "$installed_tool" >"$stage/tool_test.log" ||
    { cat "$stage/tool_test.log" >&2; fail "tool_test.sh on the installed tool"; }
  echo "ok: tool_test.sh"
  if [ -n "$tests" ]; then
    QXW32_TOOL=$installed_tool "$tests" --gtest_filter='Tool*' >"$stage/tool_suites.log" 2>&1 ||
      { cat "$stage/tool_suites.log" >&2; fail "the Tool* suites on the installed tool"; }
    echo "ok: the Tool* suites"
  fi
fi

# The consumer prints the version and the locale of LDID 1; with the shipped locales it also
# opens one of them.
expected="qxw32 1.1.1 en_US.DOS437@vela!1"
[ "$modules" = OFF ] || expected+=": the locale was not found"
consumer_arguments=()
if [ "$locales" = ON ]; then
  expected+=$'\nopened de_DE.WIN1252, a before b: 1'
  consumer_arguments=(de_DE.WIN1252)
fi

run_consumer() {
  local what=$1 program=$2 actual
  actual=$("$program" "${consumer_arguments[@]}") || fail "$what exited with status $?"
  [ "$actual" = "$expected" ] || fail "$what printed '$actual', expected '$expected'"
  echo "ok: $what"
}

echo "== consumer through find_package(qxw32)"
consumer_build=$stage/consumer-cmake
cmake -S "$source/consumer" -B "$consumer_build" ${generator:+-G "$generator"} \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  >"$stage/configure.log" ||
  { cat "$stage/configure.log" >&2; fail "configuring the CMake consumer"; }
grep -qxF "qxw32_DIR:PATH=$prefix/$libdir/cmake/qxw32" "$consumer_build/CMakeCache.txt" ||
  fail "find_package did not take the installed package: $(grep '^qxw32_DIR' "$consumer_build/CMakeCache.txt")"
cmake --build "$consumer_build" ${config:+--config "$config"} >"$stage/build.log" ||
  { cat "$stage/build.log" >&2; fail "building the CMake consumer"; }
consumer=$(find "$consumer_build" -type f -name consumer -perm -u+x | head -n 1)
[ -n "$consumer" ] || fail "the CMake consumer was not built"
run_consumer "the find_package consumer" "$consumer"

echo "== consumer through pkg-config --cflags --libs qxw32"
export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
flags=$(pkg-config --cflags --libs qxw32) || fail "pkg-config does not know qxw32"
include_flag=$(pkg-config --variable=includedir qxw32)
[ "$(realpath "$include_flag")" = "$(realpath "$prefix/$includedir")" ] ||
  fail "pkg-config answers the include directory $include_flag, not $prefix/$includedir"
echo "ok: pkg-config answers the installed directories"
# Word splitting of the flags is intended: they are lists of options.
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$source/consumer/main.c" $flags $ldflags \
  -o "$stage/consumer-pkg-config" || fail "building the pkg-config consumer"
run_consumer "the pkg-config consumer" "$stage/consumer-pkg-config"

echo "install checks passed"
