/*
 * Paints the Template editor's pictures with QPainter: page position pictures, colour bars and the
 * grid's tool cursors. DrawPositionPicture splits its kind into a count of quarter turns and a
 * state, fits a page with A4 proportions into the rect, turns the painter about the rect's centre
 * and lets DrawUprightPage draw the page in its own upright coordinates. DrawColourBar tiles
 * square patches from a fixed cycle of colours along the bar. GridCursor paints a 32 × 32 pixmap
 * with a pointer and a sign for the tool.
 */
#include "ui/template_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace folvane::ui {
namespace {

// Shared colours; kHead and kDiffers also colour the signs in the grid cursors.
const QColor kInk(45, 62, 80);
const QColor kPaper(255, 255, 255);
const QColor kLines(150, 160, 172);
const QColor kHead(41, 128, 185);
const QColor kFold(241, 196, 15);
const QColor kDiffers(192, 57, 43);

/// The page drawn upright in a frame of `width` × `height` with its head at the
/// top: the outline, a head band with an arrow, text lines and, for custom
/// positions, a folded top-right corner.
void DrawUprightPage(QPainter& p, double width, double height, int state) {
  // State 0 gives a plain rectangle. States 1 and 2 cut the top-right corner by 28% of the shorter
  // side; a 40 × 56 frame gets an 11.2 fold.
  const double fold = state == 0 ? 0.0 : std::min(width, height) * 0.28;
  QPainterPath outline;
  outline.moveTo(0, 0);
  outline.lineTo(width - fold, 0);
  outline.lineTo(width, fold);
  outline.lineTo(width, height);
  outline.lineTo(0, height);
  outline.closeSubpath();
  p.setPen(QPen(kInk, 1.0));
  // State 2 gets a pink fill under the red marks that are drawn last.
  p.setBrush(state == 2 ? QColor(250, 219, 216) : kPaper);
  p.drawPath(outline);

  // The head: a band across the top and under it an arrow that points at it.
  const double band = height * 0.08;
  const double band_top = height * 0.06;
  p.setPen(Qt::NoPen);
  p.setBrush(kHead);
  // The band is narrowed by half the fold so that it stays clear of the cut corner.
  p.drawRect(QRectF(width * 0.12, band_top, width * 0.76 - fold * 0.5, band));
  // The tip sits 3% of the height below the band and the base 14% lower, so the arrow points up at
  // the head. For a height of 100 the band covers 6 to 14, the tip is at 17 and the base at 31.
  const double tip = band_top + band + height * 0.03;
  const double base = tip + height * 0.14;
  QPainterPath arrow;
  arrow.moveTo(width * 0.5, tip);
  arrow.lineTo(width * 0.5 - width * 0.16, base);
  arrow.lineTo(width * 0.5 + width * 0.16, base);
  arrow.closeSubpath();
  p.drawPath(arrow);

  // Text lines below the head, shorter toward the foot.
  p.setPen(QPen(kLines, std::max(1.0, height * 0.02)));
  // Lines start at 42% of the height, 10% apart, so the fifth lies at 82%. That fifth line ends at
  // 55% of the width instead of 86%.
  const double first = height * 0.42;
  for (int i = 0; i < 5; ++i) {
    const double y = first + i * height * 0.1;
    if (y > height * 0.9) break;
    const double end = width * (i == 4 ? 0.55 : 0.86);
    p.drawLine(QPointF(width * 0.14, y), QPointF(end, y));
  }

  // The fold triangle is drawn after the outline and the lines, so it covers them as a turned-down
  // corner.
  if (state != 0) {
    QPainterPath corner;
    corner.moveTo(width - fold, 0);
    corner.lineTo(width - fold, fold);
    corner.lineTo(width, fold);
    corner.closeSubpath();
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kFold);
    p.drawPath(corner);
  }
  if (state == 2) {
    // Size differs from the Template's: a red frame and a red bar at the foot.
    p.setBrush(Qt::NoBrush);
    // The red frame's width follows the page width, with 1.5 as the least.
    p.setPen(QPen(kDiffers, std::max(1.5, width * 0.05)));
    p.drawPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(kDiffers);
    p.drawRect(QRectF(width * 0.14, height * 0.86, width * 0.72, height * 0.05));
  }
}

}  // namespace

void DrawPositionPicture(QPainter& painter, const QRect& rect, int kind, bool highlighted) {
  // kind packs rotation × 3 + state: kind 7 gives rotation 2 (head down) and state 1. The % 4
  // keeps the rotation within four quarter turns.
  const int rotation = (kind / 3) % 4;
  const int state = kind % 3;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The opacity applies to everything painted until the restore below.
  if (highlighted) painter.setOpacity(0.35);
  // The margin is 6% of the rect's width, at least 2 pixels, on all four sides.
  const double margin = std::max(2.0, rect.width() * 0.06);
  const double room_w = rect.width() - 2 * margin;
  const double room_h = rect.height() - 2 * margin;
  // The page is drawn upright (head at the top, portrait) and turned; a turned
  // page lies across its cell, an upright one stands in it.
  const double aspect = 297.0 / 210.0;
  double upright_w = 0;
  double upright_h = 0;
  // With 0 or 2 quarter turns the page stands, limited by the room's width or its height over the
  // aspect. With 1 or 3 turns the page lies, so its upright height must fit the room's width: a
  // 100 × 60 room gives upright_h = min(100, 84.9) = 84.9 and upright_w ≈ 60.
  if (rotation % 2 == 0) {
    upright_w = std::min(room_w, room_h / aspect);
    upright_h = upright_w * aspect;
  } else {
    upright_h = std::min(room_w, room_h * aspect);
    upright_w = upright_h / aspect;
  }
  // Move to the rect's centre, turn, then step back by half the upright size, so the page turns
  // about its own middle.
  painter.translate(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0);
  painter.rotate(90.0 * rotation);  // code 1: the head points right
  painter.translate(-upright_w / 2.0, -upright_h / 2.0);
  DrawUprightPage(painter, upright_w, upright_h, state);
  // Restoring undoes the transform and the opacity for the caller's later painting.
  painter.restore();
}

