#!/usr/bin/env bash
# Regenerates the small Word and Excel documents the tests read, with LibreOffice
# (headless) from flat OpenDocument sources written here. Only needed to change them:
# the tests use the committed results.
#   apt-get install -y --no-install-recommends libreoffice-writer-nogui libreoffice-calc-nogui
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ns='xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2"'

# Two runs with no space between them (the second bold), an escaped ampersand, and
# non-ASCII letters.
cat > "$work/hello.fodt" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<office:document $ns office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Hello<text:span text:style-name="T1">World</text:span></text:p>
  <text:p>AT&amp;T</text:p>
  <text:p>Grüße €</text:p>
 </office:text></office:body>
</office:document>
XML

# Sheet1 holds a string (shared strings) and a number; Sheet2 holds 42.
cat > "$work/book.fods" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<office:document $ns office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Sheet1"><table:table-row>
   <table:table-cell office:value-type="string"><text:p>Total</text:p></table:table-cell>
   <table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>
  </table:table-row></table:table>
  <table:table table:name="Sheet2"><table:table-row>
   <table:table-cell office:value-type="float" office:value="42"><text:p>42</text:p></table:table-cell>
  </table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
XML

export HOME="$work/home"
mkdir -p "$HOME"
soffice --headless --convert-to 'docx:MS Word 2007 XML' --outdir "$work" "$work/hello.fodt" >/dev/null
soffice --headless --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir "$work" "$work/book.fods" >/dev/null
cp "$work/hello.docx" "$here/hello.docx"
cp "$work/book.xlsx" "$here/book.xlsx"
echo "wrote $here/hello.docx $here/book.xlsx"
