// Folvane's own drawings for the Template editor: the 12 position pictures (a
// page outline whose head marker shows the rotation, a fold corner for a custom
// position, a red mark when its size differs), the horizontal and vertical colour
// bars, and the five grid cursors.
#pragma once

#include <QCursor>
#include <QRect>

#include "templates/preview_grid.h"
#include "templates/template_editor.h"

class QPainter;

namespace folvane::ui {

/// Draws position picture `kind` (rotation × 3 + state) into `rect`; a
/// highlighted picture is drawn transparent.
void DrawPositionPicture(QPainter& painter, const QRect& rect, int kind, bool highlighted);
/// Draws a colour bar (HORIZBAR or VERTBAR) into `rect`.
void DrawColourBar(QPainter& painter, const QRect& rect, bool horizontal);
/// The grid's cursor for a tool state; the arrow for EditorCursor::Normal.
QCursor GridCursor(EditorCursor cursor);

inline QRect ToQRect(const GridRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace folvane::ui
