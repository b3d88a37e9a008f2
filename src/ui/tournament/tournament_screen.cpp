/*
 * Shows a tournament while it runs and after it: a log, a sortable standings table and a bracket
 * drawing, plus a separate progress window with its own standings table. TournamentScreen owns a
 * TournamentProgress whose on_change callback passes every change to both standings tables and to
 * the bracket, and reloads the log from the battle. select_vorkins runs the selection dialog, then
 * calls run_tournament with that progress object. The progress window is shown only for the length
 * of that call, and reselection is disabled meanwhile. The full-summaries and contest-file options
 * write straight into the battle's settings; the contest file is also saved through savesettings
 * when its edit finishes.
 */
#include "ui/tournament/tournament_screen.h"

#include <QCheckBox>
#include <cctype>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/settings.h"
#include "engine/battle.h"
#include "ui/arena_picture.h"
#include "ui/printing.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "ui/tournament/selection_dialog.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak::ui {

namespace {

// Only places 1 to 3 get their own suffixes; any other number takes "th", so place 4 shows as
// "4th".
QString place_text(int place) {
    switch (place) {
        case 1: return QStringLiteral("1st");
        case 2: return QStringLiteral("2nd");
        case 3: return QStringLiteral("3rd");
        default: return QStringLiteral("%1th").arg(place);
    }
}

// The file name of an entry without its folder.
QString entry_name(const std::string& path) {
    // The path is trimmed first, then cut after its last slash or backslash, so "ai\a.ai" and
    // "ai/a.ai" both give "a.ai". A path with neither is returned whole.
    const std::string t = trim(path);
    const size_t cut = t.find_last_of("\\/");
    return qs(cut == std::string::npos ? t : t.substr(cut + 1));
}

// The name a unit gave itself, without the "#01 " of the slot it had.
QString unit_label(const TournamentProgress::Standing& st) {
    // A blank unit name falls back to the entry's file name.
    if (trim(st.unit_name).empty()) return entry_name(st.ai_file);
    const std::string& n = st.unit_name;
    // The prefix counts only as '#', two digits and a space, followed by more text. "#03 Blaster"
    // gives "Blaster", while "#3 Blaster" is left as it is.
    const bool numbered = n.size() > 4 && n[0] == '#' && std::isdigit(static_cast<unsigned char>(n[1])) &&
                          std::isdigit(static_cast<unsigned char>(n[2])) && n[3] == ' ';
    return qs(trim(numbered ? n.substr(4) : n));
}

// A number cell that sorts as a number.
QTableWidgetItem* number_item(long long v) {
    auto* item = new QTableWidgetItem;
    // Storing the value as a number rather than text makes sorting put 10 after 9 instead of
    // before 2.
    item->setData(Qt::DisplayRole, QVariant::fromValue(v));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// ---------------------------------------------------------------------------

StandingsTable::StandingsTable(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* row = new QHBoxLayout;
    bar_ = new QProgressBar(this);
    // A range of 0..1 at value 0 holds until the first show_progress sets the real battle count.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    // QProgressBar fills in %v with the value and %m with the maximum.
    bar_->setFormat(QStringLiteral("%v of %m battles"));
    status_ = new QLabel(this);
    row->addWidget(bar_, 1);
    row->addWidget(status_);
    l->addLayout(row);
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Vorkin"), QStringLiteral("Battles"),
                                       QStringLiteral("Places"), QStringLiteral("Total score")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* header = table_->horizontalHeader();
    // The entry, battle and score columns fit their contents, while the name and places columns
    // share the spare width.
    for (int c : {0, 2, 4}) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    // Rank order until the player clicks a column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    l->addWidget(table_, 1);
}

void StandingsTable::show_progress(const TournamentProgress& p) {
    int fought = 0;
    // A battle counts as fought once its first contender has a place; a battle with no contenders
    // never counts.
    for (const auto& r : p.battles)
        if (!r.contenders.empty() && r.contenders.front().place != 0) ++fought;
    // The maximum is at least 1, so an expected count of 0 still gives the bar a valid range.
    bar_->setRange(0, std::max(1, p.expected_battles));
    bar_->setValue(fought);
    status_->setText(qs(tournament_progress_line(p)));

    // Filled unsorted, then sorted as the player last chose (rank order
    // until a header is clicked).
    const int column = table_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table_->horizontalHeader()->sortIndicatorOrder();
    // Sorting must be off while rows are filled. Otherwise the table reorders rows after each
    // setItem, and later cells of a row land in the wrong row.
    table_->setSortingEnabled(false);
    const auto ranked = p.ranked();
    table_->setRowCount(static_cast<int>(ranked.size()));
    int row = 0;
    for (const TournamentProgress::Standing* s : ranked) {
        table_->setItem(row, 0, number_item(s->entry));
        auto* who = new QTableWidgetItem(unit_label(*s));
        who->setToolTip(qs(s->ai_file));
        table_->setItem(row, 1, who);
        table_->setItem(row, 2, number_item(s->battles));
        QStringList places;
        for (int pl : s->places) places << place_text(pl);
        table_->setItem(row, 3, new QTableWidgetItem(places.join(QStringLiteral(", "))));
        table_->setItem(row, 4, number_item(s->total_score));
        ++row;
    }
    table_->setSortingEnabled(true);
    // Section -1 means no column has been chosen, so the rows stay in the rank order they were
    // filled in.
    if (column >= 0 && column < table_->columnCount()) table_->sortItems(column, order);
}

// ---------------------------------------------------------------------------

namespace {
// Box width, height of one text line, gaps between columns and between boxes, and the outer
// margin, all in pixels.
constexpr int kBoxW = 150, kLineH = 15, kGapX = 40, kGapY = 12, kMargin = 8;
}

BracketView::BracketView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Only the battles and standings are copied, since these are all that layout and painting read.
void BracketView::show_progress(const TournamentProgress& p) {
    progress_.battles = p.battles;
    progress_.standings = p.standings;
    layout_boxes();
    // The scroll area does not resize this widget, so the view sets its own size here; otherwise
    // the scroll bars would not reach every box.
    updateGeometry();
    resize(size_);
    update();
}

void BracketView::layout_boxes() {
    boxes_.clear();
    std::vector<int> column_y;
    int width = kMargin, height = kMargin;
    for (const auto& r : progress_.battles) {
        // Rounds below 1 go in the first column with round 1. For example, a round-2 battle with 4
        // contenders is 15 * (1 + 4) + 4 = 79 pixels high and sits at x = 8 + 1 * (150 + 40) =
        // 198. The next round-2 box starts 79 + 12 = 91 pixels lower.
        const size_t col = static_cast<size_t>(std::max(1, r.round) - 1);
        if (column_y.size() <= col) column_y.resize(col + 1, kMargin);
        const int h = kLineH * (1 + static_cast<int>(r.contenders.size())) + 4;
        const QRectF rect(kMargin + static_cast<double>(col) * (kBoxW + kGapX), column_y[col], kBoxW, h);
        column_y[col] += h + kGapY;
        boxes_.push_back(rect);
        width = std::max(width, static_cast<int>(rect.right()) + kMargin);
        // The height follows the tallest column and the width follows the rightmost box plus the
        // margin.
        height = std::max(height, column_y[col]);
    }
    size_ = QSize(width, height);
}

QSize BracketView::sizeHint() const { return size_; }

void BracketView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    p.setFont(f);
    const QFontMetrics fm(f);
    // Lines first: from the battle a contender won to where it fought next.
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (size_t k = 0; k < progress_.battles.size(); ++k) {
        const auto& r = progress_.battles[k];
        for (size_t c = 0; c < r.contenders.size(); ++c) {
            // from_battle is a 1-based index into battles; 0 or any value past the last box draws
            // no line.
            const int from = r.contenders[c].from_battle;
            if (from < 1 || static_cast<size_t>(from) > boxes_.size()) continue;
            const QRectF& a = boxes_[static_cast<size_t>(from - 1)];
            const QPointF start(a.right(), a.top() + kLineH / 2.0);
            // The line leaves the source box level with its title line and enters the target at
            // the middle of contender c's row. It bends at the midpoint between the two boxes.
            const QPointF end(boxes_[k].left(), boxes_[k].top() + kLineH * (1.5 + static_cast<double>(c)) + 2);
            const double mid = (start.x() + end.x()) / 2;
            p.drawPolyline(QPolygonF{start, QPointF(mid, start.y()), QPointF(mid, end.y()), end});
        }
    }
    for (size_t k = 0; k < progress_.battles.size(); ++k) {
        const auto& r = progress_.battles[k];
        // boxes_ was built in the same order as battles, so index k matches.
        const QRectF& box = boxes_[k];
        p.setPen(QPen(QColor(60, 60, 90), 1));
        p.setBrush(QColor(235, 238, 248));
        p.drawRect(box);
        QFont bold = f;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRectF(box.left() + 4, box.top() + 2, box.width() - 8, kLineH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Battle %1").arg(r.number));
        p.setFont(f);
        for (size_t c = 0; c < r.contenders.size(); ++c) {
            const auto& who = r.contenders[c];
            QString name = QStringLiteral("?");
            // Entry numbers are 1-based indexes into standings; any number outside them shows as
            // "?".
            if (who.entry >= 1 && static_cast<size_t>(who.entry) <= progress_.standings.size()) {
                const auto& st = progress_.standings[static_cast<size_t>(who.entry - 1)];
                name = QStringLiteral("%1 %2").arg(who.entry).arg(unit_label(st));
            }
            // Place 0 means the battle has no result yet, so no place text is drawn.
            const QString place = who.place ? place_text(who.place) : QString();
            const QRectF line(box.left() + 4, box.top() + 2 + kLineH * (1 + static_cast<double>(c)), box.width() - 8,
                              kLineH);
            p.setPen(who.winner ? QColor(0, 120, 0) : QColor(40, 40, 40));
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(name, Qt::ElideRight, static_cast<int>(line.width()) - 34));
            p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, place);
        }
    }
}

