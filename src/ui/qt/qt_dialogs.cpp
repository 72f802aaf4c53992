// Message boxes and the common dialogs (open, save, font, print, printer setup) of the Qt back end.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>

#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_widgets.h"
#include "platform/os/short_names.h"
#include "util/build_variant.h"

namespace penna::platform::qt {

ModalResult QtBackend::MessageBox(const MessageBoxRequest& request) {
  RestoreCursorNow();
  FocusKeeper keeper;
  QMessageBox box(DialogParent());
  box.setWindowTitle(HasApp() ? ToQString(App().title) : QString());
  box.setText(MessageText(request.text));
  switch (request.kind) {
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
  }
  unsigned buttons = request.buttons ? request.buttons : unsigned(kButtonOk);
  QAbstractButton* yes = (buttons & kButtonYes) ? box.addButton(QMessageBox::Yes) : nullptr;
  QAbstractButton* no = (buttons & kButtonNo) ? box.addButton(QMessageBox::No) : nullptr;
  QAbstractButton* ok = (buttons & kButtonOk) ? box.addButton(QMessageBox::Ok) : nullptr;
  QAbstractButton* cancel = (buttons & kButtonCancel) ? box.addButton(QMessageBox::Cancel) : nullptr;
  QAbstractButton* all = nullptr;
  if (buttons & kButtonAll) {
    all = box.addButton(QMessageBox::YesToAll);
    all->setText(QStringLiteral("&All"));
  }
  QAbstractButton* first = yes ? yes : ok ? ok : no ? no : cancel ? cancel : all;
  box.setDefaultButton(qobject_cast<QPushButton*>(first));
  QAbstractButton* escape = cancel ? cancel : no ? no : ok ? ok : first;
  box.setEscapeButton(escape);
  if (request.placed) box.move(request.left, request.top);  // kept: a moved dialog is not re-centred
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) clicked = escape;
  if (clicked == yes) return ModalResult::Yes;
  if (clicked == no) return ModalResult::No;
  if (clicked == ok) return ModalResult::Ok;
  if (clicked == all) return ModalResult::All;
  return ModalResult::Cancel;
}

bool QtBackend::Execute(CommonDialog& dialog) {
  RestoreCursorNow();
  FocusKeeper keeper;
  switch (dialog.kind()) {
    case DialogKind::Open:
    case DialogKind::Save:
      if (auto* d = dynamic_cast<OpenDialog*>(&dialog)) return ExecuteFileDialog(*d);
      return false;
    case DialogKind::Font:
      if (auto* d = dynamic_cast<FontDialog*>(&dialog)) return ExecuteFontDialog(*d);
      return false;
    case DialogKind::Print:
      if (auto* d = dynamic_cast<PrintDialog*>(&dialog)) return ExecutePrintDialog(*d);
      return false;
    case DialogKind::PrinterSetup:
      return ExecutePrinterSetup(dialog);
  }
  return false;
}

namespace {

// Name filters in Qt's form from the "|"-joined pairs of description and ";"-separated patterns.
QStringList NameFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" means every file, also one whose name has no dot ("Makefile", "README").
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    // The description stays as the program wrote it; the patterns ride along hidden.
    out.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return out;
}

// The file dialog, with the checks that the model's options ask for before it accepts a name.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const OpenDialog& model) : QFileDialog(parent), model_(model) {}

 protected:
  void accept() override {
    if constexpr (kSixteenBit) FindShortName();
    QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      QFileInfo info(files.first());
      if (!info.isDir()) {
        QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
        if (model_.path_must_exist && !QFileInfo(info.absolutePath()).isDir()) {
          Refuse(shown + QStringLiteral("\nThe folder does not exist.\nCheck the name and try again."));
          return;
        }
        if (model_.file_must_exist && !info.exists()) {
          Refuse(shown + QStringLiteral("\nFile not found.\nCheck the file name and try again."));
          return;
        }
        // Read-only as the file system layer sees it: nobody may write, whatever rights we run with.
        const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (model_.no_read_only_return && info.exists() && !(info.permissions() & writable)) {
          Refuse(shown + QStringLiteral("\nThis file is read-only.\nTry again with a different file name."));
          return;
        }
      }
    }
    QFileDialog::accept();
  }

 private:
  void Refuse(const QString& text) { QMessageBox::warning(this, windowTitle(), text); }

  // The 16-bit platform's names are short: one typed or picked from the history in that form
  // is the file it stands for on this file system.
  void FindShortName() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || edit->text().isEmpty()) return;
    const QString typed = QDir::fromNativeSeparators(edit->text());
    const std::string whole =
        FromQString(QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed));
    const std::string found = ShortNameFiles().Find(whole);
    if (found != whole) edit->setText(ToQString(found));
  }

  const OpenDialog& model_;
};

