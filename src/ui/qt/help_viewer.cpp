// The help viewer window: pages rendered from Markdown by QTextBrowser, with contents, index, search and history.
#include "ui/qt/help_viewer.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <utility>

namespace penna::platform::qt {

namespace {

// Each list item carries its topic's id under this role, so two entries with the same label can
// still lead to different topics.
constexpr int kTopicRole = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QListWidgetItem* AddItem(QListWidget* list, const QString& label, const std::string& topic) {
  // Constructing the item with the list appends it and makes the list its owner; clearing the list
  // deletes it.
  auto* item = new QListWidgetItem(label, list);
  item->setData(kTopicRole, Q(topic));
  return item;
}

std::string TopicOf(const QListWidgetItem* item) {
  return item ? item->data(kTopicRole).toString().toStdString() : std::string();
}

// The folder a help file lies in, its links resolved; empty when there is none.
QString HelpFolder(const QString& help_path) {
  if (help_path.isEmpty()) return {};
  // Empty when the file does not exist; the folder part of the path is then resolved instead. For
  // a link to a file, the folder is that of the file it points to, so a page's images are looked
  // for there.
  const QString real = QFileInfo(help_path).canonicalFilePath();
  return real.isEmpty() ? QFileInfo(help_path).absoluteDir().canonicalPath() : QFileInfo(real).absolutePath();
}

// A page's document: what a page names (images, style sheets) comes only through ReadHelpResource,
// never through Qt's own loading, which reads any local file whole.
class HelpDocument : public QTextDocument {
 public:
  HelpDocument(QString folder, QObject* parent) : QTextDocument(parent), folder_(std::move(folder)) {}

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    QByteArray bytes = ReadHelpResource(folder_, name);
    // A null array means refused or unreadable, while an empty file comes back empty but not null
    // and is kept like any other.
    if (bytes.isNull()) return {};
    // Kept with the page, so that painting it again does not read the file again.
    addResource(type, name, bytes);
    return bytes;
  }

 private:
  QString folder_;
};

}  // namespace

// Returns the bytes of a file inside folder, or a null array when it refuses. The folder has to be
// a resolved path, as HelpFolder gives it, because the resolved file name is compared with it as
// text.
QByteArray ReadHelpResource(const QString& folder, const QUrl& url) {
  if (folder.isEmpty()) return {};
  QString named;
  // Only a local file URL or one without a scheme yields a name. Any other, such as an http one,
  // leaves it empty and is refused below.
  if (url.isLocalFile()) named = url.toLocalFile();
  else if (url.scheme().isEmpty()) named = url.path(QUrl::FullyDecoded);
  if (named.isEmpty()) return {};
  // Resolving comes before the folder test, so that ".." steps and links are judged by where they
  // end. An absolute name passes through absoluteFilePath unchanged and has to meet the same test.
  const QString real = QFileInfo(QDir(folder).absoluteFilePath(named)).canonicalFilePath();
  // The closing slash makes the test stop at a whole folder name: without it "/docs/help" would
  // also let in "/docs/help2/a.png". A root folder already ends in one.
  const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
  if (real.isEmpty() || !real.startsWith(inside)) return {};
  const QFileInfo info(real);
  if (!info.isFile() || info.size() > kMaxHelpResourceBytes) return {};
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The file may have grown since it was measured: the read stays bounded all the same.
  QByteArray bytes = file.read(kMaxHelpResourceBytes + 1);
  // One byte beyond the limit was asked for, so a file of exactly the limit passes and a longer
  // one shows itself here.
  if (bytes.size() > kMaxHelpResourceBytes) return {};
  // Reading an empty file may give a null array, which callers take for a refusal.
  if (bytes.isNull()) bytes = QByteArray("");
  return bytes;
}

