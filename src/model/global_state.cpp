#include "model/global_state.h"

#include "platform/paths.h"

#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {
std::unique_ptr<GlobalState> g_state;
}  // namespace

GlobalState& state() {
  if (!g_state) {
    std::fputs("korvant: shared state used before start-up or after exit\n", stderr);
    std::abort();
  }
  return *g_state;
}

bool GlobalState_IsMade() { return g_state != nullptr; }

std::int32_t Printer_StartUpResolution() { return state().printerResolution; }
bool Label_IsOpening() { return state().labelOpening; }

void GlobalState_Initialise() {
  if (g_state) GlobalState_ReleaseAll();
  // Every member is made empty by its record's own construction, in
  // declaration order, which is the order of making.
  g_state = std::make_unique<GlobalState>();
}

void GlobalState_InitialiseMore() {
  GlobalState& s = state();
  s.rubberBandStart = LabelPoint{};
  s.rubberBandEnd = LabelPoint{};
}

void GlobalState_InitialiseAll() {
  GlobalState_Initialise();
  GlobalState_InitialiseMore();
}

void GlobalState_Release() {
  if (!g_state) return;
  GlobalState& s = *g_state;
  // Released in the order of making; texts and lists that operations filled
  // later go with them.
  Record_Release(s.editor);
  Record_Release(s.appTitle);
  Record_Release(s.terms);
  Record_Release(s.termReplacements);
  Record_Release(s.recentFiles);
  Record_Release(s.guideLineInProgress);
  Record_Release(s.pageView);
  Record_Release(s.dataSourceWorkingCopy);
  Record_Release(s.polygonDraft);
  Record_Release(s.curveDraft);
  Record_Release(s.newObjectDefaults);
  Record_Release(s.commandLineArgs);
  Record_Release(s.paletteColours);
  Record_Release(s.paletteNames);
  Record_Release(s.installedFonts);
}

void GlobalState_ReleaseMore() {
  // The second step's records (the rubber band) hold nothing to release.
}

void GlobalState_ReleaseAll() {
  GlobalState_Release();
  GlobalState_ReleaseMore();
  g_state.reset();
}

}  // namespace kv