// A Help button for the dialog's context in its button box, when it has one.
void AddHelpButton(QDialogButtonBox* box, int context) {
  if (!box) return;
  box->addButton(QDialogButtonBox::Help);
  QObject::connect(box, &QDialogButtonBox::helpRequested, box, [context] {
    if (HasApp()) App().Guard([context] { App().context().help.Context(context); });
  });
}

// The name field as the model asks: at most so many characters, and a drop-down list of the
// history in place of the plain field. The dialog goes on reading its own field, kept in step.
void SetUpNameField(QFileDialog& dialog, const OpenDialog& model) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit) return;
  const int most = model.max_file_name > 0 ? static_cast<int>(model.max_file_name) : 32767;
  edit->setMaxLength(most);
  if (!model.name_field_lists_history) return;
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  const int at = grid ? grid->indexOf(edit) : -1;
  if (at < 0) return;
  int row, column, rows, columns;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  auto* combo = new QComboBox(&dialog);
  combo->setObjectName(QStringLiteral("fileNameCombo"));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& entry : model.history_list) combo->addItem(ToQString(entry));
  combo->lineEdit()->setMaxLength(most);
  combo->setEditText(edit->text());
  grid->addWidget(combo, row, column, rows, columns);
  edit->hide();
  edit->setFocusProxy(combo);
  if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))) label->setBuddy(combo);
  QObject::connect(combo, &QComboBox::editTextChanged, edit, [edit](const QString& text) {
    if (edit->text() != text) edit->setText(text);
  });
  QObject::connect(edit, &QLineEdit::textChanged, combo, [combo](const QString& text) {
    if (combo->currentText() != text) combo->setEditText(text);
  });
}

// The detail view's columns as wide as what they hold: size, type and date take their content's
// width, the name the rest of a dialog wide enough for all four.
void WidenColumns(QFileDialog& dialog) {
  dialog.setViewMode(QFileDialog::Detail);
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  const int wide = tree->fontMetrics().averageCharWidth() * 120;
  if (dialog.width() < wide) dialog.resize(wide, std::max(dialog.height(), wide * 11 / 20));
}

}  // namespace

