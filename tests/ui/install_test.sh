#!/usr/bin/env bash
# cmake --install into a temporary prefix: both programs, the install directory,
# the desktop file, the icon and the MIME entry, each where a Linux desktop
# looks for it.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in bin/folvane bin/folvane-cli \
         share/folvane/vexo6.ini share/folvane/PSinit.ps share/folvane/samples/book.imp \
         share/folvane/help/index.html share/folvane/help/main-window.html \
         share/applications/folvane.desktop \
         share/icons/hicolor/scalable/apps/folvane.svg \
         share/mime/packages/folvane.xml; do
  if [ ! -e "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/bin/folvane" ] || { echo "folvane is not executable"; status=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/folvane.desktop" || status=1
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || { echo "bad MIME entry"; status=1; }
  grep -q 'application/x-folvane-template' "$prefix/share/mime/globs2" || { echo "no *.imp glob"; status=1; }
  grep -q '\*.imb' "$prefix/share/mime/globs2" || { echo "no *.imb glob"; status=1; }
fi
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
