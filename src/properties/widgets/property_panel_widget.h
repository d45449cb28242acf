// The property panel's widgets: 容器选择夹 with the size area 属性_总底 and
// the pages of 选择夹2, one per object kind, built in one table. Every
// control carries its name as its object name; the panel is the
// PropertyForm the headless show and apply routines work on.
#pragma once

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

#include "properties/panel_defaults.h"
#include "properties/widgets/panel_form.h"
#include "model/label_document.h"

class QStackedWidget;
class QTabWidget;

namespace kv {

class PageBuilder;

class PropertyPanel : public QWidget, public PanelForm {
 public:
  explicit PropertyPanel(LabelDocument& doc, QWidget* parent = nullptr);
  ~PropertyPanel() override;

  // The outer tab 总选择夹 that holds the panel, and the design canvas.
  void SetOuterTabs(QTabWidget* tabs) { outer_ = tabs; }
  void SetCanvas(QWidget* canvas) { canvas_ = canvas; }

  // What the canvas interaction asks of the panel.
  void ShowObjectProperties(int kind);
  void ShowToolPage(int tool);
  bool LabelPageShowing() const;
  void ShowLabelPagePanel();
  bool RoundedCorners(int& corner) const;
  void ShowBoundsSize(int kind, const std::string& width, const std::string& height);
  void LoadCurrentBounds();
  // The new objects' defaults read from the pages.
  NewObjectPanel& Defaults() { return *defaults_; }

  // PropertyForm
  Text GetText(const char* name) const override;
  void SetText(const char* name, const Text& text) override;
  bool IsChecked(const char* name) const override;
  void SetChecked(const char* name, bool on) override;
  bool IsEnabled(const char* name) const override;
  void SetEnabled(const char* name, bool on) override;
  bool IsVisible(const char* name) const override;
  void SetVisible(const char* name, bool on) override;
  int Selection(const char* name) const override;
  void Select(const char* name, int index) override;
  int ItemCount(const char* name) const override;
  int ItemValue(const char* name, int index) const override;
  void SetItems(const char* name, const List<Text>& texts) override;
  int SelectByText(const char* name, const Text& text) override;
  int SelectByName(const char* name, const Text& text) override;
  Colour GetColour(const char* name) const override;
  void SetColour(const char* name, Colour colour) override;
  int PageOf(const char* name) const override;
  void ShowPageOf(const char* name, int page) override;
  void Focus(const char* name) override;
  void FocusCanvas() override;
  void SetEditRules(const char* name, const EditRules& rules) override;
  EditRules GetEditRules(const char* name) const override;

  // PanelForm: a named control the page builders made; the panel itself.
  void Register(QObject* control) override;
  QWidget* Widget() override { return this; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* Control(const char* name) const;
  void BuildSizeArea(QWidget* parent);
  void BuildPages();
  void BuildParagraphPage(PageBuilder& b);
  void BuildPicturePage(PageBuilder& b);
  void BuildTextPage(PageBuilder& b);

  QHash<QString, QObject*> controls_;
  QStackedWidget* pages_ = nullptr;
  QTabWidget* outer_ = nullptr;
  QWidget* canvas_ = nullptr;
  std::unique_ptr<PanelDefaults> defaults_;
  LabelDocument& doc_;
};

}  // namespace kv
