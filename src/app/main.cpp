// korvant: the label designer and print program.
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>
#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer_core/document_commands.h"
#include "designer_core/file_type.h"
#include "designer/first_paint_report.h"
#include "designer/main_window.h"
#include "designer/program.h"
#include "designer/single_instance.h"
#include "designer_core/start_up.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "qt_ui/qt_ui_service.h"
#include "qt_ui/dialog_locale.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "printjob/print_launch.h"
#include "printjob/printer_services.h"

namespace {

const char kUsage[] =
    "Usage: korvant [LABEL.kvz | BATCH.xdb | -Print LABEL.kvz]\n"
    "       korvant --register-file-type   (open .kvz files with this program on the desktop)\n"
    "-Print prints on the default printer (no printer: a PDF beside the label) and exits with\n"
    "0 when every label printed, 3 when the label could not be read, 4 when the job was refused,\n"
    "5 when it stopped part way.\n";
// Exit status of a mode this build does not have yet.
constexpr int kExitNotAvailable = 2;

// Without a display, Qt's offscreen platform keeps silent runs working.
void ChoosePlatform() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void Message(const char* utf8) { kv::Ui_MessageBox(kv::Tr(utf8), kv::kMbOk | kv::kMbIconWarning); }

QPixmap SplashPicture() {
  QPixmap picture(558, 368);
  picture.fill(QColor(0x2F, 0x5D, 0x8A));
  QPainter p(&picture);
  p.setPen(Qt::white);
  QFont title = p.font();
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(0, 110, 558, 60), Qt::AlignCenter, QStringLiteral("Korvant"));
  QFont small = p.font();
  small.setPixelSize(14);
  small.setBold(false);
  p.setFont(small);
  p.drawText(QRect(0, 170, 558, 30), Qt::AlignCenter, QStringLiteral("条码标签设计与打印系统"));
  p.drawText(QRect(20, 330, 518, 24), Qt::AlignRight, QStringLiteral("版本: 6.5"));
  return picture;
}

// Creation of the main window and the chosen mode; false ends the process
// with kExitNotAvailable.
bool StartDesigner(kv::MainWindow& window, const std::vector<std::string>& args) {
  kv::GlobalState& s = kv::state();
  s.startingUp = true;
  s.commandLineArgs.Clear();
  for (const std::string& a : args) s.commandLineArgs.Append(a);
  const std::string settings = kv::Paths_SettingsFile();
  bool loginWanted = kv::Ini_ReadString(settings, "Password", "P", "0") == "1";
  window.Login_CheckAtStart();
  kv::LabelDocument& doc = window.Document();
  switch (kv::StartUp_ChooseMode(args)) {
    case kv::StartMode::kPrint:  // handled before any window is made
      return false;
    case kv::StartMode::kBatchFile:
      // The designer with a label from the defaults, the batch generator on
      // the file over it; the designer stays when the generator closes.
      kv::MainWindow_LoadViewSettings(doc);
      kv::RecentFiles_Load();
      window.ShowAtLastPlace();
      kv::Label_NewFromIniDefaults(doc);
      window.setWindowTitle(QString::fromStdString(kv::Document_CaptionText(doc)));
      window.OpenBatchGenerator(args[0]);
      break;
    case kv::StartMode::kLabelFile:
      kv::MainWindow_LoadViewSettings(doc);
      kv::RecentFiles_Load();
      window.ShowAtLastPlace();
      kv::Document_OpenFromCommandLine(doc, args[0]);
      // The login question comes only after a label that opened; the lock
      // holds either way.
      if (loginWanted && doc.labelOpen && window.Locked()) window.Login_Run();
      break;
    case kv::StartMode::kNormal:
      kv::MainWindow_LoadViewSettings(doc);
      kv::RecentFiles_Load();
      window.ShowAtLastPlace();
      if (loginWanted && window.Locked()) {
        window.Login_Run();
      } else if (kv::Ini_ReadString(settings, "Open", "newfiles", "0") == "1") {
        kv::Label_NewFromIniDefaults(doc);
        window.setWindowTitle(QString::fromStdString(kv::Document_CaptionText(doc)));
      } else {
        kv::Document_New(doc);  // the new label window
      }
      break;
  }
  s.startingUp = false;
  return true;
}

