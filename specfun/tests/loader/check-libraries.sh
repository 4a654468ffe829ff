#!/usr/bin/env bash
# Checks the dynamic interface of libquadrel.so and libharmonex.so and that Harmonex binds Quadrel
# at load time. Arguments: libquadrel.so libharmonex.so load-probe-program
set -u
quadrel="$1"; harmonex="$2"; probe="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

defined() { nm -D --defined-only "$1" | awk '$2 ~ /^[TWiDBR]$/ {print $3}' | sed 's/@.*//' | sort; }
sorted() { printf '%s\n' "$@" | sort; }

expected_quadrel=$(sorted FAIRY FDAIRY FBJNU FBYNU FBINU FBKNU FBH1NU FBH2NU)
expected_harmonex=$(sorted BesJ0 BesJ1 BesJnu BesY0 BesY1 BesYnu BesI0 BesI1 BesInu BesK0 BesK1 BesKnu \
  BJ1dx BI1dx BJnudx BInudx dBJ0 dBJ1 dBJnu dBY0 dBY1 dBYnu dBI0 dBI1 dBInu dBK0 dBK1 dBKnu \
  LegPn dLegPn d2LegPn LegPnm dLegPnm LegPnmDSqrtX LegPnmDSqrtX1 LegPnmDSqrtX2)

[ "$(defined "$quadrel")" = "$expected_quadrel" ] || fail "libquadrel.so exports: $(defined "$quadrel" | tr '\n' ' ')"
[ "$(defined "$harmonex")" = "$expected_harmonex" ] || fail "libharmonex.so exports: $(defined "$harmonex" | tr '\n' ' ')"

undefined_quadrel=$(nm -D --undefined-only "$harmonex" | awk '{print $2}' | sed 's/@.*//' | grep -xE 'F[A-Z0-9]+' | sort)
[ "$undefined_quadrel" = "$(sorted FBJNU FBYNU FBINU FBKNU)" ] || fail "libharmonex.so imports from Quadrel: $undefined_quadrel"

dynamic() { readelf -d "$1"; }
dynamic "$harmonex" | grep -q 'NEEDED.*\[libquadrel.so\]' || fail "libharmonex.so does not need libquadrel.so"
dynamic "$harmonex" | grep -q 'RUNPATH.*\[\$ORIGIN\]' || fail "libharmonex.so has no RUNPATH \$ORIGIN"
dynamic "$harmonex" | grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' || fail "libharmonex.so is not bound at load time"
dynamic "$quadrel" | grep -q 'NEEDED.*\[liboctave' || fail "libquadrel.so does not need liboctave"
dynamic "$quadrel" | grep -q 'RUNPATH.*octave' || fail "libquadrel.so has no RUNPATH to liboctave's folder"

# In place, everything loads.
output=$("$probe" 2>&1); status=$?
[ $status -eq 0 ] && [ "$output" = "1 -0.125" ] || fail "the probe in place gave status $status: $output"

# Beside Harmonex but without Quadrel, the loader refuses to start the program.
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
cp "$probe" "$harmonex" "$dir/"
output=$("$dir/$(basename "$probe")" 2>&1); status=$?
[ $status -eq 127 ] || fail "without libquadrel.so the probe exited with $status"
echo "$output" | grep -q 'libquadrel.so: cannot open shared object file' || fail "loader said: $output"

if [ $failures -eq 0 ]; then echo "libraries: all checks passed"; fi
[ $failures -eq 0 ]
