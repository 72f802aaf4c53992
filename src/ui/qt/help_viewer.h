// The help viewer: a window of the program's own that shows the help file's pages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <string>

#include "ui/help_file.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace penna::platform::qt {

// Pages may show only files inside the help file's own folder, each at most this large.
inline constexpr qint64 kMaxHelpResourceBytes = 4 * 1024 * 1024;

// The bytes of the file a page names (relative to folder, or an absolute path or file URL) when,
// with its links resolved, it is a regular file inside folder (a canonical path) of at most
// kMaxHelpResourceBytes; a null array for anything else.
QByteArray ReadHelpResource(const QString& folder, const QUrl& url);

// Contents, index and search beside the page shown, with links, Back, Forward and Contents; Escape closes it.
class HelpViewer : public QWidget {
 public:
  HelpViewer(HelpFile file, QString path, const QString& title);

  void ShowContents();
  // The page of a numbered context; false (and the contents, with a note) when the file has none.
  bool ShowContext(int context);
  // Shows a page and remembers it for Back; false when the file has no such page.
  bool ShowTopic(const std::string& id);
  void Back();
  void Forward();
  // Runs a search over all pages and lists the pages found; opens the first one.
  int Search(const QString& query);
  // Opens what a link of the page shown points at.
  void FollowLink(const QUrl& url);

  const HelpFile& file() const { return file_; }
  const QString& path() const { return path_; }
  std::string current_topic() const { return history_.current(); }
  QTextBrowser* browser() const { return browser_; }
  QString note() const;

 private:
  void Display(const std::string& id);
  void Highlight();
  void FillIndex(const QString& filter);
  void OpenIndexEntry();
  void UpdateButtons();

  HelpFile file_;
  QString path_;
  QString title_;
  HelpHistory history_;
  // The search terms marked in the page, until another page is opened by other means.
  std::vector<std::string> marked_;
  QPushButton* contents_button_ = nullptr;
  QPushButton* back_button_ = nullptr;
  QPushButton* forward_button_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QListWidget* topic_list_ = nullptr;
  QLineEdit* index_text_ = nullptr;
  QListWidget* index_list_ = nullptr;
  QLineEdit* search_text_ = nullptr;
  QListWidget* search_list_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace penna::platform::qt
