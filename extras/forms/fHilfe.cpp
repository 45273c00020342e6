/*
 * Shows the help pages from a ZIP archive in a window with contents tree, search, history and
 * online links, and finds the right page for F1 or a help button. btnHelpClick() derives a context
 * number from the focused widget, LaunchCHMHelp() creates or reuses the window, and SetContextID()
 * turns the number into an entry of pages_. Tree, search hits, links and history lead on to
 * LoadSide(), which reads and shows the page. zipDir_, the folder of the current page, is shared
 * state: LoadSide() sets it, and links, images and style sheets are resolved against it.
 */
#include "extras/forms/fHilfe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>

#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/textencoding.h"
#include "foundation/uErrMessages.h"
#include "resources/resources.h"
#include "resources/zipreader.h"
#include "ui/components.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

// Set by the window's constructor and null again once the window is deleted, so the entry points
// test it and make a new window when needed.
QPointer<TfrmHilfe> frmHilfe;
QString OnlineHelpLink;

namespace {

// Null until WireHelp() has run and again after the main window is gone; F1 and the links to
// program actions then do nothing.
QPointer<QWidget> g_main;

// Held inside a function so that it is constructed at the first use, whatever the order of static
// initialization.
std::function<std::optional<QByteArray>()>& archiveSource() {
    static std::function<std::optional<QByteArray>()> source;
    return source;
}

std::optional<QByteArray> helpArchive() {
    // A source that is set replaces the built-in resource completely: if it returns nothing, there
    // is no archive.
    if (archiveSource()) return archiveSource()();
    return FindResource(QStringLiteral("Hilfe"), QStringLiteral("ZIP"));
}

constexpr TColor kHelpErrorColor = 0xC0C0FF;

// Splits on LF after turning CR LF into LF. Empty input gives one empty line, not an empty list.
QStringList lines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(u'\n');
}

// An unset property reads as 0, the value that btnHelpClick() treats as "no context".
int contextOf(const QWidget* w) { return w ? w->property("HelpContext").toInt() : 0; }

// The chain from w up to its window for the context searches.
std::vector<THelpControl> chainFrom(QWidget* w) {
    std::vector<THelpControl> chain;
    // The innermost widget comes first. parentWidget() also leads from a dialog to its owner, so
    // the owner's widgets follow in the chain; a null w gives an empty one.
    for (; w; w = w->parentWidget()) {
        THelpControl c{w->objectName(), contextOf(w), false, 0};
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            c.pageControl = true;
            // A tab widget also offers the context of its visible page, which is 0 when it has no
            // page.
            c.activePageContext = contextOf(tabs->currentWidget());
        }
        chain.push_back(c);
    }
    return chain;
}

// A main-window action by name: a button or a menu item, only while it (and its menu) is enabled.
void runMainAction(const QString& name) {
    if (!g_main) return;
    QObject* o = FindComponent(g_main, name);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        if (b->isEnabled()) b->click();
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (!a->isEnabled()) return;
        // An action can sit in several menus; one disabled menu among them is enough to refuse it,
        // since trigger() itself looks only at the action.
        for (QObject* holder : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(holder))
                if (!m->isEnabled() || (m->menuAction() && !m->menuAction()->isEnabled())) return;
        a->trigger();
    }
}

// F1 anywhere in the program, modal dialogs included.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // F1 with Shift, Ctrl or Alt is left to the program.
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
        if (!g_main) return false;
        // a window with a help of its own for F1 keeps the key
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window()->property("HandlesF1").toBool()) return false;
        btnHelpClick();
        // Returning true ends the event here, so the focused widget does not act on F1 as well.
        return true;
    }
};

}  // namespace

THelpBrowser::THelpBrowser(TfrmHilfe* owner, QWidget* parent) : QTextBrowser(parent), owner_(owner) {
    // With both settings off QTextBrowser does not navigate by itself: clicks arrive as
    // anchorClicked and go to htmlHotSpotClick(), which looks in the archive.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        RunReported(this, [this, url] { owner_->htmlHotSpotClick(url.toString(QUrl::FullyDecoded)); });
    });
}

