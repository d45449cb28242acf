#!/usr/bin/env bash
# Compiler launcher of the sanitizer tree's test header (kv_test_pch, see
# cmake/precompiled_headers.cmake): compiles the header named by -c into the
# precompiled header written to -o, with the options CMake gives it, so that
# its bytes are the same in every clone. Clang writes into the header the
# folder it runs in, the folder of its output file, the name of its main
# file and the include paths, so this compiles MAIN (an installed header of
# the list, a regular file: ccache serves a compile in direct mode only when
# every file it read is one) in / with each `#include <...>` line of the
# header as an -include, writes to standard output, and leaves out the
# include paths of the clone (the header's includes are all installed
# headers). Consumers read it with -include-pch.
# Usage: clang-pch.sh SOURCE_DIR BINARY_DIR MAIN COMPILER ARGS...
set -euo pipefail
src=$1 bin=$2 main=$3 compiler=$4
shift 4
args=() out= header=
while (( $# )); do
  case $1 in
    -o) out=$2; shift 2 ;;
    -c) header=$2; shift 2 ;;
    -MF) args+=(-MF "$(realpath -m "$2")"); shift 2 ;;
    -I"$src"* | -I"$bin"* | -ffile-prefix-map=*) shift ;;
    -isystem)
      case $2 in "$src"* | "$bin"*) ;; *) args+=(-isystem "$2") ;; esac
      shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[[ -n $out && -n $header ]] || { echo "clang-pch.sh: no -o or -c" >&2; exit 2; }
includes=()
while read -r name; do includes+=(-include "$name"); done < <(sed -n 's/^#include <\(.*\)>$/\1/p' "$header")
out=$(realpath -m "$out")
cd /
"$compiler" "${args[@]}" -Xclang -fno-pch-timestamp "${includes[@]}" -x c++-header "$main" -o - >"$out.tmp"
mv "$out.tmp" "$out"