bool QtBackend::ExecuteFileDialog(OpenDialog& model) {
  const bool save = model.kind() == DialogKind::Save;
  FileDialog dialog(DialogParent(), model);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && model.overwrite_prompt));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(model.file_must_exist && !save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setWindowTitle(!model.title.empty() ? ToQString(model.title)
                                             : save ? QStringLiteral("Save As") : QStringLiteral("Open"));
  const QStringList filters = NameFilters(model.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (model.filter_index >= 1 && model.filter_index <= filters.size())
      dialog.selectNameFilter(filters[model.filter_index - 1]);
  }
  if (!model.initial_dir.empty()) dialog.setDirectory(ToQString(model.initial_dir));
  if (!model.file_name.empty()) dialog.selectFile(ToQString(model.file_name));
  // The history's folders go to the dialog's own history list.
  QStringList history;
  for (const std::string& entry : model.history_list) {
    QString folder = QFileInfo(ToQString(entry)).absolutePath();
    if (!history.contains(folder)) history.append(folder);
  }
  if (!history.isEmpty()) dialog.setHistory(history);
  SetUpNameField(dialog, model);
  WidenColumns(dialog);

  QCheckBox* read_only = nullptr;
  if (model.show_read_only) {
    read_only = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
    read_only->setObjectName(QStringLiteral("readOnlyBox"));
    read_only->setChecked(model.read_only);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(read_only, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (model.show_help)
    AddHelpButton(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")), model.help_context);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  // The program's own form of a name ("/" between parts on every system).
  model.file_name = FromQString(files.first());
  if (!filters.isEmpty()) {
    // Qt names the chosen filter as shown, which without its hidden patterns is the description.
    const QString chosen = dialog.selectedNameFilter();
    const QStringList parts = ToQString(model.filter).split(QLatin1Char('|'));
    for (int i = 0; i < filters.size(); ++i) {
      if (chosen == filters[i] || chosen == parts[2 * i].trimmed()) {
        model.filter_index = i + 1;
        break;
      }
    }
  }
  if (read_only) model.read_only = read_only->isChecked();
  return true;
}

bool QtBackend::ExecuteFontDialog(FontDialog& model) {
  QFontDialog dialog(DialogParent());
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  // The chooser lists real faces: show the stand-in, and keep the program's name while the user keeps that face.
  QFont shown = ToQFontPoints(model.font);
  const QString stand_in = StandInFamily(shown.family());
  shown.setFamily(stand_in);
  dialog.setCurrentFont(shown);
  const std::string named = model.font.name;
  auto chosen = [&named, &stand_in](const QFont& qfont, Color color) {
    Font font = FromQFont(qfont, color);
    if (qfont.family().compare(stand_in, Qt::CaseInsensitive) == 0) font.name = named;
    return font;
  };
  // The model goes back to the font applied last when the dialog is cancelled.
  auto* box = dialog.findChild<QDialogButtonBox*>();
  if (box && model.show_apply) {
    QPushButton* apply = box->addButton(QDialogButtonBox::Apply);
    apply->setText(QStringLiteral("&Apply"));  // reachable from the keyboard too
    QObject::connect(apply, &QPushButton::clicked, &dialog, [this, &model, &dialog, &chosen] {
      Call([&] { model.Apply(chosen(dialog.currentFont(), model.font.color)); });
    });
  }
  if (model.show_help) AddHelpButton(box, model.help_context);
  if (dialog.exec() != QDialog::Accepted) return false;
  model.font = chosen(dialog.selectedFont(), model.font.color);
  return true;
}

bool QtBackend::ExecutePrintDialog(PrintDialog& model) {
  QPrinter& printer = Printer();
  printer.setCopyCount(model.copies > 0 ? model.copies : 1);
  QPrintDialog dialog(&printer, DialogParent());
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
  if (model.allow_selection) options |= QAbstractPrintDialog::PrintSelection;
  if (model.max_page > 0) options |= QAbstractPrintDialog::PrintPageRange;
  dialog.setOptions(options);
  if (model.max_page > 0) {
    dialog.setMinMax(model.min_page, model.max_page);
    dialog.setFromTo(model.from_page, model.to_page);
  }
  switch (model.print_range) {
    case PrintRange::All: dialog.setPrintRange(QAbstractPrintDialog::AllPages); break;
    case PrintRange::Selection: dialog.setPrintRange(QAbstractPrintDialog::Selection); break;
    case PrintRange::Pages: dialog.setPrintRange(QAbstractPrintDialog::PageRange); break;
  }
  if (model.show_help) AddHelpButton(dialog.findChild<QDialogButtonBox*>(), model.help_context);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The program prints each copy itself, so the printer is left at one.
  model.copies = printer.copyCount();
  printer.setCopyCount(1);
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: model.print_range = PrintRange::Selection; break;
    case QAbstractPrintDialog::PageRange:
      model.print_range = PrintRange::Pages;
      model.from_page = dialog.fromPage();
      model.to_page = dialog.toPage();
      break;
    default: model.print_range = PrintRange::All; break;
  }
  return true;
}

bool QtBackend::ExecutePrinterSetup(CommonDialog& model) {
  // The printer and its paper are chosen here and kept for the jobs that follow; nothing is printed.
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, DialogParent());
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile);
  auto* box = dialog.findChild<QDialogButtonBox*>();
  if (box && box->button(QDialogButtonBox::Ok)) box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  if (model.help_context) AddHelpButton(box, model.help_context);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  printer.setCopyCount(1);
  return confirmed;
}

}  // namespace penna::platform::qt
