#!/usr/bin/env bash
# Remakes the files LibreOffice Calc makes of the inputs beside this script (headless, a private
# profile, German locale as a German club's Calc runs), into OUTDIR (default: this folder).
# tst_TabellenWege reads the checked-in results without LibreOffice; its live run
# (app.TabellenWege.LibreOffice) runs this script into a fresh folder and compares.
#
# Inputs: modelle.csv, gelaende.csv (clean tables, UTF-8, ";"), getippt.csv (a server table as
# typed, UTF-8), leer-*.xlsx (the tool's blank workbooks, as
# `kvex-qr-rozazivazudur --leere-tabelle modell -o leer-modell.xlsx` writes them).
# Import options: ";" separated, '"' quoted, UTF-8 (76), from line 1, column formats (3/2: column
# 3 as text), German (1031) numbers, type detection on, formulas evaluated.
# CSV export options: delimiter, '"', character set (1 Windows-1252, 76 UTF-8, 65535 UTF-16
# with mark), from line 1; everything else as Calc's dialog offers it.
set -euo pipefail
quelle=$(cd "$(dirname "$0")" && pwd)
ziel=$(mkdir -p "${1:-$quelle}" && cd "${1:-$quelle}" && pwd)
profil=$(mktemp -d /tmp/lo-wege.XXXXXX)
trap 'rm -rf "$profil"' EXIT
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8

# Headless Calc 7.4 now and then aborts while it loads a workbook; a second start succeeds.
calc() {
  soffice -env:UserInstallation="file://$profil" --headless --norestore "$@" >/dev/null 2>&1 ||
    soffice -env:UserInstallation="file://$profil" --headless --norestore "$@" >/dev/null
}
import() {
  echo "CSV:59,34,76,1,$1,1031,false,true,false,false,false,-1,true"
}
# FILE [OPTION...]: the file saved as CSV in three encodings, as NAME-1252, -utf8, -utf16.csv.
csv_export() {
  local datei=$1 name
  name=$(basename "${datei%.*}")
  shift
  local kodierung trenner zeichensatz
  for kodierung in 1252:59:1 utf8:44:76 utf16:9:65535; do
    IFS=: read -r kodierung trenner zeichensatz <<<"$kodierung"
    calc "$@" --convert-to "csv:Text - txt - csv (StarCalc):$trenner,34,$zeichensatz,1" \
      --outdir "$profil/csv" "$datei"
    mv "$profil/csv/$name.csv" "$ziel/$name-$kodierung.csv"
  done
}

# The clean tables as workbooks: the post code column as text, as a careful user imports it.
calc --infilter="$(import '')" --convert-to xlsx --outdir "$ziel" "$quelle/modelle.csv"
calc --infilter="$(import '')" --convert-to ods --outdir "$ziel" "$quelle/modelle.csv"
calc --infilter="$(import 3/2)" --convert-to xlsx --outdir "$ziel" "$quelle/gelaende.csv"
calc --infilter="$(import 3/2)" --convert-to ods --outdir "$ziel" "$quelle/gelaende.csv"

# The blank workbooks opened and saved again.
for art in modell gelaende server; do
  calc --convert-to ods --outdir "$ziel" "$quelle/leer-$art.xlsx"
  csv_export "$quelle/leer-$art.xlsx"
done

# The server table typed into a plain sheet, with Calc's type detection.
calc --infilter="$(import '')" --convert-to xlsx --outdir "$ziel" "$quelle/getippt.csv"
calc --infilter="$(import '')" --convert-to ods --outdir "$ziel" "$quelle/getippt.csv"
csv_export "$quelle/getippt.csv" --infilter="$(import '')"
