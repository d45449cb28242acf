// Outlines on the design canvas while the mouse moves: the drawing tools'
// previews and frames, the polygon's rubber line and edges, the resize of
// the current object by its handles, the move of the selection; and the one
// place where a move, resize or copy-move changes the label (FinishDrag).
#pragma once

#include "platform/gdi/canvas.h"
#include "model/canvas_interaction.h"
#include "model/label_document.h"

namespace kv {

inline constexpr float kShiftThreshold = 5;
inline constexpr int kRestoreMargin = 344;
inline constexpr float kMinResizeExtent = 63;

// Draws one outline by its kind with the canvas's current pen.
void Outline_Draw(gdi::Canvas& canvas, const TrackedOutline& outline);

// The Shift rules on a box (canvas units): a line turns level or upright; a
// box becomes the square of the shorter side on the side of the mouse.
void Shift_LineRule(std::array<float, 4>& box);
void Shift_SquareRule(std::array<float, 4>& box);

namespace LabelEditor {

// Shows the width and height of the bounds (canvas units) in the size boxes.
void ShowBoundsSize(LabelDocument& doc, int kind);

void TrackLine(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackCurve(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackRectangle(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackGradientRectangle(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackEllipse(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackDiamond(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackPictureFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackTextFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackBarcodeFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackDataSourceFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackZoomFrame(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void TrackPolygon(LabelDocument& doc, const LabelPoint& press, const LabelPoint& mouse, int keyState);
void DrawPolygonSegment(const LabelPoint& from, const LabelPoint& to);
void EraseTrackedLines();
void EraseTrackedFrames();
void ResetDrafts();

// Resize of the current object by a handle (1..8).
void TrackResize(LabelDocument& doc, int handleCode, int mouseX, int mouseY, int keyState);
void ScaleFactors(float mouseX, float mouseY, float anchorX, float anchorY, float width, float height, float& scaleX,
                  float& scaleY);
// 0 when the resize was refused and the box put back (a 2-D barcode whose
// data does not encode has no symbol to fit), else 1.
int FinishResize(LabelDocument& doc);

// Move of the current object or the multi-selection.
void BeginDrag(LabelDocument& doc, int x, int y);
void TrackMove(LabelDocument& doc, int x, int y, int keyState);

// Applies the kept outlines: a move (copy 0, resize 0), a copy-move (copy 1)
// or a resize (resize 1). 0 when a resize was refused (FinishResize), else 1.
int FinishDrag(LabelDocument& doc, int copy, int resize);

// The duplicate operations a copy-move uses: 1 when a copy was made.
int DuplicateCurrentObject(LabelDocument& doc, const std::array<std::int32_t, 4>* box);
int DuplicateSelectedObjects(LabelDocument& doc);

}  // namespace LabelEditor

}  // namespace kv
