#!/usr/bin/env bash
# Installs the Debian packages of deps/debian-packages.txt that are missing.
# As root it runs apt-get itself; otherwise it prints the command to run and
# fails, so that a build never starts half set up.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
list="${1:-$here/deps/debian-packages.txt}"
missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"; pkg="${pkg// /}"
  [ -n "$pkg" ] || continue
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  case "$status" in ii*) ;; *) missing+=("$pkg") ;; esac
done < "$list"
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: missing Debian packages: ${missing[*]}"
  echo "setup: run: sudo apt-get install -y ${missing[*]}"
  exit 1
fi