// Called by Qt while a page is being laid out. Search pages get style sheets only, which spares
// reading images nobody sees; an empty QVariant means that the resource is not loaded.
QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    const bool sheet = type == QTextDocument::StyleSheetResource;
    if (owner_->isSearchViewer(this) && !sheet) return {};
    const QByteArray bytes = owner_->htmlRequest(name.toString(QUrl::FullyDecoded));
    if (bytes.isEmpty()) return {};
    // A style sheet is returned as text, other data as raw bytes, which Qt decodes as an image.
    if (sheet) return QString::fromUtf8(bytes);
    return bytes;
}

TfrmHilfe::TfrmHilfe() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmHilfe"));
    setWindowTitle(QStringLiteral("Vorak - Hilfe"));
    frmHilfe = this;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);
    auto* spHilfe = new QSplitter(Qt::Horizontal, this);
    spHilfe->setObjectName(QStringLiteral("spHilfe"));
    Panel3 = new QWidget(spHilfe);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* left = new QVBoxLayout(Panel3);
    left->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(Panel3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(0, 0, 0, 0);
    auto tool = [&](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        tools->addWidget(b);
        return b;
    };
    spBack = tool("spBack", "◀", "Zurück");
    spFwd = tool("spFwd", "▶", "Vor");
    spOnlineHelp = tool("spOnlineHelp", "WWW", "");
    spOnlineHelpT = tool("spOnlineHelpT", "WWW T", "Online Hilfe mit Übersetzung");
    tools->addStretch(1);
    spBack->setEnabled(false);
    spFwd->setEnabled(false);
    left->addWidget(Panel1);
    pgMain = new QTabWidget(Panel3);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    tabIndex = new QWidget;
    tabIndex->setObjectName(QStringLiteral("tabIndex"));
    auto* il = new QVBoxLayout(tabIndex);
    tvHilfe = new QTreeWidget(tabIndex);
    tvHilfe->setObjectName(QStringLiteral("tvHilfe"));
    tvHilfe->setHeaderHidden(true);
    tvHilfe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    il->addWidget(tvHilfe);
    tabSuche = new QWidget;
    tabSuche->setObjectName(QStringLiteral("tabSuche"));
    auto* sl = new QVBoxLayout(tabSuche);
    auto* searchRow = new QHBoxLayout;
    edSuche = new QLineEdit(tabSuche);
    edSuche->setObjectName(QStringLiteral("edSuche"));
    spSuche = new QToolButton(tabSuche);
    spSuche->setObjectName(QStringLiteral("spSuche"));
    spSuche->setText(QStringLiteral("Suche"));
    spSuche->setEnabled(false);
    searchRow->addWidget(edSuche, 1);
    searchRow->addWidget(spSuche);
    sl->addLayout(searchRow);
    lstSuche = new QListWidget(tabSuche);
    lstSuche->setObjectName(QStringLiteral("lstSuche"));
    sl->addWidget(lstSuche, 1);
    pgMain->addTab(tabIndex, QStringLiteral("Index"));
    pgMain->addTab(tabSuche, QStringLiteral("Suche"));
    // The index tab stays hidden until BuildTree() finds a contents file in the archive.
    pgMain->setTabVisible(0, false);
    left->addWidget(pgMain, 1);
    html = new THelpBrowser(this, spHilfe);
    html->setObjectName(QStringLiteral("html"));
    // This second browser is never shown: the search loads the pages into it, so the page the user
    // is reading stays in place.
    htmlSuche = new THelpBrowser(this, this);
    htmlSuche->setObjectName(QStringLiteral("htmlSuche"));
    htmlSuche->hide();
    spHilfe->setStretchFactor(1, 1);
    col->addWidget(spHilfe, 1);
    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    stBar->setSizeGripEnabled(false);
    col->addWidget(stBar);
    resize(980, 640);

    auto run = [this](std::function<void()> fn) { return [this, fn] { RunReported(this, fn); }; };
    connect(spBack, &QToolButton::clicked, this, run([this] { spBackClick(); }));
    connect(spFwd, &QToolButton::clicked, this, run([this] { spFwdClick(); }));
    connect(spOnlineHelp, &QToolButton::clicked, this, run([this] { spOnlineHelpClick(); }));
    connect(spOnlineHelpT, &QToolButton::clicked, this, run([this] { spOnlineHelpTClick(); }));
    connect(spSuche, &QToolButton::clicked, this, run([this] { spSucheClick(); }));
    connect(edSuche, &QLineEdit::textChanged, this, [this](const QString& t) { spSuche->setEnabled(!t.isEmpty()); });
    connect(edSuche, &QLineEdit::returnPressed, this, run([this] {
                if (spSuche->isEnabled()) spSucheClick();
            }));
    connect(lstSuche, &QListWidget::itemClicked, this, run([this] { lstSucheClick(); }));
    connect(tvHilfe, &QTreeWidget::itemClicked, this, run([this] { tvHilfeClick(); }));
    // eventFilter() has to see keys before these four widgets use them.
    for (QWidget* w : std::initializer_list<QWidget*>{tvHilfe, html, edSuche, lstSuche}) w->installEventFilter(this);

    ScaleForm(this, ScaleFormular());
    zip_ = std::make_unique<TZipReader>();
    // Without an archive the window still opens; ArchiveOpen() stays false and pages are reported
    // as not found.
    if (std::optional<QByteArray> archive = helpArchive()) zip_->Open(*archive);
    CreateContextList();
}