// Calls back once, after the widget's first paint event has been delivered.
class OnFirstPaint : public QObject {
 public:
  OnFirstPaint(QWidget* widget, std::function<void()> then) : then_(std::move(then)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      std::exchange(then_, nullptr)();
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv) {
  ChoosePlatform();
  kv::QtDialogLocale chineseDialogs;
  kv::DesignerApplication app(argc, argv);
  chineseDialogs.Release();
  kv::Program_InstallQtTranslations();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--register-file-type") == 0) {
      const std::string program = QCoreApplication::applicationFilePath().toStdString();
      int done = kv::LabelStore_RegisterFileType("kvz", program, "korvant", "korvant-label", "Korvant 标签文件");
      std::fputs(done ? "korvant: .kvz files now open with this program.\n"
                      : "korvant: the file type could not be registered.\n",
                 done ? stdout : stderr);
      return done ? 0 : 1;
    }
    args.emplace_back(argv[i]);
  }
  kv::StartUp_MakeLabelPathAbsolute(args);
  kv::GlobalState_InitialiseAll();
  kv::state().appTitle = "Korvant";

  // Silent printing: no window, no question (the headless service answers
  // No and writes messages to standard error), and no single-instance lock,
  // so a label prints while the designer is open.
  if (kv::StartUp_ChooseMode(args) == kv::StartMode::kPrint) {
    // The PDF and print engines allocate and free a large buffer for every
    // page; keeping freed memory in the heap instead of returning it to the
    // system halves the time of a long job at the same peak.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // A stop by a signal ends the job as the stop button does: the pages
    // drawn so far are kept, no half-written file is left, and the exit
    // status says the labels were not all printed.
    struct sigaction stop = {};
    stop.sa_handler = [](int) { kv::PrintJob_RequestStop(); };
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &stop, nullptr);
    // The print run owns the label it prints.
    kv::LabelDocument doc;
    kv::Program_PrepareSilentPrint(doc);
    const int status = kv::PrintJob_Silent(doc, args[1]);
    kv::Lang_CloseTable();
    kv::GlobalState_ReleaseAll();
    return status;
  }
  // Real dialogs on a screen; on the offscreen platform no one could answer them.
  std::unique_ptr<kv::QtUiService> ui;
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    ui = std::make_unique<kv::QtUiService>();
    kv::Ui_SetService(ui.get());
  }

  kv::SingleInstance instance;
  if (!instance.Acquire()) {
    Message("Korvant 已经启动，请不要重复运行！");
    kv::Ui_SetService(nullptr);
    kv::GlobalState_ReleaseAll();
    return 0;
  }

  int status = 0;
  {
    std::unique_ptr<kv::MainWindow> made = kv::Program_MakeDesigner();
    kv::MainWindow& window = *made;
    app.Guard(&window.Document());
    if (ui) ui->SetParent(&window);
    kv::FirstPaintReport_Install(window.findChild<QWidget*>(QStringLiteral("主画板组件")), window.Document(),
                                 kv::StartUp_ChooseMode(args) == kv::StartMode::kLabelFile);
    const bool atOnce = kv::Ini_ReadString(kv::Paths_SettingsFile(), "Open", "Start screen", "0") == "1";
    std::unique_ptr<QSplashScreen> splash;
    bool started = true;
    auto start = [&] {
      if (splash) splash->close();
      started = StartDesigner(window, args);
      if (!started) QCoreApplication::exit(kExitNotAvailable);
    };
    if (atOnce) {
      start();
      status = started ? app.exec() : kExitNotAvailable;
    } else {
      // The start screen stands while the designer starts: the main window
      // comes as soon as the screen has painted (or after 200 ms, should it
      // never paint), with nothing else waited for.
      splash = std::make_unique<QSplashScreen>(SplashPicture());
      splash->setObjectName(QStringLiteral("启动画面"));
      bool begun = false;
      auto once = [&] {
        if (begun) return;
        begun = true;
        start();
      };
      OnFirstPaint painted(splash.get(), [&] { QTimer::singleShot(0, &app, once); });
      splash->show();
      QTimer::singleShot(200, &app, once);
      status = app.exec();
    }
    // Shutdown: the window goes (drop target, hooks, page view) with its
    // document, then the language table, then the shared state.
    app.Guard(nullptr);
  }
  kv::Lang_CloseTable();
  kv::Ui_SetService(nullptr);
  kv::GlobalState_ReleaseAll();
  return status;
}
