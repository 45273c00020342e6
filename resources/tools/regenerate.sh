#!/usr/bin/env bash
# Rebuilds the generated data in resources/data from resgen.cpp and packs the help pages of
# resources/help (written by hand, pictures in help/bilder/) into data/Hilfe.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++20 -O1 -o "$tmp/resgen" tools/resgen.cpp
"$tmp/resgen" data
rm -f data/Hilfe.zip data/Spruch.zip
(cd help && cmake -E tar cf ../data/Hilfe.zip --format=zip $(ls | sort))
mkdir "$tmp/spruch" && mv data/Spruch.txt "$tmp/spruch/"
(cd "$tmp/spruch" && cmake -E tar cf "$OLDPWD/data/Spruch.zip" --format=zip Spruch.txt)
