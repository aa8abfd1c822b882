// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MainWindow.h"

#include "BackgroundJob.h"
#include "CatalogueListModel.h"
#include "DocumentTypes.h"
#include "FillDialog.h"
#include "GetTemplatesDialog.h"
#include "ProfileDialog.h"
#include "Session.h"
#include "SettingsDialog.h"
#include "TemplateDocument.h"
#include "TemplatePreview.h"
#include "TipsDialog.h"

#include <Quarvel/PManager.h>
#include <Quarvel/QVCatalogue.h>
#include <Quarvel/QVCatalogueModel.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/QVLegendView.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How long the search text must stay as it is before the search goes into
// the usage log: a person's search, not each keystroke of it.
constexpr int kSearchLogDelayMs = 1500;
// Where the window's size and panes are kept between runs.
const auto kGeometryKey = u"Window/Geometry"_s;
// Holds the splitter's saved state. The constructor restores it and closeEvent saves it, both
// finding the splitter by its object name "splitter".
const auto kSplitterKey = u"Window/Panes"_s;
// The unreadable files a refresh's details list at most.
constexpr qsizetype kUnreadableShown = 50;

// Whether the palette is a dark one (light text on a dark base).
bool isDark(const QPalette &palette)
{
    // The palette is dark when the base is darker than the text. For example, a white base
    // (lightness 255) under black text (0) gives false, and a near-black base under light grey
    // text gives true.
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

// Shows `dialog` over the window, which it does not block, and lets it go
// when it is closed.
void openDialog(QDialog *dialog)
{
    // The dialog frees itself when closed, so callers keep no pointer to it. open() returns at
    // once, unlike exec(), so the caller goes on while the dialog is shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

// Holds the window's widgets and state. The constructor fills it in a fixed order: the models
// first, then buildActions, buildWindow, buildLegend and connectModel, because each later step
// uses widgets or models made by an earlier one.
class MainWindow::Private
{
public:
    // The session is held by reference, so it must outlive the window.
    Private(MainWindow *window, Session &session) : q(window), session(session) {}

    void buildActions();
    void buildWindow();
    void buildLegend();
    void connectModel();

    // The pages of the list area.
    enum Page
    {
        ListPage,
        MessagePage
    };
    void updateListPage();
    void updateLinkColours();
    void loadCategories();
    void selectionChanged();
    void showDocument();
    void refreshFinished(const QVCatalogue::RefreshReport &report);
    void refreshProgress(qint64 done, qint64 total);
    void logSearch();
    bool applyPassphrase();

    MainWindow *q;
    Session &session;
    // The catalogue model is parented to the window, which deletes it. The table never shows it
    // directly, only through listModel, which uses it as its source.
    QVCatalogueModel *model = nullptr;
    // The table shows this proxy, and its row count decides whether the list page or the message
    // page is shown.
    CatalogueListModel *listModel = nullptr;

    QLineEdit *search = nullptr;
    QComboBox *typeFilter = nullptr;
    QListWidget *categories = nullptr;
    QVLegendView *legend = nullptr;
    QStackedWidget *listStack = nullptr;
    QTableView *table = nullptr;
    QLabel *message = nullptr;
    QLabel *documentTitle = nullptr;
    // The two links on the message page. They are recoloured when the palette changes and hidden
    // while a filter or a refresh is active.
    QList<QVHyperlink *> links;
    TemplatePreview *preview = nullptr;
    QPushButton *fillButton = nullptr;
    QProgressBar *progress = nullptr;
    QPushButton *stopButton = nullptr;
    QLabel *statusText = nullptr;
    QPushButton *detailsButton = nullptr;

    QAction *fillAction = nullptr;
    QAction *refreshAction = nullptr;
    // A single-shot timer that every keystroke in the search field restarts, so only a pause in
    // typing lets it fire.
    QTimer searchLogTimer;

    // The template shown in the preview. Its path is empty when no row is selected, and
    // errorString is set without a load when the passphrase is refused.
    TemplateDocument document;
    // Raised for each new selection. A background load carries the value it started with, and its
    // result is dropped if the value has changed since. For example, selecting A (1) then B (2)
    // means A's late result, tagged 1, is ignored.
    quint64 documentGeneration = 0;
    // Does the same for category loads, so only the newest of several overlapping reads rebuilds
    // the list.
    quint64 categoriesGeneration = 0;
    // Kept so the Details button can list the unreadable files of the latest refresh.
    QVCatalogue::RefreshReport lastReport;
    // Started in the constructor. On close its elapsed seconds go into the usage log.
    QElapsedTimer sessionTime;
};

// The menu and the toolbar share the same QAction objects, so enabling fillAction changes both
// places at once.
void MainWindow::Private::buildActions()
{
    QMenu *fileMenu = q->menuBar()->addMenu(MainWindow::tr("&Templates"));
    fillAction =
        fileMenu->addAction(QIcon::fromTheme(u"document-edit"_s), MainWindow::tr("&Fill Template…"),
                            q, &MainWindow::fillTemplate);
    fillAction->setShortcut(Qt::CTRL | Qt::Key_Return);
    // The action stays off until showDocument has a valid template to fill.
    fillAction->setEnabled(false);
    QAction *getAction =
        fileMenu->addAction(QIcon::fromTheme(u"folder-download"_s),
                            MainWindow::tr("&Get Templates…"), q, &MainWindow::getTemplates);
    getAction->setShortcut(Qt::CTRL | Qt::Key_G);
    refreshAction =
        fileMenu->addAction(QIcon::fromTheme(u"view-refresh"_s),
                            MainWindow::tr("&Refresh Catalogue"), q, &MainWindow::refreshCatalogue);
    refreshAction->setShortcut(QKeySequence::Refresh);
    // Forgetting the passphrase makes refreshCatalogue's applyPassphrase ask again, because the
    // session no longer holds one.
    QAction *passphraseAction =
        fileMenu->addAction(MainWindow::tr("Change &Passphrase…"), q, [this] {
            // The next refresh asks for it (one from QUARVEL_PASSPHRASE stays).
            session.forgetPassphrase();
            q->refreshCatalogue();
        });
    passphraseAction->setObjectName(u"changePassphrase"_s);
    fileMenu->addSeparator();
    QAction *quitAction = fileMenu->addAction(QIcon::fromTheme(u"application-exit"_s),
                                              MainWindow::tr("&Quit"), q, &QWidget::close);
    quitAction->setShortcut(QKeySequence::Quit);

    QMenu *editMenu = q->menuBar()->addMenu(MainWindow::tr("&Edit"));
    // Selecting all of the text lets a new search replace the old one with the first keystroke.
    QAction *findAction = editMenu->addAction(MainWindow::tr("&Find Templates"), q, [this] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    findAction->setShortcut(QKeySequence::Find);
    editMenu->addSeparator();
    QAction *profileAction =
        editMenu->addAction(QIcon::fromTheme(u"user-identity"_s), MainWindow::tr("&Profile…"), q,
                            &MainWindow::editProfile);
    profileAction->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    QAction *settingsAction =
        editMenu->addAction(QIcon::fromTheme(u"preferences-system"_s), MainWindow::tr("&Settings…"),
                            q, &MainWindow::editSettings);
    settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));

    QMenu *helpMenu = q->menuBar()->addMenu(MainWindow::tr("&Help"));
    helpMenu->addAction(MainWindow::tr("&Tip of the Day"), q, &MainWindow::showTips);
    // The box is not modal to the application and deletes itself when closed, like the dialogs
    // opened by openDialog.
    helpMenu->addAction(MainWindow::tr("&About Quarvel Templates"), q, [this] {
        auto *about = new QMessageBox(QMessageBox::Information, MainWindow::tr("About"),
                                      MainWindow::tr("<b>Quarvel Templates</b> %1<br>"
                                                     "Find, fill and send business-document "
                                                     "templates.")
                                          .arg(QApplication::applicationVersion()),
                                      QMessageBox::Ok, q);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->open();
    });

    QToolBar *toolBar = q->addToolBar(MainWindow::tr("Main"));
    toolBar->setObjectName(u"mainToolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMovable(false);
    toolBar->addAction(fillAction);
    toolBar->addAction(getAction);
    toolBar->addAction(profileAction);
    toolBar->addAction(refreshAction);
}

// The table is given listModel here, and the Stop button is connected to model, so both models
// must exist before this runs.
void MainWindow::Private::buildWindow()
{
    // Left: the categories, and the legend of the types' colours.
    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *categoriesLabel = new QLabel(MainWindow::tr("C&ategories"));
    categories = new QListWidget;
    categories->setObjectName(u"categories"_s);
    categories->setAccessibleName(MainWindow::tr("Categories"));
    // The buddy lets the label's mnemonic, Alt+A, move focus to the list.
    categoriesLabel->setBuddy(categories);
    sideLayout->addWidget(categoriesLabel);
    sideLayout->addWidget(categories, 1);
    auto *legendLabel = new QLabel(MainWindow::tr("Document types"));
    sideLayout->addWidget(legendLabel);
    legend = new QVLegendView;
    legend->setObjectName(u"legend"_s);
    legend->setAccessibleName(MainWindow::tr("Legend of the document types' colours"));
    sideLayout->addWidget(legend);

    // Middle: the search and the list.
    auto *middle = new QWidget;
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    search = new QLineEdit;
    search->setObjectName(u"search"_s);
    search->setAccessibleName(MainWindow::tr("Search templates"));
    search->setPlaceholderText(MainWindow::tr("Search templates (Ctrl+F)"));
    search->setClearButtonEnabled(true);
    // The window filters the field's key presses so that Down, Return and Enter can move to the
    // results; see eventFilter.
    search->installEventFilter(q);
    typeFilter = new QComboBox;
    typeFilter->setObjectName(u"typeFilter"_s);
    typeFilter->setAccessibleName(MainWindow::tr("Document type"));
    // "All types" sits at index 0 and carries -1, which connectModel passes to
    // setDocumentTypeFilter. updateListPage counts only an index above 0 as a filter.
    typeFilter->addItem(MainWindow::tr("All types"), -1);
    // Each known type gets its colour swatch as the icon and its number as the item's data.
    for (const qint32 type : DocumentTypes::known())
        typeFilter->addItem(DocumentTypes::swatch(type), DocumentTypes::name(type), type);
    searchRow->addWidget(search, 1);
    searchRow->addWidget(typeFilter);
    middleLayout->addLayout(searchRow);

    listStack = new QStackedWidget;
    table = new QTableView;
    table->setObjectName(u"templates"_s);
    table->setAccessibleName(MainWindow::tr("Templates"));
    table->setModel(listModel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSortingEnabled(true);
    // The rows come best match first until the user sorts.
    table->horizontalHeader()->setSortIndicatorShown(false);
    // Section -1 clears the column sort that setSortingEnabled applies, so the rows keep the
    // model's order until a header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    // With this off, Tab leaves the table and follows the tab order set below, instead of stepping
    // between cells.
    table->setTabKeyNavigation(false);
    // The rows cannot be edited. Activating a row (see connectModel) opens the fill dialog
    // instead.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These columns stay in the model for sorting and roles and are only hidden from view.
    for (const int column : {int(QVCatalogueModel::SizeColumn), int(QVCatalogueModel::PathColumn),
                             int(QVCatalogueModel::ExtensionColumn)})
        table->hideColumn(column);
    // The widths are in pixels. The last visible column takes whatever width remains, since it
    // stretches.
    table->setColumnWidth(QVCatalogueModel::FileNameColumn, 200);
    table->setColumnWidth(QVCatalogueModel::CategoryColumn, 130);
    table->setColumnWidth(QVCatalogueModel::KeywordsColumn, 160);
    table->setColumnWidth(QVCatalogueModel::DocumentTypeColumn, 100);
    listStack->addWidget(table);

    auto *messagePage = new QWidget;
    auto *messageLayout = new QVBoxLayout(messagePage);
    message = new QLabel;
    message->setObjectName(u"catalogueMessage"_s);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    // The text can be selected, so the folder paths it lists can be copied.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLayout->addStretch();
    messageLayout->addWidget(message);
    auto *getLink = new QVHyperlink(MainWindow::tr("Get a pack of templates…"));
    getLink->setObjectName(u"getTemplatesLink"_s);
    getLink->setAccessibleName(getLink->text());
    // The link is tied to the window by the member's name as a string, so renaming getTemplates or
    // editSettings must be matched in these calls.
    getLink->setAction("getTemplates", q);
    auto *settingsLink = new QVHyperlink(MainWindow::tr("Add a folder of templates…"));
    settingsLink->setObjectName(u"settingsLink"_s);
    settingsLink->setAccessibleName(settingsLink->text());
    settingsLink->setAction("editSettings", q);
    // These links are kept for updateLinkColours and updateListPage, which recolour and hide them.
    links = {getLink, settingsLink};
    for (QVHyperlink *link : std::as_const(links))
        messageLayout->addWidget(link, 0, Qt::AlignHCenter);
    messageLayout->addStretch();
    listStack->addWidget(messagePage);
    middleLayout->addWidget(listStack, 1);

    // Right: the preview and the way to fill.
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *previewLabel = new QLabel(MainWindow::tr("Pre&view"));
    preview = new TemplatePreview;
    preview->setObjectName(u"preview"_s);
    preview->setAccessibleName(MainWindow::tr("Preview of the template"));
    previewLabel->setBuddy(preview);
    rightLayout->addWidget(previewLabel);
    documentTitle = new QLabel;
    documentTitle->setObjectName(u"documentTitle"_s);
    documentTitle->setWordWrap(true);
    // Plain text, so a document name that contains markup is shown as written.
    documentTitle->setTextFormat(Qt::PlainText);
    rightLayout->addWidget(documentTitle);
    rightLayout->addWidget(preview, 1);
    fillButton = new QPushButton(MainWindow::tr("Fill Template…"));
    fillButton->setObjectName(u"fill"_s);
    fillButton->setAccessibleName(MainWindow::tr("Fill the selected template"));
    fillButton->setEnabled(false);
    // The button and fillAction both call fillTemplate, which checks again that a valid document
    // is loaded.
    QObject::connect(fillButton, &QPushButton::clicked, q, &MainWindow::fillTemplate);
    rightLayout->addWidget(fillButton, 0, Qt::AlignRight);

    auto *splitter = new QSplitter;
    splitter->setObjectName(u"splitter"_s);
    splitter->addWidget(side);
    splitter->addWidget(middle);
    splitter->addWidget(right);
    // When the window widens, the extra width goes 3:2 to the list and the preview while the side
    // pane keeps its width. These starting sizes give way to restoreState in the constructor when
    // a saved state exists.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    splitter->setSizes({180, 560, 380});
    q->setCentralWidget(splitter);

    // The focus moves in a chain: search, type, table, preview, Fill, then categories.
    QWidget::setTabOrder(search, typeFilter);
    QWidget::setTabOrder(typeFilter, table);
    QWidget::setTabOrder(table, preview);
    QWidget::setTabOrder(preview, fillButton);
    QWidget::setTabOrder(fillButton, categories);

    statusText = new QLabel;
    statusText->setObjectName(u"status"_s);
    q->statusBar()->addWidget(statusText, 1);
    detailsButton = new QPushButton(MainWindow::tr("&Details…"));
    detailsButton->setObjectName(u"unreadableDetails"_s);
    detailsButton->setAccessibleName(MainWindow::tr("Templates that could not be read"));
    // The button is shown only by refreshFinished, and only when the last report has unreadable
    // files.
    detailsButton->hide();
    q->statusBar()->addPermanentWidget(detailsButton);
    progress = new QProgressBar;
    progress->setObjectName(u"refreshProgress"_s);
    progress->setAccessibleName(MainWindow::tr("Progress of the catalogue's refresh"));
    progress->setMaximumWidth(200);
    // The progress bar and the Stop button appear only while refreshingChanged reports a refresh
    // in progress.
    progress->hide();
    q->statusBar()->addPermanentWidget(progress);
    stopButton = new QPushButton(MainWindow::tr("Sto&p"));
    stopButton->setObjectName(u"stopRefresh"_s);
    stopButton->setAccessibleName(MainWindow::tr("Stop the catalogue's refresh"));
    stopButton->hide();
    q->statusBar()->addPermanentWidget(stopButton);
    // Stopping goes straight to the model. The end arrives later through refreshFinished, with the
    // report marked cancelled.
    QObject::connect(stopButton, &QPushButton::clicked, model, &QVCatalogueModel::cancelRefresh);
    // Lists at most kUnreadableShown files in the detailed text and the first five in the visible
    // text. For example, 120 unreadable files give 50 lines plus "… and 70 more", and 5 lines
    // shown.
    QObject::connect(detailsButton, &QPushButton::clicked, q, [this] {
        QStringList lines;
        for (const QVCatalogue::Unreadable &file : lastReport.unreadable.mid(0, kUnreadableShown))
            lines.append(u"%1: %2"_s.arg(file.path, file.reason));
        if (lastReport.unreadable.size() > kUnreadableShown)
            lines.append(MainWindow::tr("… and %1 more")
                             .arg(lastReport.unreadable.size() - kUnreadableShown));
        auto *box = new QMessageBox(QMessageBox::Warning, MainWindow::tr("Unreadable Templates"),
                                    MainWindow::tr("These files in the catalogue's folders "
                                                   "could not be read:"),
                                    QMessageBox::Close, q);
        box->setObjectName(u"unreadableList"_s);
        box->setDetailedText(lines.join(u'\n'));
        box->setInformativeText(lines.mid(0, 5).join(u'\n'));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // Sets the colours for the palette at start. changeEvent sets them again when the palette
    // changes.
    updateLinkColours();
}

// Runs again on every palette change, so it calls setup() before it adds the items and takes the
// text colour afresh.
void MainWindow::Private::buildLegend()
{
    // Items are placed from the bottom-left corner, the first type on top.
    const QList<qint32> types = DocumentTypes::known() << -1;
    const int rowHeight = 20;
    // The window's palette: the legend's own may not have changed yet.
    const QColor text = q->palette().color(QPalette::WindowText);
    const QFont font = legend->font();
    legend->setup();
    for (qsizetype i = 0; i < types.size(); ++i) {
        // With 4 known types there are 5 rows: i = 0 gets y = (5 − 1 − 0) × 20 + 4 = 84, and i = 4
        // gets y = 4. Counted from the bottom, this puts the first type at the top.
        const qreal y = (types.size() - 1 - i) * rowHeight + 4;
        legend->addBitmapItem(DocumentTypes::swatch(types.at(i)), QRectF(4, y, 16, rowHeight));
        legend->addTextItem(DocumentTypes::name(types.at(i)), QRectF(26, y, 150, rowHeight), font,
                            text);
    }
    // The height is 5 × 20 + 8 = 108 for five rows, which holds the top row at 84 + 20 plus a
    // margin of 4.
    legend->setFixedHeight(int(types.size()) * rowHeight + 8);
    legend->setMinimumWidth(160);
}

// Picks lighter link colours for dark palettes and the usual ones for light palettes, for both new
// and visited links.
void MainWindow::Private::updateLinkColours()
{
    // The library's blue and brown are hard to read on a dark base.
    const bool dark = isDark(q->palette());
    for (QVHyperlink *link : std::as_const(links)) {
        link->setLinkColor(dark ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x00, 0x00, 0xff));
        link->setVisitedLinkColor(dark ? QColor(0xd7, 0xae, 0xfb) : QColor(0x99, 0x66, 0x33));
    }
}

// This must run after buildWindow. setModel gives the table a new selection model, and the
// connection below must reach the one in use.
void MainWindow::Private::connectModel()
{
    // The model filters on every keystroke, while logging waits for the timer.
    QObject::connect(search, &QLineEdit::textChanged, model, &QVCatalogueModel::setSearchText);
    // Restarting a running single-shot timer pushes its timeout back. Typing "invoice" quickly
    // therefore logs once, 1.5 s after the last letter.
    QObject::connect(search, &QLineEdit::textChanged, q, [this] { searchLogTimer.start(); });
    searchLogTimer.setSingleShot(true);
    searchLogTimer.setInterval(kSearchLogDelayMs);
    QObject::connect(&searchLogTimer, &QTimer::timeout, q, [this] { logSearch(); });
    QObject::connect(typeFilter, &QComboBox::currentIndexChanged, q,
                     [this] { model->setDocumentTypeFilter(typeFilter->currentData().toInt()); });
    QObject::connect(
        categories, &QListWidget::currentItemChanged, q, [this](QListWidgetItem *item) {
            model->setCategoryFilter(item ? item->data(Qt::UserRole).toString() : QString());
        });
    // An empty error means the catalogue was read. Row 0 is selected only for a non-empty search,
    // so browsing without a search does not open a template by itself.
    QObject::connect(model, &QVCatalogueModel::loaded, q, [this](const QString &error) {
        if (!error.isEmpty())
            statusText->setText(MainWindow::tr("The catalogue cannot be read: %1").arg(error));
        updateListPage();
        // Keep a row selected: the first of a new search.
        if (!table->selectionModel()->hasSelection() && listModel->rowCount() > 0 &&
            !search->text().isEmpty())
            table->selectRow(0);
    });
    // A change in the number of rows can switch between the list and the message page.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, q, [this] { updateListPage(); });
    QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { updateListPage(); });
    // Turning the action off stops a second refresh from the menu while one runs. A range of 0 to
    // 0 makes the bar an indicator that only shows activity, until refreshProgress learns a total.
    QObject::connect(model, &QVCatalogueModel::refreshingChanged, q, [this](bool refreshing) {
        refreshAction->setEnabled(!refreshing);
        progress->setVisible(refreshing);
        stopButton->setVisible(refreshing);
        if (refreshing) {
            progress->setRange(0, 0);
            statusText->setText(MainWindow::tr("Looking for templates…"));
        }
        updateListPage();
    });
    QObject::connect(model, &QVCatalogueModel::refreshProgress, q,
                     [this](qint64 done, qint64 total) { refreshProgress(done, total); });
    QObject::connect(model, &QVCatalogueModel::refreshFinished, q,
                     [this](const QVCatalogue::RefreshReport &report) { refreshFinished(report); });
    // Selecting another row starts loading that template. selectionChanged ignores a row that is
    // already shown.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, q,
                     [this] { selectionChanged(); });
    // Activating a row, by double-click or by keyboard, depending on the platform, opens the fill
    // dialog.
    QObject::connect(table, &QAbstractItemView::activated, q, &MainWindow::fillTemplate);
    // The new folders are given to the catalogue before the refresh, so the refresh looks in them.
    QObject::connect(&session, &Session::catalogueFoldersChanged, q, [this] {
        model->catalogue().setFolders(session.catalogueFolders());
        q->refreshCatalogue();
    });
    // The preview and the title count the fields that the profile fills, so a changed profile
    // redraws them.
    QObject::connect(&session, &Session::profileChanged, q, [this] { showDocument(); });
}

// The list page wins whenever rows exist. With no rows, the page is left alone while loading.
// Otherwise the message page explains the emptiness: a filter comes first, then a refresh, then an
// empty catalogue.
void MainWindow::Private::updateListPage()
{
    if (listModel->rowCount() > 0) {
        listStack->setCurrentIndex(ListPage);
        return;
    }
    // The earlier page stays until loaded or a reset arrives with the rows.
    if (model->isLoading()) // the rows are on their way
        return;
    // A filter counts as active when the search holds more than blanks, when a type other than
    // "All types" (index 0) is chosen, or when a category other than "All templates" (row 0) is
    // chosen.
    const bool filtered = !search->text().trimmed().isEmpty() || typeFilter->currentIndex() > 0 ||
                          (categories->currentRow() > 0);
    for (QVHyperlink *link : std::as_const(links))
        link->setVisible(!filtered && !model->isRefreshing());
    if (filtered) {
        message->setText(MainWindow::tr("No template matches your search."));
    } else if (model->isRefreshing()) {
        message->setText(MainWindow::tr("Looking for templates…"));
    } else {
        const QStringList folders = session.catalogueFolders();
        message->setText(
            MainWindow::tr("<p><b>No templates yet.</b></p><p>Templates are sealed document "
                           "files in the catalogue's folders:<br>%1</p><p>Get a pack of "
                           "templates, or add a folder that holds some.</p>")
                .arg(folders.isEmpty() ? MainWindow::tr("(none)")
                                       : folders.join(u"<br>"_s).toHtmlEscaped()));
    }
    listStack->setCurrentIndex(MessagePage);
}

// Counts the templates per category in the background, then rebuilds the list and keeps the
// category the user had chosen.
void MainWindow::Private::loadCategories()
{
    // A reader of its own: the model's catalogue serves its own threads.
    const QString indexPath = session.indexPath();
    const QStringList folders = model->catalogue().folders();
    // If two refreshes finish close together, only the result tagged with the latest value
    // rebuilds the list.
    const quint64 generation = ++categoriesGeneration;
    runInBackground<QList<QVCatalogue::CategoryCount>>(
        q,
        [indexPath, folders] {
            QVCatalogue reader(indexPath);
            reader.setFolders(folders);
            return reader.categories();
        },
        [this, generation](const QList<QVCatalogue::CategoryCount> &found) {
            if (generation != categoriesGeneration)
                return;
            // The bare category name is stored under Qt::UserRole. It is remembered here so the
            // same category can be chosen again once the list is rebuilt.
            const QString current = categories->currentItem()
                                        ? categories->currentItem()->data(Qt::UserRole).toString()
                                        : QString();
            // The blocker lasts to the end of the lambda. Clearing and refilling the list, and the
            // setCurrentItem below, therefore do not reset the model's category filter.
            const QSignalBlocker blocker(categories);
            categories->clear();
            // The empty name on "All templates" means no category filter.
            auto *all = new QListWidgetItem(MainWindow::tr("All templates"), categories);
            all->setData(Qt::UserRole, QString());
            QListWidgetItem *again = all;
            for (const QVCatalogue::CategoryCount &category : found) {
                // The label shows the count in the user's locale, for example "Letters (1,234)",
                // while the data holds only "Letters".
                auto *item = new QListWidgetItem(
                    u"%1 (%2)"_s.arg(category.name, QLocale().toString(category.count)),
                    categories);
                item->setData(Qt::UserRole, category.name);
                if (category.name == current)
                    again = item;
            }
            categories->setCurrentItem(again);
            // A category that is gone no longer filters.
            if (again == all && !current.isEmpty())
                model->setCategoryFilter(QString());
        });
}

void MainWindow::Private::selectionChanged()
{
    const QModelIndex current = table->selectionModel()->currentIndex();
    const QString path =
        current.isValid() ? current.data(QVCatalogueModel::PathRole).toString() : QString();
    // Returns for a row that is already shown, and for no row when nothing is shown. A document
    // with an error and no path is still cleared.
    if (path == document.path && (!path.isEmpty() || document.errorString.isEmpty()))
        return;
    // The generation is raised before clearing, so any load still running for the previous row is
    // dropped.
    const quint64 generation = ++documentGeneration;
    // The state is cleared first, so Fill cannot act on the previous template while the new one
    // loads.
    document = TemplateDocument();
    fillAction->setEnabled(false);
    fillButton->setEnabled(false);
    documentTitle->clear();
    if (path.isEmpty()) {
        preview->showMessage(MainWindow::tr("Select a template to see its text."));
        // documentLoaded is also emitted when there is no row and when the passphrase is refused,
        // not only after a load.
        Q_EMIT q->documentLoaded();
        return;
    }
    // The session may ask the user, with the window as parent. nullopt means there is no
    // passphrase to use.
    const std::optional<QString> passphrase = session.passphrase(q);
    if (!passphrase) {
        // The path is kept with the error, so reselecting this row hits the early return above.
        document.path = path;
        document.errorString = MainWindow::tr("The template cannot be opened without the "
                                              "catalogue's passphrase.");
        preview->showMessage(document.errorString);
        Q_EMIT q->documentLoaded();
        return;
    }
    preview->showMessage(MainWindow::tr("Opening the template…"));
    runInBackground<TemplateDocument>(
        q, [path, passphrase = *passphrase] { return TemplateDocument::load(path, passphrase); },
        [this, generation](const TemplateDocument &loaded) {
            if (generation != documentGeneration)
                return;
            document = loaded;
            // A wrong passphrase is forgotten, so the next open or refresh asks for it again.
            if (document.wrongPassphrase)
                session.forgetPassphrase();
            showDocument();
            Q_EMIT q->documentLoaded();
        });
}

// Also runs when the profile changes. It does nothing while no row is selected.
void MainWindow::Private::showDocument()
{
    if (document.path.isEmpty())
        return;
    // A failed load shows its error in the preview and keeps Fill off.
    if (!document.isValid()) {
        documentTitle->clear();
        preview->showMessage(
            MainWindow::tr("This template cannot be opened: %1").arg(document.errorString));
        fillAction->setEnabled(false);
        fillButton->setEnabled(false);
        return;
    }
    // The preview is filled first: the title's last number is read back from it after the profile
    // values are applied, for example "Invoice (…): 12 placeholders, 5 from your profile".
    preview->showDocument(document, session.profileValues());
    documentTitle->setText(
        MainWindow::tr("%1 (%2): %3 placeholders, %4 from your profile")
            .arg(document.documentName, TemplateFiller::formatName(document.format))
            .arg(document.placeholders.size())
            .arg(preview->filledPlaceholders().size()));
    fillAction->setEnabled(true);
    fillButton->setEnabled(true);
}

// A total of zero or less means the count is still unknown, so the bar shows activity only and the
// status gives the number found so far.
void MainWindow::Private::refreshProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        progress->setRange(0, 0);
        statusText->setText(
            MainWindow::tr("Looking for templates… %1 found").arg(QLocale().toString(done)));
        return;
    }
    // QProgressBar counts in int.
    const int scale = total > 1'000'000 ? int(total / 1'000'000 + 1) : 1;
    progress->setRange(0, int(total / scale));
    progress->setValue(int(done / scale));
    statusText->setText(MainWindow::tr("Reading templates: %1 of %2")
                            .arg(QLocale().toString(done), QLocale().toString(total)));
}

