#!/usr/bin/env bash
# Remakes the spreadsheet fixtures from the CSV files beside this script with LibreOffice Calc
# (headless, a private profile). The tests read the checked-in results and need no LibreOffice.
# CSV options: ";" separated, '"' quoted, UTF-8 (76), from line 1; column 3 of gelaende.csv as
# text (the post code keeps its "0"); German (1031) numbers and dates; formulas evaluated.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d /tmp/lo-fixtures.XXXXXX)
trap 'rm -rf "$profile"' EXIT
for table in modelle gelaende; do
  columns=""
  [ "$table" = gelaende ] && columns="3/2"
  for format in xlsx ods; do
    soffice -env:UserInstallation="file://$profile" --headless \
      --infilter="CSV:59,34,76,1,${columns},1031,false,true,false,false,false,-1,true" \
      --convert-to "$format" --outdir . "$table.csv" >/dev/null
  done
done