// Builds the window and its connections but shows no topic; the page stays blank until
// ShowContents, ShowContext, ShowTopic or Search is called.
HelpViewer::HelpViewer(HelpFile file, QString path, const QString& title)
    : QWidget(nullptr, Qt::Window), file_(std::move(file)), path_(std::move(path)), title_(title) {
  setObjectName(QStringLiteral("helpViewer"));
  setWindowTitle(title);
  resize(880, 600);

  contents_button_ = new QPushButton(QStringLiteral("&Contents"), this);
  back_button_ = new QPushButton(QStringLiteral("&Back"), this);
  forward_button_ = new QPushButton(QStringLiteral("&Forward"), this);
  for (QPushButton* b : {contents_button_, back_button_, forward_button_}) b->setAutoDefault(false);
  contents_button_->setObjectName(QStringLiteral("helpContents"));
  back_button_->setObjectName(QStringLiteral("helpBack"));
  forward_button_->setObjectName(QStringLiteral("helpForward"));
  connect(contents_button_, &QPushButton::clicked, this, [this] { ShowContents(); });
  connect(back_button_, &QPushButton::clicked, this, [this] { Back(); });
  connect(forward_button_, &QPushButton::clicked, this, [this] { Forward(); });

  tabs_ = new QTabWidget(this);
  topic_list_ = new QListWidget(tabs_);
  topic_list_->setObjectName(QStringLiteral("helpTopicList"));
  for (const HelpTopic& topic : file_.topics()) AddItem(topic_list_, Q(topic.title), topic.id);
  // Activation covers the keyboard and itemClicked the single click. One click may raise both on
  // some platforms, so ShowTopic can run twice for the same topic.
  connect(topic_list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowTopic(TopicOf(item)); });
  connect(topic_list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowTopic(TopicOf(item)); });
  tabs_->addTab(topic_list_, QStringLiteral("Topics"));

  auto* index_page = new QWidget(tabs_);
  auto* index_layout = new QVBoxLayout(index_page);
  index_text_ = new QLineEdit(index_page);
  index_text_->setObjectName(QStringLiteral("helpIndexText"));
  index_text_->setPlaceholderText(QStringLiteral("Type a word to look for"));
  index_list_ = new QListWidget(index_page);
  index_list_->setObjectName(QStringLiteral("helpIndexList"));
  index_layout->addWidget(index_text_);
  index_layout->addWidget(index_list_);
  connect(index_text_, &QLineEdit::textChanged, this, [this](const QString& text) { FillIndex(text); });
  connect(index_text_, &QLineEdit::returnPressed, this, [this] { OpenIndexEntry(); });
  connect(index_list_, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { OpenIndexEntry(); });
  connect(index_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { OpenIndexEntry(); });
  tabs_->addTab(index_page, QStringLiteral("&Index"));
  // An empty filter lists every index entry.
  FillIndex({});

  auto* search_page = new QWidget(tabs_);
  auto* search_layout = new QVBoxLayout(search_page);
  auto* search_row = new QHBoxLayout;
  search_text_ = new QLineEdit(search_page);
  search_text_->setObjectName(QStringLiteral("helpSearchText"));
  search_text_->setPlaceholderText(QStringLiteral("Words to find in every topic"));
  auto* search_button = new QPushButton(QStringLiteral("&Find"), search_page);
  search_button->setAutoDefault(false);
  search_row->addWidget(search_text_);
  search_row->addWidget(search_button);
  search_list_ = new QListWidget(search_page);
  search_list_->setObjectName(QStringLiteral("helpSearchList"));
  search_layout->addLayout(search_row);
  search_layout->addWidget(search_list_);
  connect(search_text_, &QLineEdit::returnPressed, this, [this] { Search(search_text_->text()); });
  connect(search_button, &QPushButton::clicked, this, [this] { Search(search_text_->text()); });
  // The words are read from the box as it stands when the hit is opened. They are put into marked_
  // only after ShowTopic, which empties it, and so the page needs a second Highlight.
  auto open_hit = [this](QListWidgetItem* item) {
    const std::vector<std::string> terms = SearchTerms(search_text_->text().toStdString());
    if (ShowTopic(TopicOf(item))) {
      marked_ = terms;
      Highlight();
    }
  };
  connect(search_list_, &QListWidget::itemActivated, this, open_hit);
  connect(search_list_, &QListWidget::itemClicked, this, open_hit);
  tabs_->addTab(search_page, QStringLiteral("&Search"));
  // The word to look for is typed at once when its tab is chosen.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // These numbers follow the order of the addTab calls above: 0 topics, 1 index, 2 search.
    // Search also selects its tab by number, so a new or moved tab means changing both places.
    if (index == 1) index_text_->setFocus();
    if (index == 2) search_text_->setFocus();
  });

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  // The browser is the document's parent and deletes it. The folder is worked out once, here, and
  // serves every page shown later.
  browser_->setDocument(new HelpDocument(HelpFolder(path_), browser_));
  // Links are followed here, inside the file; nothing is handed to another program.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  // Extra width goes to the page; the lists on the left keep theirs.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({270, 610});

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("helpNote"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_button_);
  buttons->addWidget(back_button_);
  buttons->addWidget(forward_button_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  layout->addWidget(note_);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  auto* back = new QShortcut(QKeySequence::Back, this);
  connect(back, &QShortcut::activated, this, [this] { Back(); });
  auto* forward = new QShortcut(QKeySequence::Forward, this);
  connect(forward, &QShortcut::activated, this, [this] { Forward(); });

  UpdateButtons();
}