// Keeps the report for Details and writes one status line. Cancelled comes before failed, and
// failed before success, and notes on unreadable files and the passphrase are appended.
void MainWindow::Private::refreshFinished(const QVCatalogue::RefreshReport &report)
{
    lastReport = report;
    QString text;
    if (report.cancelled)
        text = MainWindow::tr("The refresh was stopped; the catalogue shows what it found.");
    else if (!report.completed)
        text = MainWindow::tr("The catalogue could not be refreshed: %1").arg(report.errorString);
    else
        text = MainWindow::tr("Catalogue up to date: %1 new or changed, %2 removed.")
                   .arg(QLocale().toString(report.indexed), QLocale().toString(report.removed));
    if (!report.unreadable.isEmpty())
        text += u' ' + MainWindow::tr("Files that could not be read: %1.")
                           .arg(QLocale().toString(report.unreadable.size()));
    // A passphrase that opens nothing at all was mistyped, most likely.
    const bool noneOpened =
        report.completed && report.indexed == 0 && report.unchanged == 0 &&
        !report.unreadable.isEmpty() &&
        std::all_of(report.unreadable.cbegin(), report.unreadable.cend(),
                    [](const auto &file) { return file.reason.startsWith(u"wrong passphrase"_s); });
    if (noneOpened)
        text += u' ' + MainWindow::tr("The passphrase opens none of them: choose Templates, "
                                      "Change Passphrase to type another.");
    statusText->setText(text);
    detailsButton->setVisible(!report.unreadable.isEmpty());
    // Category counts may have changed, and an empty catalogue needs its message.
    loadCategories();
    updateListPage();
}