TfrmHilfe::~TfrmHilfe() = default;

bool TfrmHilfe::ArchiveOpen() const { return zip_ && zip_->IsOpen(); }

// While a search runs, the visible browser counts as a search viewer as well.
bool TfrmHilfe::isSearchViewer(const THelpBrowser* b) const { return b == htmlSuche || searching_; }

void TfrmHilfe::CreateContextList() {
    // Filled once. The tree and the search list store positions in pages_, so its order must not
    // change afterwards.
    if (!pages_.empty() || !ArchiveOpen()) return;
    QByteArray alias, index;
    zip_->Read(QStringLiteral("Index.h"), index);
    zip_->Read(QStringLiteral("Alias.h"), alias);
    // The qualified name is needed because the method of the same name hides the free function.
    pages_ = vorak::CreateContextList(lines(alias), lines(index));
}

void TfrmHilfe::BuildTree() {
    // Runs with each SetContextID() call but does nothing once the tree has entries.
    if (tvHilfe->topLevelItemCount() > 0 || !ArchiveOpen()) return;
    for (const QString& name : zip_->Names()) {
        if (!name.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) continue;
        pgMain->setTabVisible(0, true);
        tabIndexShown_ = true;
        QByteArray bytes;
        zip_->Read(name, bytes);
        const std::vector<THelpNode> nodes = ParseHelpContents(lines(bytes), pages_);
        // The lambda calls itself for the children, so it needs a named std::function captured by
        // reference. The data stored with an item is compared with positions in pages_ later on.
        std::function<void(const std::vector<THelpNode>&, QTreeWidgetItem*)> add =
            [&](const std::vector<THelpNode>& level, QTreeWidgetItem* parent) {
                for (const THelpNode& n : level) {
                    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvHilfe);
                    item->setText(0, n.text);
                    item->setData(0, Qt::UserRole, n.data);
                    add(n.children, item);
                }
            };
        add(nodes, nullptr);
        // Only the first contents file is used.
        break;
    }
}

void TfrmHilfe::SetContextID(int context) {
    BuildTree();
    const int page = HelpPageForContext(pages_, context);
    // An unknown context leaves the present page in place; the caller still shows the window.
    if (page < 0) return;
    // Paths in pages_ start at the archive's root. Without clearing, the path would be resolved
    // against the folder of the page shown before.
    zipDir_.clear();
    LoadSide(pages_[std::size_t(page)].path, true);
}