void HelpViewer::ShowContents() {
  note_->clear();
  ShowTopic(file_.Contents().id);
}

bool HelpViewer::ShowContext(int context) {
  // False tells the caller that the context number is unknown, even though the contents page is
  // then shown in its place.
  if (const HelpTopic* topic = file_.ForContext(context)) {
    note_->clear();
    return ShowTopic(topic->id);
  }
  ShowTopic(file_.Contents().id);
  note_->setText(QStringLiteral("The help file has no topic for help context %1.").arg(context));
  return false;
}

bool HelpViewer::ShowTopic(const std::string& id) {
  // An unknown id changes nothing: the page, the marks and the history stay as they are.
  if (!file_.Find(id)) return false;
  // Has to come before Display, which highlights whatever marked_ still holds.
  marked_.clear();
  history_.Visit(id);
  Display(id);
  return true;
}

void HelpViewer::Back() {
  if (!history_.CanBack()) return;
  marked_.clear();
  // Goes to Display rather than ShowTopic, so that stepping through the history does not count as
  // a new visit.
  Display(history_.Back());
}

void HelpViewer::Forward() {
  if (!history_.CanForward()) return;
  marked_.clear();
  Display(history_.Forward());
}

// Fills the hit list, opens the first hit with the words marked and returns the number of hits.
// Without a hit the page shown before stays.
int HelpViewer::Search(const QString& query) {
  search_list_->clear();
  const std::vector<HelpSearchHit> hits = file_.Search(query.toStdString());
  for (const HelpSearchHit& hit : hits) {
    // The result is used unchecked, which relies on every hit naming a topic that Find knows.
    const HelpTopic* topic = file_.Find(hit.topic);
    AddItem(search_list_, Q(topic->title), hit.topic);
  }
  // A query passed in by a caller is put in the box, because opening a hit later takes its words
  // from there.
  if (search_text_->text() != query) search_text_->setText(query);
  tabs_->setCurrentIndex(2);
  if (hits.empty()) {
    // A query that holds no search terms clears the note instead of reporting that nothing was
    // found.
    note_->setText(SearchTerms(query.toStdString()).empty() ? QString()
                                                            : QStringLiteral("No topic holds \"%1\".").arg(query));
    return 0;
  }
  note_->setText(hits.size() == 1 ? QStringLiteral("1 topic found.")
                                  : QStringLiteral("%1 topics found.").arg(hits.size()));
  // Selecting a row raises neither the click nor the activation signal, so the first hit is opened
  // explicitly below.
  search_list_->setCurrentRow(0);
  const std::vector<std::string> terms = SearchTerms(query.toStdString());
  ShowTopic(hits.front().topic);
  marked_ = terms;
  Highlight();
  return static_cast<int>(hits.size());
}

