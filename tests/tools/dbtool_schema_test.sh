#!/bin/sh
# A new SQLite file through the developer tool: create logs one "Create Table" line per
# table, schema lists them with their columns and the version row, a second create adds
# nothing, check passes.
set -eu
tool="$1"
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" create "$d/n.sq3" > "$d/create1.txt"
"$tool" schema "$d/n.sq3" > "$d/schema.txt"
created=$(grep -c '^Create Table "' "$d/create1.txt")
listed=$(grep -c '^[a-z_0-9]*: ' "$d/schema.txt")
[ "$created" -eq 27 ] || fail "create logged $created Create Table lines"
[ "$listed" -eq 27 ] || fail "schema listed $listed tables"
for t in $(sed -n 's/^\([a-z_0-9]*\): .*/\1/p' "$d/schema.txt"); do
    grep -qx "Create Table \"$t\"" "$d/create1.txt" || fail "table $t was not logged"
done
grep -q '^mp3: ' "$d/schema.txt" && fail "mp3 created without the option"
grep -qx 'param: ID, IDGUID, IDGUIDT, ParNr, ParName, Land, ValInt, ValFloat, ValText, ValMemo, Geloescht, AendDatum' "$d/schema.txt" ||
    fail "param columns not in definition order"
grep -qx 'param 1: V4.2.23A04' "$d/schema.txt" || fail "no version row"

"$tool" create "$d/n.sq3" > "$d/create2.txt"
grep -q 'Create Table' "$d/create2.txt" && fail "second create created tables"

"$tool" check "$d/n.sq3" > "$d/check.txt"
[ "$(tail -n 1 "$d/check.txt")" = " Check integrity -> IO" ] || fail "check ended with: $(tail -n 1 "$d/check.txt")"

if "$tool" check "$d/gibtsnicht.sq3" > /dev/null 2>&1; then fail "check of a missing file succeeded"; fi
[ -e "$d/gibtsnicht.sq3" ] && fail "check created a missing file"
echo "ok"