// A byte order mark decides first, and its three bytes are cut off. Then a UTF-8 charset named in
// the first 1024 bytes counts, and only without one is the encoding guessed.
QString TfrmHilfe::Decode(const QByteArray& bytes) const {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    const QByteArray head = bytes.left(1024).toLower();
    if (head.contains("charset=utf-8") || head.contains("charset=\"utf-8\"")) return QString::fromUtf8(bytes);
    return DecodeText(bytes, GuessTextEncoding(bytes));
}

void TfrmHilfe::Status(const QString& text) { stBar->showMessage(text); }

void TfrmHilfe::SetButtons() {
    spBack->setEnabled(history_.CanBack());
    spFwd->setEnabled(history_.CanForward());
}

// Loads a page, starts the browser for a web address or saves a download. pageIn may carry an
// anchor: "a/b.htm#c" is read as page "a/b.htm" and then scrolled to "c". addHistory is false when
// the history itself asks for the page.
void TfrmHilfe::LoadSide(const QString& pageIn, bool addHistory) {
    if (pageIn.isEmpty()) return;
    // A file in the archive may also start with "http", so the full address test decides.
    if (pageIn.startsWith(QLatin1String("http"), Qt::CaseInsensitive) && IsWebAddress(pageIn)) {
        StartBrowser(pageIn);
        return;
    }
    QString page = pageIn, anchor;
    const int hash = int(page.indexOf(u'#'));
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
    page = ResolveHelpPath(zipDir_, page);
    // Has to follow the resolving, which needs the old folder, and come before setHtml(), which
    // requests images and style sheets relative to the new page.
    zipDir_ = HelpDirOf(page);
    if (tabIndexShown_) {
        const int index = HelpPageIndex(pages_, page, false);
        QTreeWidgetItemIterator it(tvHilfe);
        for (; *it; ++it)
            if (index >= 0 && (*it)->data(0, Qt::UserRole).toInt() == index) {
                // setCurrentItem() does not emit itemClicked, so marking the page in the tree does
                // not load it again.
                tvHilfe->setCurrentItem(*it);
                tvHilfe->scrollToItem(*it);
                break;
            }
    }
    const bool download = IsHelpDownload(page);
    if (addHistory && !download) {
        // The entry has no anchor, so Back returns to the top of a page. It is added before the
        // page is read.
        history_.Add(page);
        SetButtons();
    }
    // The tool tip also serves as storage: both online buttons take the current page from it.
    spOnlineHelp->setToolTip(page);
    Status(page);
    QByteArray bytes;
    if (ArchiveOpen()) zip_->Read(page, bytes);
    // An empty entry counts as missing too. The browser keeps its old content then, while the
    // status bar and the tool tip already name the new page.
    if (bytes.isEmpty()) {
        Status(QStringLiteral("Side not found: ") + page);
        WriteLog(QStringLiteral("E: Helpside not found: ") + page, 0, clLogError);
        return;
    }
    if (download) {
        SaveDownload(page, bytes);
        return;
    }
    html->setHtml(Decode(bytes));
    // The anchor exists only after setHtml() has built the document.
    if (!anchor.isEmpty()) html->scrollToAnchor(anchor);
}

void TfrmHilfe::SaveDownload(const QString& page, const QByteArray& bytes) {
    // only the entry's own file name is offered: an entry's path cannot choose the target
    const std::optional<QString> target =
        Dialogs::instance().chooseSaveFile(windowTitle(), QFileInfo(page).fileName(), QString(), QString());
    if (!target) return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing file as it was.
    QSaveFile file(*target);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else if (file.write(bytes) != bytes.size()) {
        // An empty reason means success further down, so the text is taken right at the failing
        // step, here before cancelWriting().
        reason = file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        reason = file.errorString();
    }
    if (reason.isEmpty()) return;
    const QString text = QStringLiteral("Datei nicht gespeichert: ") + *target + QStringLiteral(" (") + reason + u')';
    Status(text);
    WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
}

