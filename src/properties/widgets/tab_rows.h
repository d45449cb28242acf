// The tab controls of the property pages show every tab's title whole in
// the panel's narrow width: narrow tabs sized to their titles, never scroll
// arrows nor cut titles; a control whose titles need more than one row has
// its tab bar give way to rows of tab buttons, as many as the titles need.
#pragma once

class QTabWidget;
class QWidget;

namespace kv {

// Sets every tab control under pages so, the titles laid out in width
// pixels. Once, after the pages are built.
void TabRows_FitTitles(QWidget* pages, int width);

}  // namespace kv
