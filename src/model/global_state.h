// Everything that lives for the whole run of the program: the defaults of
// new objects, the drawing tools' working records, the lists windows fill
// later, and the state of the single instances (editor, page view,
// tooltips). The label is its LabelDocument and a print job its PrintRun,
// both handed down by their owners. GlobalState_InitialiseAll makes it, empty, before the first
// window opens; GlobalState_ReleaseAll releases it in the order of making.
// The behaviour of the instances lives in their own folders and works on
// the state kept here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/window_looks.h"
#include "model/canvas_interaction.h"
#include "model/label_document.h"
#include "model/label_object.h"
#include "model/layer_entries.h"
#include "model/job_label.h"
#include "model/label_page.h"
#include "model/print_settings.h"
#include "model/print_value.h"

namespace kv {

// A tracking frame: a box and a point list.
struct TrackingFrame {
  std::array<float, 4> box{};
  List<LabelPoint> points{LabelPoint{}};
  bool operator==(const TrackingFrame&) const = default;
};

struct LabelEditorState {
  std::array<float, 4> bounds{};  // tracked box: x1, y1, x2, y2
  List<TrackingFrame> trackedFrames;
  List<TrackingFrame> moveOutlines;
  List<float> aspectItems;
  List<TrackingFrame> previewOutlines;
  LabelObject clipboardObject;
  List<LabelObject> clipboardObjects;
  std::array<std::int32_t, 2> duplicateOffset{};
  TrackingFrame lastFrame;
  std::array<float, 2> dragStart{};
  std::int32_t markState = 0;
  bool copyDragged = false;
};

struct PageViewState {
  float workspaceWidth = 0;  // mm
  float workspaceHeight = 0;
  std::array<float, 2> scrollOrigin{};  // mm, two decimals
  float scrollScaleX = 0;  // scroll-bar positions per pixel of overhang
  float scrollScaleY = 0;
  float paperWidth = 0;  // mm
  float paperHeight = 0;
  std::int32_t rulerUnit = 1;  // 1 millimetres, 2 centimetres
  Colour shadowColour = 0x808080;
  Colour rulerColour = 0xE6EAD5;       // [Color] ruler: rulers and their corner
  Colour canvasBackground = 0xF0F0F0;  // [Color] background: the design canvas round the page
};


// LOGFONT-shaped record in which font matching keeps the font found for a face.
struct MatchedFont {
  std::array<std::int32_t, 13> values{};  // indexed by LogFontField
  Bytes face = Bytes(33, '\0');
  bool operator==(const MatchedFont&) const = default;
};

// Positions of the LOGFONT members in MatchedFont::values.
enum LogFontField : std::size_t {
  kLfHeight = 0,
  kLfWidth,
  kLfEscapement,
  kLfOrientation,
  kLfWeight,
  kLfItalic,
  kLfUnderline,
  kLfStrikeOut,
  kLfCharSet,
  kLfOutPrecision,
  kLfClipPrecision,
  kLfQuality,
  kLfPitchAndFamily,
};

// The ten records copied into every new object, one per property group.
struct NewObjectDefaults {
  LineStyle line;
  ShapeStyle ellipse;
  ShapeStyle diamond;
  RectangleStyle rectangle;
  GradientFill gradient;
  ParagraphSettings paragraph;
  TextSettings text;
  PictureSettings picture;
  BarcodeSettings barcode;
  Barcode2DSettings barcode2D;
  bool operator==(const NewObjectDefaults&) const = default;
};

struct GlobalState {
  // Shared values that need no making.
  bool updatingControls = false;
  bool labelOpening = false;  // 1 inside an open command (the click closing its dialog leaves the label alone)
  Text appTitle;
  std::int32_t uiLanguageMode = 0;
  std::int32_t currentTool = 0;
  bool pointerAfterDrawing = false;
  std::int32_t printerResolution = 0;  // DPI of the printer found at start-up
  bool showBoundFieldNames = false;    // Ksystem.ini [dbshow] Default: show bound field names in the designer
  // Further start-up settings of Ksystem.ini, read by MainWindow_InitGlobals.
  bool clearClipboardOnNew = false;     // [Clipboard] Default: a new or closed label empties the clipboard
  std::int32_t pageGuideStyle = 3;      // [f_xx] Default: pen style of the guide lines
  Colour pageGuideColour = 0x800080;    // [f_xs] Default: their colour
  float nudgeStep = 100;                // [Move_mm] Default: arrow-key step, hundredths of a millimetre

  // Designer run state: start-up, shutdown and the document commands.
  bool startingUp = false;        // the main window refuses to close while 1
  bool mainWindowClosing = false; // set once a close request was accepted

  // Made by the first start-up step, in this order.
  LabelEditorState editor;
  // (the property applier holds nothing)
  List<Text> terms;  // term table: terms and their replacements
  List<Text> termReplacements;
  List<Text> recentFiles;
  GuideLine guideLineInProgress;
  PageViewState pageView;
  DataSourceSettings dataSourceWorkingCopy;
  LabelPoint mousePoint;
  LabelPoint pressPoint;
  PolygonShape polygonDraft;
  CurveShape curveDraft;
  NewObjectDefaults newObjectDefaults;
  std::array<float, 2> labelOrigin{};
  List<Text> commandLineArgs;
  List<Colour> paletteColours;
  List<Text> paletteNames;
  List<MatchedFont> installedFonts;  // one record per installed family, in enumeration order

  // Made by the second start-up step.
  LabelPoint rubberBandStart;
  LabelPoint rubberBandEnd;

  // Application services: the layer list shown by 图层组合框, the design
  // canvas's cursor and the undo/redo button looks (the calls these make
  // into the windows are the registry's LayerList_Hooks and App_Hooks).
  LayerList layerList;
  CanvasCursorState canvasCursor;
  ToolbarLooks toolbarLooks;

  // The design canvas's mouse and key handling.
  CanvasInteractionState canvas;
};

// The shared state; only valid between GlobalState_InitialiseAll and
// GlobalState_ReleaseAll (checked: using it outside aborts with a message).
GlobalState& state();
bool GlobalState_IsMade();

// The default printer's nominal resolution as start-up found it (0: none):
// what the print job and its windows read of the shared state.
std::int32_t Printer_StartUpResolution();
// Whether an open command is opening a label (its questions wait).
bool Label_IsOpening();

// Makes every shared list, record and instance state, empty. Running it again
// releases the previous state first, so tests can reset it per test.
void GlobalState_Initialise();
void GlobalState_InitialiseMore();
void GlobalState_InitialiseAll();

// Releases the state of the first step in the order of making, then the second.
void GlobalState_Release();
void GlobalState_ReleaseMore();
void GlobalState_ReleaseAll();

}  // namespace kv