QByteArray TfrmHilfe::htmlRequest(const QString& path) {
    QByteArray bytes;
    if (ArchiveOpen()) zip_->Read(ResolveHelpPath(zipDir_, path), bytes);
    // Missing data is not reported during a search, which would otherwise fill the log with
    // entries for pages the user never opened.
    if (bytes.isEmpty() && !searching_) {
        Status(QStringLiteral("Data not found: ") + path);
        WriteLog(QStringLiteral("E: Helpdata not found: ") + path, 0, clLogError);
    }
    return bytes;
}

void TfrmHilfe::htmlHotSpotClick(const QString& link) {
    QString name;
    if (!HelpLinkAction(link, &name)) {
        LoadSide(link, true);
        // A newly followed link ends the forward path. LoadSide() may already have set the buttons
        // with the old list, so they are set again.
        history_.forward.clear();
        SetButtons();
        return;
    }
    // A link can run a program action only if its name is on the permitted list; runMainAction()
    // then also requires it to be enabled.
    if (HelpActionAllowed(name)) runMainAction(name);
}

void TfrmHilfe::tvHilfeClick() {
    QTreeWidgetItem* item = tvHilfe->currentItem();
    if (!item) return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // Contents entries without a page of their own carry a number outside pages_ and are ignored.
    if (index < 0 || index >= int(pages_.size())) return;
    zipDir_.clear();
    LoadSide(pages_[std::size_t(index)].path, true);
    history_.forward.clear();
    SetButtons();
}

void TfrmHilfe::spBackClick() {
    if (!history_.CanBack()) return;
    const QString page = history_.Back();
    // The history holds paths resolved from the root, so the current folder must not be put in
    // front of them. The page is loaded without adding it, since Back() has already moved the
    // position.
    zipDir_.clear();
    LoadSide(page, false);
    SetButtons();
}

void TfrmHilfe::spFwdClick() {
    if (!history_.CanForward()) return;
    zipDir_.clear();
    const QString page = history_.Forward();
    LoadSide(page, false);
    SetButtons();
}

// Goes on from the cursor and starts again at the top after the last hit. It uses the text of the
// last search, kept as the list's tool tip, not what edSuche holds now.
void TfrmHilfe::FindNext() {
    const QString hint = lstSuche->toolTip();
    if (hint.isEmpty()) return;
    if (!html->find(hint)) {
        html->moveCursor(QTextCursor::Start);
        html->find(hint);
    }
}

// Does two jobs. A new text searches the whole archive and lists the pages that contain it; the
// same text, once a hit has been opened, moves to the next place in that page. The list's tag
// tells them apart: 0 after a search, 1 after lstSucheClick().
void TfrmHilfe::spSucheClick() {
    searching_ = true;
    struct Done {
        bool& flag;
        // Runs on each way out, so the early returns cannot leave image loading and the error
        // messages switched off.
        ~Done() { flag = false; }
    } done{searching_};
    const QString text = edSuche->text();
    if (Tag(lstSuche) != 1 || lstSuche->toolTip() != text) {
        lstSuche->clear();
        SetTag(lstSuche, 0);
        lstSuche->setToolTip(text);
        // Lets the emptied list be painted before the loop, which keeps the event loop waiting
        // until the last page is read.
        QCoreApplication::processEvents();
        if (!ArchiveOpen()) return;
        for (const QString& name : zip_->Names()) {
            const QString lower = name.toLower();
            if (!lower.endsWith(QLatin1String(".htm")) && !lower.endsWith(QLatin1String(".html"))) continue;
            QByteArray bytes;
            zip_->Read(name, bytes);
            htmlSuche->setHtml(Decode(bytes));
            ++searchLoads;
            // Looks in the rendered text, so tags and attributes give no hits; upper and lower
            // case are not distinguished.
            if (htmlSuche->document()->find(text).isNull()) continue;
            const int index = HelpPageIndex(pages_, name, true);
            const QString title = htmlSuche->documentTitle().trimmed();
            auto* item = new QListWidgetItem(title.isEmpty() ? name : title, lstSuche);
            // A page that is not in pages_ is listed as well, but its index is then out of range
            // and a click on it does nothing.
            item->setData(Qt::UserRole, index);
        }
        return;
    }
    FindNext();
}