// Runs from the timer and on close. A search made only of blanks is not logged.
void MainWindow::Private::logSearch()
{
    const QString text = search->text().trimmed();
    if (text.isEmpty())
        return;
    // While rows are still loading, the count would be incomplete, so logging is retried one delay
    // later.
    if (model->isLoading()) {
        searchLogTimer.start();
        return;
    }
    // Logs the text with the catalogue model's row count, not the proxy's.
    session.prefs().logSearchEvent(text, qint32(model->rowCount()));
}

// Gives the catalogue the session's passphrase before a refresh. It returns false, leaving a note
// in the status bar, when there is none.
bool MainWindow::Private::applyPassphrase()
{
    const std::optional<QString> passphrase = session.passphrase(q);
    if (!passphrase) {
        statusText->setText(MainWindow::tr("Without the catalogue's passphrase the catalogue "
                                           "shows the templates it knew, and finds no new ones."));
        return false;
    }
    model->catalogue().setPassphrase(*passphrase);
    return true;
}

MainWindow::MainWindow(Session &session, QWidget *parent)
    : QMainWindow(parent), d(std::make_unique<Private>(this, session))
{
    d->sessionTime.start();
    setWindowTitle(tr("Quarvel Templates"));
    setObjectName(u"mainWindow"_s);
    // The index path and the folders come from the session. Later changes to the folders arrive
    // through catalogueFoldersChanged.
    d->model = new QVCatalogueModel(session.indexPath(), this);
    d->model->catalogue().setFolders(session.catalogueFolders());
    d->listModel = new CatalogueListModel(this);
    // The proxy needs its source before buildWindow hands it to the table.
    d->listModel->setSourceModel(d->model);
    d->buildActions();
    d->buildWindow();
    d->buildLegend();
    d->connectModel();
    d->preview->showMessage(tr("Select a template to see its text."));
    // Shows the right page before any load, and reads the categories in the background.
    d->updateListPage();
    d->loadCategories();
    // As the user left it last time.
    resize(1180, 720);
    restoreGeometry(session.setting(kGeometryKey).toByteArray());
    // The splitter is found by the object name given in buildWindow, and closeEvent uses the same
    // name.
    findChild<QSplitter *>(u"splitter"_s)
        ->restoreState(session.setting(kSplitterKey).toByteArray());
}

