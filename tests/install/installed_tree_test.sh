#!/usr/bin/env bash
# installed_tree_test.sh BUILD_DIR EXAMPLE_DIR LIBDIR C_COMPILER GENERATOR WITH_UTILITY
#
# Installs BUILD_DIR into a temporary prefix and checks the tree from outside
# the build: the layout and run paths, the example built with pkg-config and
# with find_package(HALVEX), run on the default simulated network, and the
# installed hvx_simnet. Prints what failed and exits non-zero.
# Pipes end in a plain grep, not grep -q: grep -q stops reading at the first
# match, and under pipefail the writer's SIGPIPE would fail the check.
set -euo pipefail
build=$1 examples=$2 libdir=$3 cc=$4 generator=$5 with_utility=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect_file() { [ -f "$prefix/$1" ] || fail "not installed: $1"; }
expect_link() {
  [ "$(readlink "$prefix/$1")" = "$2" ] || fail "$1 should link to $2, links to '$(readlink "$prefix/$1")'"
}
dynamic() { readelf -d "$1"; }

echo "== install into $prefix"
cmake --install "$build" --prefix "$prefix" >install.log || { cat install.log; fail "cmake --install"; }

echo "== layout"
programs=(hvx_simnet)
[ "$with_utility" = ON ] && programs+=(HVX_Utility)
for p in "${programs[@]}"; do
  expect_file "bin/$p"
  expect_file "share/man/man1/$p.1.gz"
  gzip -dc "$prefix/share/man/man1/$p.1.gz" | grep "^\.TH ${p^^} 1 " || fail "manual page of $p"
done
expect_file "$libdir/libHALVEX.so.1.0.0"
expect_link "$libdir/libHALVEX.so.1" libHALVEX.so.1.0.0
expect_link "$libdir/libHALVEX.so" libHALVEX.so.1
expect_file "$libdir/libTERNOX.so"
expect_file include/HALVEX.h
expect_file "$libdir/pkgconfig/halvex.pc"
expect_file "$libdir/cmake/HALVEX/HALVEXConfig.cmake"
expect_file share/doc/hvx-toolkit/library-reference.md
# The simulated slaves' descriptions, where the utility finds them.
expect_file share/hvx-toolkit/eds/board5_node3.eds
if [ "$with_utility" = ON ]; then
  expect_file share/applications/hvx-utility.desktop
  # The menu entry starts the installed program and shows the installed icon.
  entry=$prefix/share/applications/hvx-utility.desktop
  exec_name=$(sed -n 's/^Exec=//p' "$entry") icon_name=$(sed -n 's/^Icon=//p' "$entry")
  expect_file "bin/$exec_name"
  expect_file "share/icons/hicolor/scalable/apps/$icon_name.svg"
  for size in 16 32 48 256; do
    icon=share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    expect_file "$icon"
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu4 --endian=big -j16 -N8 "$prefix/$icon" | tr -s ' ')
    [ "$dims" = " $size $size" ] || fail "$icon is not ${size}x${size}:$dims"
  done
fi

dynamic "$prefix/$libdir/libHALVEX.so.1.0.0" | grep -F 'Library soname: [libHALVEX.so.1]' ||
  fail "installed libHALVEX soname"
# shellcheck disable=SC2016 # the literal $ORIGIN
dynamic "$prefix/$libdir/libHALVEX.so.1.0.0" | grep -F 'Library runpath: [$ORIGIN]' ||
  fail "installed libHALVEX runpath"
if [ "$with_utility" = ON ]; then
  dynamic "$prefix/bin/HVX_Utility" | grep -F "Library runpath: [\$ORIGIN/../$libdir" ||
    fail "installed HVX_Utility runpath: $(dynamic "$prefix/bin/HVX_Utility" | grep -i path)"
  ! dynamic "$prefix/bin/HVX_Utility" | grep -F "$build" || fail "HVX_Utility names the build tree"
fi

# Runs a built example on the default network; checks the name of node 1 and
# that the driver was loaded from the installed tree.
run_example() {
  local program=$1
  local out
  out=$work/$(basename "$(dirname "$program")").out
  ! dynamic "$program" | grep -F "$build" || fail "$program names the build tree"
  LD_DEBUG=files "$program" 1 2 20 >"$out" 2>"$out.ld" || {
    cat "$out"; grep -v '^ *[0-9]*:' "$out.ld" >&2 || true; fail "$program did not run to the end"
  }
  cat "$out"
  grep -qF 'node 1 device name: "HVX Digital I/O 16/16"' "$out" || fail "device name missing"
  [ "$(grep -c '^PDO 0x181 ' "$out")" = 2 ] || fail "expected two PDOs of node 1"
  grep -qE "calling init: $prefix/$libdir/libTERNOX.so\$" "$out.ld" ||
    fail "libTERNOX.so was not loaded from the installed tree"
}

echo "== the example with pkg-config"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion halvex)" = 1.0.0 ] || fail "pkg-config version"
[ "$(pkg-config --variable=libdir halvex)" = "$prefix/$libdir" ] || fail "pkg-config libdir"
mkdir pc
# shellcheck disable=SC2046
"$cc" -std=c11 -Wall -Wextra -Werror -o pc/node_monitor "$examples/node_monitor.c" \
  $(pkg-config --cflags --libs halvex) -Wl,-rpath,"$(pkg-config --variable=libdir halvex)"
run_example pc/node_monitor

echo "== the example with find_package(HALVEX)"
cmake -S "$examples" -B cm -G "$generator" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >cm.log ||
  { cat cm.log; fail "configuring the example"; }
cmake --build cm >>cm.log || { cat cm.log; fail "building the example"; }
run_example cm/node_monitor

echo "== installed hvx_simnet"
env -i PATH=/usr/bin:/bin "$prefix/bin/hvx_simnet" --help >simnet.out || fail "hvx_simnet --help"
head -1 simnet.out | grep '^usage: hvx_simnet ' || fail "hvx_simnet usage: $(cat simnet.out)"
set +e
"$prefix/bin/hvx_simnet" --no-such-option >/dev/null 2>simnet.err
status=$?
set -e
[ $status = 2 ] || fail "hvx_simnet with a wrong option exited $status"
echo "installed tree: all checks passed"
