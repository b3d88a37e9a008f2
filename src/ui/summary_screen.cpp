/*
 * Builds the battle summary screen and the debug watch screen, both showing text from the battle
 * in a read-only fixed-width view. `refresh` must be called to copy the battle's current summary
 * or watch text into the view; the summary's unit labels are updated by the host's signal instead.
 * The file box writes its name into the settings and saves them, "Save to file" and "Print" act
 * here, and the remaining buttons only emit signals for the owner to handle.
 */
#include "ui/summary_screen.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/settings.h"
#include "engine/battle.h"
#include "engine/summary.h"
#include "ui/printing.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/text.h"

namespace zentak::ui {

namespace {
// The read-only, fixed-width text of the summary and the debug watch. Tab
// stops fall every eight characters of its font, whatever its size, so the
// battle settings grid (tab-separated, as saved) lines up in columns.
class FixedTextView : public QPlainTextEdit {
public:
    explicit FixedTextView(QWidget* parent) : QPlainTextEdit(parent) {
        setReadOnly(true);
        // Without wrapping, long settings lines keep their tab-aligned columns.
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setFont(fixed_font());
        set_tab_stops();
    }

protected:
    void changeEvent(QEvent* e) override {
        QPlainTextEdit::changeEvent(e);
        // A new font changes the width of a space, so the stops are worked out again.
        if (e->type() == QEvent::FontChange) set_tab_stops();
    }

private:
    // Worked example: with a space 7 pixels wide, stops fall every 56 pixels.
    void set_tab_stops() { setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * 8); }
};

QPlainTextEdit* make_text_view(QWidget* parent) { return new FixedTextView(parent); }
}  // namespace

SummaryScreen::SummaryScreen(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    auto* title = new QLabel(QStringLiteral("Battle simulation summary"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    l->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    for (int s = 1; s <= kMaxUnits; ++s) {
        auto* lab = new QLabel(this);
        lab->setFont(fixed_font(7.5));
        unit_labels_[static_cast<size_t>(s)] = lab;
        // Five rows per column: slots 1–5 fill the first column, slot 6 starts the second at row
        // 0, slot 7 is row 1.
        grid->addWidget(lab, (s - 1) % 5, (s - 1) / 5);
    }
    l->addLayout(grid);

    text_ = make_text_view(this);
    l->addWidget(text_, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Summary file:"), this));
    file_box_ = new QLineEdit(this);
    file_box_->setMaximumWidth(160);
    // Pressing Enter or leaving the box stores the name and writes the settings at once.
    connect(file_box_, &QLineEdit::editingFinished, this, [this] {
        b_.settings.summary_file = cs(file_box_->text());
        savesettings(b_);
    });
    bar->addWidget(file_box_);
    auto* save = new QPushButton(QStringLiteral("&Save to file"), this);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* watch = new QPushButton(QStringLiteral("&Debug watch"), this);
    watch->setToolTip(QStringLiteral("Shows you the debug watch information from a Vorkin that uses the debug commands."));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(save, &QPushButton::clicked, this, &SummaryScreen::save_to_file);
    connect(print, &QPushButton::clicked, this, &SummaryScreen::print_summary);
    // These clicks are forwarded as the screen's own signals.
    connect(watch, &QPushButton::clicked, this, &SummaryScreen::debugWatchRequested);
    connect(close, &QPushButton::clicked, this, &SummaryScreen::closeRequested);
    bar->addStretch();
    for (QPushButton* btn : {save, print, watch, close}) bar->addWidget(btn);
    l->addLayout(bar);
    connect(&host_, &QtHost::summaryLabelChanged, this, &SummaryScreen::set_unit_label);
}

void SummaryScreen::refresh() {
    text_->setPlainText(qs_lines(b_.summary_text));
    file_box_->setText(qs(b_.settings.summary_file));
}

void SummaryScreen::set_unit_label(int slot, const QString& text) {
    // Slots outside 1..kMaxUnits are ignored.
    if (slot >= 1 && slot <= kMaxUnits) unit_labels_[static_cast<size_t>(slot)]->setText(text);
}

bool SummaryScreen::save_to_file() {
    // The box's text is stored trimmed, and an empty box falls back to "summary.txt", which is
    // then used for the save and any error message.
    b_.settings.summary_file = cs(file_box_->text().trimmed());
    if (b_.settings.summary_file.empty()) b_.settings.summary_file = "summary.txt";
    const bool ok = zentak::save_summary(b_);
    // On failure the player sees which file name failed; the result is returned either way.
    if (!ok) host_.message("The summary could not be saved to " + b_.settings.summary_file, MessageIcon::Exclamation, "Zentak");
    return ok;
}

bool SummaryScreen::print_summary() {
    // The printout uses the view's current font and the summary text as stored in the battle, not
    // the view's contents.
    return print_text(this, qs(b_.home), QStringLiteral("Battle Summary Printout"), b_.summary_text, text_->font(),
                      test_printer);
}

WatchScreen::WatchScreen(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    auto* title = new QLabel(QStringLiteral("BSCP Debug watch"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    l->addWidget(title);
    text_ = make_text_view(this);
    l->addWidget(text_, 1);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(print, &QPushButton::clicked, this, &WatchScreen::print_watch);
    connect(close, &QPushButton::clicked, this, &WatchScreen::closeRequested);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(close);
    l->addLayout(bar);
}

void WatchScreen::refresh() { text_->setPlainText(qs_lines(b_.watch_text)); }

bool WatchScreen::print_watch() {
    // The printer uses the summary view's font, as the summary does.
    return print_text(this, qs(b_.home), QStringLiteral("Debug Watch Printout"), b_.watch_text, fixed_font(),
                      test_printer);
}

}  // namespace zentak::ui