MainWindow::~MainWindow()
{
    // The model stops its refresh and waits for it as it goes.
    d->model->cancelRefresh();
}

// Returns the window's own model, which lives as long as the window.
QVCatalogueModel &MainWindow::catalogueModel()
{
    return *d->model;
}

// Returns a reference that changes whenever a newly selected template finishes loading.
const TemplateDocument &MainWindow::currentDocument() const
{
    return d->document;
}

// Reached from the menu, from Change Passphrase, from a change of folders and from an installed
// pack. A second call during a refresh is ignored.
void MainWindow::refreshCatalogue()
{
    if (d->model->isRefreshing())
        return;
    if (!d->applyPassphrase())
        return;
    d->model->refresh();
}

void MainWindow::fillTemplate()
{
    // Requires a valid template with a path. The enabled state of the action and the button
    // follows the same test in showDocument.
    if (!d->document.isValid() || d->document.path.isEmpty())
        return;
    openDialog(new FillDialog(d->session, d->document, this));
}

void MainWindow::editProfile()
{
    openDialog(new ProfileDialog(d->session, this));
}

// An installed pack refreshes the catalogue at once if its folder is already listed. Otherwise the
// folder is added, and the folder change refreshes through connectModel.
void MainWindow::getTemplates()
{
    auto *dialog = new GetTemplatesDialog(d->session, this);
    connect(dialog, &GetTemplatesDialog::templatesInstalled, this, [this](const QString &folder) {
        const QStringList folders = d->session.catalogueFolders();
        // Paths are compared as exact strings, so the same folder spelled another way counts as a
        // new one.
        if (folders.contains(folder)) {
            refreshCatalogue();
            return;
        }
        // The folder the pack went to joins the catalogue; changing the
        // folders refreshes.
        if (d->session.hasFolderOverride())
            d->session.overrideCatalogueFolders(folders + QStringList{folder});
        else
            d->session.setCatalogueFolders(folders + QStringList{folder});
    });
    openDialog(dialog);
}