void DrawColourBar(QPainter& painter, const QRect& rect, bool horizontal) {
  // Eight colours that repeat along the bar.
  static const std::array<QColor, 8> kPatches = {
      QColor(0, 174, 239), QColor(236, 0, 140), QColor(255, 242, 0), QColor(35, 31, 32),
      QColor(128, 214, 247), QColor(245, 128, 197), QColor(255, 248, 128), QColor(145, 145, 145)};
  painter.save();
  painter.setPen(Qt::NoPen);
  const int length = horizontal ? rect.width() : rect.height();
  const int thickness = horizontal ? rect.height() : rect.width();
  // Patches are square, as long as the bar is thick, with 4 as the least. The last patch is cut to
  // what is left: a 45 × 10 horizontal bar gets patches at 0, 10, 20, 30 and 40, the last one 5
  // wide.
  const int patch = std::max(4, thickness);
  for (int at = 0, i = 0; at < length; at += patch, ++i) {
    const int size = std::min(patch, length - at);
    painter.setBrush(kPatches[static_cast<std::size_t>(i) % kPatches.size()]);
    if (horizontal) {
      painter.drawRect(rect.x() + at, rect.y(), size, thickness);
    } else {
      painter.drawRect(rect.x(), rect.y() + at, thickness, size);
    }
  }
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one pixel keeps the 1-pixel frame inside rect.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

QCursor GridCursor(EditorCursor cursor) {
  // Normal uses the standard arrow and paints no pixmap.
  if (cursor == EditorCursor::Normal) return QCursor(Qt::ArrowCursor);
  QPixmap pixmap(32, 32);
  // The transparent fill lets only the painted pointer and sign show as the cursor.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A small pointer whose tip is the hot spot, then the tool's own sign.
  QPainterPath pointer;
  // The pointer's tip is at (1, 1), the same point that becomes the hot spot below.
  pointer.moveTo(1, 1);
  pointer.lineTo(1, 14);
  pointer.lineTo(4.5, 10.5);
  pointer.lineTo(7.5, 16);
  pointer.lineTo(9.5, 15);
  pointer.lineTo(6.5, 9.5);
  pointer.lineTo(11, 9.5);
  pointer.closeSubpath();
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::black);
  p.drawPath(pointer);

  // The sign is a 19-pixel box in the lower right, clear of the pointer.
  const QRectF sign(12, 12, 19, 19);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(sign, 3, 3);
  QFont font;
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  switch (cursor) {
    case EditorCursor::Increment:
      p.setPen(kHead);
      p.drawText(sign, Qt::AlignCenter, "+1");
      break;
    case EditorCursor::Hold:
      p.setPen(kDiffers);
      p.drawText(sign, Qt::AlignCenter, "=1");
      break;
    case EditorCursor::Erase:
      p.save();
      p.translate(sign.center());
      p.rotate(-35);
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(245, 160, 170));
      p.drawRect(QRectF(-7, -3.5, 14, 7));
      p.setBrush(QColor(120, 140, 200));
      p.drawRect(QRectF(-7, -3.5, 5, 7));
      p.restore();
      break;
    case EditorCursor::Rotate: {
      p.setPen(QPen(kHead, 2));
      p.setBrush(Qt::NoBrush);
      const QRectF ring = sign.adjusted(4, 4, -4, -4);
      // Qt counts arc angles in sixteenths of a degree: the ring starts at twelve o'clock and runs
      // 270° counter-clockwise, and the arrowhead at the top marks its end.
      p.drawArc(ring, 90 * 16, 270 * 16);
      QPainterPath head;
      head.moveTo(ring.center().x(), ring.top() - 3);
      head.lineTo(ring.center().x() + 4.5, ring.top());
      head.lineTo(ring.center().x(), ring.top() + 3);
      head.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(kHead);
      p.drawPath(head);
      break;
    }
    case EditorCursor::Blank: {
      const QRectF page = sign.adjusted(5, 3, -5, -3);
      p.setPen(QPen(kInk, 1));
      p.drawRect(page);
      p.setPen(QPen(kDiffers, 1.2));
      p.drawLine(page.topLeft(), page.bottomRight());
      p.drawLine(page.topRight(), page.bottomLeft());
      break;
    }
    case EditorCursor::Normal: break;
  }
  // The painter must end before the pixmap is handed to QCursor.
  p.end();
  // Hot spot (1, 1) is the pointer's tip, so clicks land where the tip points.
  return QCursor(pixmap, 1, 1);
}

}  // namespace folvane::ui