void TfrmHilfe::lstSucheClick() {
    QListWidgetItem* item = lstSuche->currentItem();
    if (!item) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= int(pages_.size())) return;
    zipDir_.clear();
    LoadSide(pages_[std::size_t(index)].path, true);
    // Marks the first hit, counted from the top. The tag is set last and turns the search button
    // into "find next" for this page.
    html->moveCursor(QTextCursor::Start);
    html->find(lstSuche->toolTip());
    SetTag(lstSuche, 1);
}

void TfrmHilfe::spOnlineHelpClick() {
    const QString page = spOnlineHelp->toolTip();
    if (page.isEmpty()) return;
    const QString address = HelpOnlineAddress(OnlineHelpLink, page);
    if (!address.isEmpty()) StartBrowser(address);
}

void TfrmHilfe::spOnlineHelpTClick() {
    const QString page = spOnlineHelp->toolTip();
    if (page.isEmpty()) return;
    const QString address = HelpOnlineAddress(HilfeLink, page);
    if (!address.isEmpty()) StartBrowser(address);
}

void TfrmHilfe::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only negative coordinates are corrected: a window at (-20, 50) moves to (0, 50).
    if (x() < 0 || y() < 0) move(std::max(0, x()), std::max(0, y()));
    pgMain->setCurrentWidget(tabIndexShown_ ? tabIndex : tabSuche);
}

void TfrmHilfe::closeEvent(QCloseEvent* e) {
    // Closing only hides the window, so page, history and search results are there at the next
    // call.
    e->ignore();
    hide();
}

void TfrmHilfe::keyReleaseEvent(QKeyEvent* e) {
    // Acts on the release of the key, so Ctrl must still be held when C comes up.
    if (e->key() == Qt::Key_C && e->modifiers() == Qt::ControlModifier && html->textCursor().hasSelection()) {
        QGuiApplication::clipboard()->setText(html->textCursor().selectedText());
    } else if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && !lstSuche->toolTip().isEmpty() &&
               lstSuche->count() > 0) {
        FindNext();
    }
    QWidget::keyReleaseEvent(e);
}

bool TfrmHilfe::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // characters go to the main window's scan buffer while it collects a 2D code
        const QString t = k->text();
        // The hook may be unset and is tested first. A character it takes is swallowed and reaches
        // neither the edit nor the tree.
        if (t.size() == 1 && AuswahlHooks().Check2DFormUTF8KeyPress && AuswahlHooks().Check2DFormUTF8KeyPress(t.at(0)))
            return true;
        // Does not end the event: the tree still handles the key itself afterwards.
        if (watched == tvHilfe) tvKeyDown(tvHilfe, *k);
    }
    return QWidget::eventFilter(watched, e);
}

// ---- entry points ---------------------------------------------------------------------------

void LaunchCHMHelp(int context) {
    // A negative context means "find it from the focused widget". This has to happen before the
    // help window is activated and takes the focus.
    if (context < 0) context = SearchHelpContext(chainFrom(QApplication::focusWidget()));
    // The pointer is not kept here because the constructor enters the window in frmHilfe.
    if (!frmHilfe) new TfrmHilfe;
    // over a modal dialog the help is a window of that dialog, so the dialog does not block it
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != frmHilfe) {
        // setParent() hides the window, and show() below brings it back. The dialog now owns the
        // help and deletes it along with itself; frmHilfe is then null and the next call makes a
        // new window.
        if (frmHilfe->parentWidget() != modal) frmHilfe->setParent(modal, Qt::Window);
    } else if (frmHilfe->parentWidget()) {
        frmHilfe->setParent(nullptr, Qt::Window);
    }
    frmHilfe->SetContextID(context);
    frmHilfe->show();
    frmHilfe->raise();
    frmHilfe->activateWindow();
}