void MainWindow::editSettings()
{
    openDialog(new SettingsDialog(d->session, this));
}

void MainWindow::showTips()
{
    openDialog(new TipsDialog(d->session, this));
}

// Saves the window's layout, writes pending usage events and saves the preferences before the
// window closes. The warning is shown modally before the event is accepted.
void MainWindow::closeEvent(QCloseEvent *event)
{
    d->session.setSetting(kGeometryKey, saveGeometry());
    d->session.setSetting(kSplitterKey, findChild<QSplitter *>(u"splitter"_s)->saveState());
    // Stopping the timer and logging at once keeps a search typed in the last 1.5 s from being
    // lost, and from being logged twice.
    d->searchLogTimer.stop();
    d->logSearch();
    // Milliseconds become whole seconds, for example 90,500 ms becomes 90.
    d->session.prefs().logSessionEvent(qint32(d->sessionTime.elapsed() / 1000));
    QString error;
    if (!d->session.savePrefs(&error)) {
        // The usage log and settings would be lost without a word.
        QMessageBox::warning(this, tr("Quarvel Templates"),
                             tr("Your settings could not be saved: %1").arg(error));
    }
    // Stops any refresh still running before the window goes away.
    d->model->cancelRefresh();
    event->accept();
}

// The legend is rebuilt, not only repainted, because buildLegend reads the window's text colour
// when it runs.
void MainWindow::changeEvent(QEvent *event)
{
    // A light or dark palette chosen while the window is open.
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        d->updateLinkColours();
        d->buildLegend();
    }
    QMainWindow::changeEvent(event);
}

// Keys move focus to the table only when there are results. Returning true consumes the key, so
// the search field never receives it.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Down or Return in the search field goes to the results.
    if (watched == d->search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter) &&
            d->listModel->rowCount() > 0) {
            d->table->setFocus(Qt::TabFocusReason);
            // Selecting row 0 when nothing is selected starts loading that template through
            // selectionChanged.
            if (!d->table->selectionModel()->hasSelection())
                d->table->selectRow(0);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