// ---------------------------------------------------------------------------

TournamentProgressWindow::TournamentProgressWindow(const QString& home, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("TOURNAMENT MODE"));
    auto* l = new QVBoxLayout(this);
    // The tournament's backdrop picture heads the window while the chain runs.
    auto* banner = new QLabel(this);
    // Resource 403 is loaded at 640x480, then scaled to cover 440x60 (factor 0.6875, giving
    // 440x330) and cropped to its top 60 rows.
    const QImage pic = load_resource(home, 403, QSize(640, 480));
    banner->setPixmap(QPixmap::fromImage(
        pic.scaled(440, 60, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 440, 60)));
    banner->setAlignment(Qt::AlignCenter);
    l->addWidget(banner);
    standings_ = new StandingsTable(this);
    l->addWidget(standings_, 1);
    resize(460, 360);
}

// ---------------------------------------------------------------------------

TournamentScreen::TournamentScreen(QtHost& host, Battle& b, QWidget* parent)
    : QWidget(parent), host_(host), b_(b) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Tournament mode"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    l->addWidget(title);

    auto* options = new QHBoxLayout;
    full_summaries_ = new QCheckBox(QStringLiteral("Save full battle summaries to file"), this);
    // Toggling changes only the in-memory setting; nothing is saved here.
    connect(full_summaries_, &QCheckBox::toggled, this, [this](bool on) { b_.settings.save_full_summaries = on; });
    contest_ = new QLineEdit(this);
    contest_->setObjectName(QStringLiteral("contestFile"));
    connect(contest_, &QLineEdit::editingFinished, this, [this] {
        // The trimmed text goes into the settings and is saved once editing finishes.
        b_.settings.contest_file = cs(contest_->text().trimmed());
        savesettings(b_);
    });
    options->addWidget(full_summaries_);
    options->addStretch();
    options->addWidget(new QLabel(QStringLiteral("Contest file"), this));
    options->addWidget(contest_);
    l->addLayout(options);

    tabs_ = new QTabWidget(this);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setFont(fixed_font());
    tabs_->addTab(log_, QStringLiteral("Tournament log"));
    standings_ = new StandingsTable(this);
    tabs_->addTab(standings_, QStringLiteral("Standings"));
    // The bracket has no parent of its own; setWidget hands it to the scroll area.
    bracket_ = new BracketView;
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(bracket_);
    // Not resizable, so the bracket keeps the size layout_boxes gave it and the scroll area
    // scrolls over it.
    scroll->setWidgetResizable(false);
    tabs_->addTab(scroll, QStringLiteral("Bracket"));
    l->addWidget(tabs_, 1);

    auto* bar = new QHBoxLayout;
    select_ = new QPushButton(QStringLiteral("&Select tournament Vorkins"), this);
    auto* print = new QPushButton(QStringLiteral("&Print tournament summary"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(select_, &QPushButton::clicked, this, &TournamentScreen::select_vorkins);
    connect(print, &QPushButton::clicked, this, [this] { print_summary(); });
    connect(close, &QPushButton::clicked, this, &TournamentScreen::closeRequested);
    bar->addWidget(select_);
    bar->addWidget(print);
    bar->addStretch();
    bar->addWidget(close);
    l->addLayout(bar);

    // The progress window has no parent, so it is a top-level window of its own and is deleted by
    // the destructor.
    window_ = new TournamentProgressWindow(qs(b_.home), nullptr);
    window_->setStyleSheet(style_sheet());
    // The callback fires during run_tournament, each time the progress changes.
    progress_.on_change = [this](const TournamentProgress& p) { on_progress(p); };
    refresh();
}

TournamentScreen::~TournamentScreen() { delete window_; }

void TournamentScreen::refresh() {
    full_summaries_->setChecked(b_.settings.save_full_summaries);
    contest_->setText(qs(b_.settings.contest_file));
    log_->setPlainText(qs_lines(b_.tournament_log));
}

// Each time the screen is shown it reloads the settings and the log, which may have changed while
// it was hidden.
void TournamentScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

void TournamentScreen::on_progress(const TournamentProgress& p) {
    standings_->show_progress(p);
    window_->standings()->show_progress(p);
    bracket_->show_progress(p);
    log_->setPlainText(qs_lines(b_.tournament_log));
}

void TournamentScreen::select_vorkins() {
    // While a tournament runs, a second selection is refused.
    if (running_) return;
    b_.tournament_running = false;
    SelectionDialog dialog(host_, b_, this);
    dialog.setStyleSheet(style_sheet());
    // The dialog lives on this method's stack, so the pointer emitted here is valid only until
    // this method returns.
    emit selectionOpened(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.group_size() == 0) return;
    b_.settings.contest_file = cs(contest_->text().trimmed());
    // An empty contest file name falls back to contest.txt.
    if (trim(b_.settings.contest_file).empty()) b_.settings.contest_file = "contest.txt";

    running_ = true;
    select_->setEnabled(false);
    emit runningChanged(true);
    window_->show();
    window_->raise();
    // run_tournament returns only when the tournament is over; meanwhile progress arrives through
    // progress_.on_change.
    run_tournament(b_, dialog.group_size(), &progress_);
    window_->hide();
    running_ = false;
    select_->setEnabled(true);
    // refresh reloads the log and the option widgets from the battle after the run.
    refresh();
    // The log first; the standings and the bracket are a tab away.
    tabs_->setCurrentIndex(0);
    emit runningChanged(false);
}

bool TournamentScreen::print_summary() {
    // Prints the tournament log in the fixed font, to test_printer when it is set.
    return print_text(this, qs(b_.home), QStringLiteral("Zentak Tournament Summary"), b_.tournament_log, fixed_font(),
                      test_printer);
}

}  // namespace zentak::ui
