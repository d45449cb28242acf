// The new label window without its widgets: the remembered settings of
// Ksystem.ini [Newsice], the password pair, and what OK makes of the open
// label in either way (a blank label from the layout controls, or a
// template read into a document of its own and installed only when whole).
// The window's controls come through LayoutForm by name.
#pragma once

#include <string>

#include "model/common_records.h"
#include "printjob/page_layout.h"
#include "model/label_document.h"

namespace kv {

// A typed password without the blanks at its ends: the ASCII space and the
// full-width space (GBK A1 A1), repeatedly; blanks inside stay.
Text Password_TrimBlanks(const Text& typed);
// True when the text holds nothing but those blanks (or nothing).
bool Text_IsBlank(const Text& text);

// Fills the controls from [Newsice] and [Open] newfiles; change handling is
// suppressed meanwhile.
void NewLabelWindow_LoadDefaults(LayoutForm& form);
// Writes the controls back, exactly as they read.
void NewLabelWindow_SaveDefaults(const LayoutForm& form);

// The two password boxes agree once trimmed; otherwise the message
// "重复输入的密码不相同！" has been shown.
bool NewLabel_PasswordsAgree(const Text& first, const Text& second);

// The blank way of OK: the open label emptied and replaced by a new,
// unnamed label from the layout controls and the information page.
void NewLabel_MakeBlank(LabelDocument& doc, LayoutForm& form, NewLabelLayout& scratch);

// The template way of OK and of a double click: reads the template (asking
// for its password) into a document of its own; only when that succeeds is
// the open label replaced by a new, unnamed label made from it. 1 when opened.
int NewLabel_OpenTemplate(LabelDocument& doc, const std::string& path);

// Template files and folders: the folder "Template" of the resources.
std::string Template_LibraryDir();

// The three lines under the template preview: label size, paper size and
// print count (a quantity of 0 shows as 1).
Text TemplatePreview_InfoText(const LabelPage& page, const PrintSettings& settings);

}  // namespace kv
