// The data source wizard 数据源创建向导: page 1 chooses the kind and runs
// that kind's window on a new (or the current, when the source panel edits
// a source without fields) data source object; page 2 pairs the label's
// bindable objects with the source's fields; Finish writes the pairs and
// records one undo snapshot. Cancel, the close box, going back or a kind
// window that leaves no field leave the label as it was, with no snapshot.
#pragma once

#include "model/label_document.h"

class QWidget;

namespace kv {

// Shows the wizard modally and waits until it closes. A source without
// fields is edited in place while the source panel's edit flag is set
// (DataBind_SourceTreeEditing); otherwise a new source is made.
void SourceWizard_Open(LabelDocument& doc, QWidget* parent = nullptr);

}  // namespace kv
