#!/bin/bash
# Writes the Folvane sample pages page01.eps .. page08.eps (A4 EPS pages with a
# light background tint, a frame 10 mm inside the edge, a big page number and a
# caption) and page-cyan.ps, the same as a PostScript page that names its plate
# colour: plate colours are read from PostScript pages, not from EPS files.
# Usage: make-samples.sh [output-directory]   (default: this script's folder)
set -eu

out=${1:-$(dirname "$0")}
mkdir -p "$out"

# light background tints (r g b), one per page, all easy to tell apart
tints=(
  "1.00 0.85 0.85"
  "0.85 1.00 0.85"
  "0.85 0.88 1.00"
  "1.00 1.00 0.80"
  "0.95 0.85 1.00"
  "0.80 0.97 0.97"
  "1.00 0.90 0.78"
  "0.88 0.88 0.88"
)

# write_page FILE NUMBER TINT CAPTION [EXTRA-DSC-LINE [FIRST-LINE]]
write_page() {
  file=$1 num=$2 tint=$3 caption=$4 extra=${5:-} first=${6:-'%!PS-Adobe-3.0 EPSF-3.0'}
  {
    printf '%s\n' "$first"
    printf '%%%%BoundingBox: 0 0 595 842\n'
    printf '%%%%HiResBoundingBox: 0 0 595.276 841.89\n'
    printf '%%%%Title: %s\n' "$(basename "$file")"
    printf '%%%%Creator: Folvane\n'
    if [ -n "$extra" ]; then printf '%s\n' "$extra"; fi
    printf '%%%%Pages: 1\n'
    printf '%%%%LanguageLevel: 1\n'
    printf '%%%%DocumentNeededResources: font Helvetica-Bold Helvetica\n'
    printf '%%%%EndComments\n'
    cat <<'PROLOG'
%%BeginProlog
/FolvaneSampleDict 8 dict def
FolvaneSampleDict begin
  /W 595.276 def
  /H 841.89 def
  /inset 28.3465 def
  % string y -> -   shows string centred horizontally on the page
  /cshow { exch dup stringwidth pop W exch sub 2 div 3 -1 roll moveto show } bind def
end
%%EndProlog
%%Page: 1 1
PROLOG
    printf 'FolvaneSampleDict begin\ngsave\n'
    printf '%% background tint\n'
    printf '%s setrgbcolor\n' "$tint"
    printf '0 0 moveto W 0 lineto W H lineto 0 H lineto closepath fill\n'
    printf '%% frame 10 mm inside the trim\n'
    printf '0 setgray 0.5 setlinewidth\n'
    printf 'inset inset moveto W inset sub inset lineto W inset sub H inset sub lineto\n'
    printf 'inset H inset sub lineto closepath stroke\n'
    printf '%% page number, centred (cap height of Helvetica-Bold is about 0.72 em)\n'
    printf '/Helvetica-Bold findfont 300 scalefont setfont\n'
    printf '(%s) H 2 div 300 0.72 mul 2 div sub cshow\n' "$num"
    printf '%% caption\n'
    printf '/Helvetica findfont 12 scalefont setfont\n'
    printf '(%s) 40 cshow\n' "$caption"
    printf 'grestore\nend\n'
    printf '%%%%Trailer\n'
    printf '%%%%EOF\n'
  } > "$file"
}

n=1
while [ "$n" -le 8 ]; do
  write_page "$out/page0$n.eps" "$n" "${tints[$((n - 1))]}" \
    "Folvane sample page $n"
  n=$((n + 1))
done

write_page "$out/page-cyan.ps" 1 "${tints[0]}" \
  "Folvane sample page 1 (Cyan plate)" '%%PlateColor: Cyan' '%!PS-Adobe-3.0'
