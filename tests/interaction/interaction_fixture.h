// A label open on headless canvases, with a fixed scroll origin, the
// interaction's redraw services and an undo history that keeps every step.
#pragma once

#include <gtest/gtest.h>

#include "interaction/redraw_services.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv::test {

struct FixedScrollServices : InteractionRedrawServices {
  FixedScrollServices() : InteractionRedrawServices(TestDoc()) {}
  void DrawLabelOutline(gdi::Canvas&, const DesignView&) override {}
  std::array<float, 2> GetScrollOrigin() override { return scroll; }
  std::array<float, 2> scroll{};
};

class InteractionTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    TestDoc().labelOpen = true;
    TestDoc().labelPage.width = 60;
    TestDoc().labelPage.height = 40;
    Design_Canvases().Resize(800, 600);
    Redraw_SetServices(&services_);
    Redraw_State() = RedrawState{};
    UndoHistory::SetUndoSteps(TestDoc(), 1000);
  }
  void TearDown() override {
    Redraw_SetServices(nullptr);
    StateTest::TearDown();
  }
  // The view at a zoom with a label origin and a scroll origin (mm).
  void View(double zoom, std::array<float, 2> origin, std::array<float, 2> scroll) {
    TestDoc().viewZoom = zoom;
    state().labelOrigin = origin;
    services_.scroll = scroll;
  }
  // Adds an object of a kind with its box in label units; returns its index.
  int Add(int kind, float x1, float y1, float x2, float y2) {
    LabelObject o;
    o.caption = "o" + std::to_string(TestDoc().labelObjects.Count() + 1);
    o.body.kind = kind;
    *o.body.points.At(1) = {x1, y1};
    *o.body.points.At(2) = {x2, y2};
    if (kind == kKindPolygon)
      o.body.polygon().vertices = List<LabelPoint>{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    TestDoc().labelObjects.Append(o);
    return TestDoc().labelObjects.Count();
  }
  LabelObject& Obj(int i) { return *Objects_At(TestDoc(), i); }
  // The undo snapshots recorded since the test began.
  int Snapshots() const { return TestDoc().undo.snapshots.Count(); }
  FixedScrollServices services_;
};

// The same with a host of the test's own installed.
template <typename Host>
class HostedInteractionTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Interaction_SetHost(&host_);
  }
  void TearDown() override {
    Interaction_SetHost(nullptr);
    InteractionTest::TearDown();
  }
  Host host_;
};

// Pixels of the design canvas for a label point at zoom 1 without offsets.
inline int Px(double labelUnits) { return int(std::lround(labelUnits * 96.0 / 2540.0)); }

}  // namespace kv::test