void HelpViewer::FollowLink(const QUrl& url) {
  const std::string target = url.toString().toStdString();
  const std::string topic = LinkTopic(target);
  // A link that yields no topic and one that names an unknown topic end the same way: the page
  // stays and the note shows the target.
  if (!topic.empty() && ShowTopic(topic)) {
    note_->clear();
    return;
  }
  note_->setText(QStringLiteral("This link leads nowhere in the help file: %1").arg(url.toString()));
}

QString HelpViewer::note() const { return note_->text(); }

// Puts a topic on screen without touching the history; ShowTopic, Back and Forward settle that,
// and marked_, beforehand.
void HelpViewer::Display(const std::string& id) {
  const HelpTopic* topic = file_.Find(id);
  if (!topic) return;
  browser_->document()->setMarkdown(Q(topic->body), QTextDocument::MarkdownDialectGitHub);
  browser_->document()->setDocumentMargin(12);
  // The page opens at its top; Highlight runs later and may move on to the first mark.
  browser_->moveCursor(QTextCursor::Start);
  // The contents page has the bare title; with the title "Help", a topic "Printing" gives "Help -
  // Printing".
  setWindowTitle(id == file_.Contents().id ? title_ : title_ + QStringLiteral(" - ") + Q(topic->title));
  // Keeps the topic list in step however the page was reached. Setting the row does not raise the
  // signals that call ShowTopic, so this does not loop back.
  for (int row = 0; row < topic_list_->count(); ++row)
    if (TopicOf(topic_list_->item(row)) == id) topic_list_->setCurrentRow(row);
  Highlight();
  UpdateButtons();
}

void HelpViewer::Highlight() {
  QList<QTextEdit::ExtraSelection> marks;
  QTextCursor first;
  for (const std::string& term : marked_) {
    QTextCursor at(browser_->document());
    while (true) {
      // Each search goes on behind the match before it until a null cursor ends the loop. Case is
      // ignored and parts of words count, so "print" is also marked in "Printer".
      at = browser_->document()->find(Q(term), at);
      if (at.isNull()) break;
      QTextEdit::ExtraSelection mark;
      mark.cursor = at;
      mark.format.setBackground(QColor(255, 230, 80));
      marks.append(mark);
      // The terms are searched one after another, so the topmost match may belong to a later one:
      // if the first term's match ends at 204 and the second's at 94, the view goes to the second.
      if (first.isNull() || at.position() < first.position()) first = at;
    }
  }
  // Set even when the list is empty, since that is what removes the marks of the page before.
  browser_->setExtraSelections(marks);
  if (!first.isNull()) {
    QTextCursor caret(first);
    // Only the caret goes to the match; a selection there would be painted over its highlight.
    caret.clearSelection();
    browser_->setTextCursor(caret);
    browser_->ensureCursorVisible();
  }
}

void HelpViewer::FillIndex(const QString& filter) {
  index_list_->clear();
  for (const HelpIndexEntry& entry : file_.Index()) {
    const QString label = Q(entry.label);
    if (filter.isEmpty() || label.contains(filter, Qt::CaseInsensitive)) AddItem(index_list_, label, entry.topic);
  }
  // With the first match current, Enter in the text box opens it at once.
  if (index_list_->count() > 0) index_list_->setCurrentRow(0);
}

void HelpViewer::OpenIndexEntry() {
  // When the filter leaves no entry there is no current item, and nothing happens.
  if (QListWidgetItem* item = index_list_->currentItem()) ShowTopic(TopicOf(item));
}

// Has to run after each move in the history; Display does so as its last step.
void HelpViewer::UpdateButtons() {
  back_button_->setEnabled(history_.CanBack());
  forward_button_->setEnabled(history_.CanForward());
}

}  // namespace penna::platform::qt