void LaunchCHMHelp(const QString& helpFile, int context) {
    // This variant opens a help file in an outside program. The window is made only for its page
    // list, used further down, and is not shown.
    if (!frmHilfe) new TfrmHilfe;
    if (!QFileInfo::exists(helpFile)) {
        const QString line = QStringLiteral("Cannot Open Helpfile ") + helpFile + QStringLiteral(" Context ") +
                             QString::number(context);
        // Before WireHelp() has set the main window, the message goes to the error output instead
        // of the log.
        if (g_main)
            WriteLog(line);
        else
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return;
    }
    if (context < 0) context = 1;
    const QString viewer = QStringLiteral("/usr/bin/kchmviewer");
    if (QFileInfo::exists(viewer)) {
        QStringList args{QStringLiteral("-token"), QStringLiteral("de.vorak")};
        // The page is passed only if the context is known; otherwise the viewer gets just the
        // file.
        for (const THelpPage& p : frmHilfe->Pages())
            if (p.context == context) {
                args << QStringLiteral("-showPage") << p.path;
                break;
            }
        args << helpFile;
        ExternalLauncher::instance().startDetached(viewer, args);
        if (g_main) {
            QString line = viewer + u' ' + args.join(u' ');
            // Line breaks become spaces so that the call takes up one line in the log.
            WriteLog(line.replace(u'\n', u' '));
        }
        return;
    }
    StartDocument(helpFile);
}

void btnHelpClick() {
    QWidget* focused = QApplication::focusWidget();
    QString path = focused ? focused->objectName() : QString();
    QWidget* start = focused;
    // With the focus on a tab widget the search starts in its visible page, so that page comes
    // before the tab widget in the chain.
    if (auto* tabs = qobject_cast<QTabWidget*>(focused); tabs && tabs->currentWidget()) start = tabs->currentWidget();
    int context = FindHelpContext(chainFrom(start), &path);
    // a window without a context of its own: the page of its kind
    for (QWidget* w = start ? start : QApplication::activeWindow(); context <= 0 && w; w = w->parentWidget()) {
        // Qt reports the nearest class with Q_OBJECT. TfrmCalcLCD has none and reports "QDialog",
        // so the object name "frmCalcLCD" with a T in front supplies the class name instead.
        // Without a focused widget the walk starts at the active window.
        context = WindowHelpContext(QString::fromLatin1(w->metaObject()->className()));
        // a window class without its own meta object: by its name ("frmTelParam")
        if (context <= 0 && w->objectName().startsWith(QLatin1String("frm")))
            context = WindowHelpContext(u'T' + w->objectName());
    }
    if (context <= 0) {
        // Without a context no window opens; the log entry with the path shows which control lacks
        // one.
        WriteLog(QStringLiteral("E: Cannot open help, ContextID=0! ") + path, 0, kHelpErrorColor);
        return;
    }
    if (LogLevel > 0) WriteLog(QStringLiteral("ShowHelp: ") + QString::number(context) + QStringLiteral(" / ") + path);
    LaunchCHMHelp(context);
}

// Reaches only windows created later, as the archive is opened once in the constructor. An empty
// function brings back the built-in resource.
void SetHelpArchiveSource(std::function<std::optional<QByteArray>()> source) { archiveSource() = std::move(source); }

// Tries the archive with a reader of its own, so it neither needs nor creates the help window.
bool HelpArchiveAvailable() {
    const std::optional<QByteArray> archive = helpArchive();
    if (!archive) return false;
    TZipReader zip;
    return zip.Open(*archive);
}

// Needs the application object. Call it once: a second call would install a second key filter. The
// filter belongs to the main window and goes with it.
void WireHelp(QWidget* mainWindow) {
    g_main = mainWindow;
    RegisterHandler(mainWindow, QStringLiteral("btnHelpClick"),
                    [mainWindow](QObject*) { RunReported(mainWindow, [] { btnHelpClick(); }); });
    qApp->installEventFilter(new HelpKeyFilter(mainWindow));
    // If a dialog has already taken the help window with it, the pointer is null here and delete
    // does nothing.
    AddKeptWindowsStep(mainWindow, [] { delete frmHilfe.data(); });
}

}  // namespace vorak
