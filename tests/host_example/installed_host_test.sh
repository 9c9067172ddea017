#!/bin/sh
# installed_host_test.sh BUILD_DIR SOURCE_DIR PICTURE: installs the build
# into a fresh prefix, builds examples/minimal_host.cpp against it with the
# README's command, and runs it and the installed lxview from another
# folder without LD_LIBRARY_PATH. Also checks that the installed libraries
# carry a version in their SONAME and that no program goes into bin/ under
# a generic name.
set -eu
build=$1
src=$2
picture=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/lx-installed-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
unset LD_LIBRARY_PATH

# The README's command.
cd "$work"
c++ -std=c++20 "$src/examples/minimal_host.cpp" -o minimal_host \
  -DLXVIEWER_COMPONENT="\"$(pkg-config --variable=component lxviewer)\"" \
  $(pkg-config --cflags --libs lxviewer)

cd /
"$work/minimal_host" "$picture" "$work/shot.png"
test -s "$work/shot.png"
"$prefix/bin/lxview" --version
"$prefix/bin/lxview" view "$picture" --do in --out "$work/lxview.png"
test -s "$work/lxview.png"

for lib in liblxplatform.so liblxframework.so lxviewer/lxviewer.so; do
  if ! readelf -d "$prefix/lib/$lib" | grep -q 'SONAME.*\.so\.[0-9]'; then
    echo "installed_host_test: $lib has no versioned SONAME" >&2
    exit 1
  fi
done
for name in selfcheck check test; do
  if [ -e "$prefix/bin/$name" ]; then
    echo "installed_host_test: bin/$name is installed under a generic name" >&2
    exit 1
  fi
done
echo "installed_host_test: the example host builds against $prefix and runs"
