/*
 * Builds the battle screen: a titled frame holding a stack of the load panel and the view page,
 * with a row of battle buttons and a slow-down slider below it. The engine drives the screen
 * through show_panel and set_text; show_view_page picks the picture, the Fast mode text or a blank
 * page from the flags text_shown_ and picture_shown_, with the text winning. Buttons call engine
 * functions on the Battle, flip a setting and save it with savesettings, or emit one of the
 * screen's signals for its owner.
 */
#include "ui/battle_screen.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "config/settings.h"
#include "engine/battle.h"
#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/music.h"
#include "engine/startup.h"
#include "ui/battle_view.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"

namespace zentak::ui {

BattleScreen::BattleScreen(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    frame_ = new QGroupBox(QStringLiteral("Processing battle simulation"), this);
    outer->addWidget(frame_, 1);
    auto* frame_layout = new QVBoxLayout(frame_);
    frame_layout->setContentsMargins(2, 2, 2, 2);
    pages_ = new QStackedWidget(frame_);
    frame_layout->addWidget(pages_);

    // The load panel.
    load_page_ = new QWidget(pages_);
    load_page_->setObjectName(QStringLiteral("loadPanel"));
    auto* lp = new QVBoxLayout(load_page_);
    auto* load_title = new QLabel(QStringLiteral("Battle Simulation Control Processor Load Sequence"), load_page_);
    load_title->setAlignment(Qt::AlignCenter);
    load_title->setObjectName(QStringLiteral("panelTitle"));
    load_heading_ = new QLabel(QStringLiteral("ENTERING BATTLE SIMULATOR"), load_page_);
    load_heading_->setAlignment(Qt::AlignCenter);
    load_heading_->setObjectName(QStringLiteral("loadHeading"));
    load_caption_ = new QLabel(load_page_);
    load_caption_->setAlignment(Qt::AlignCenter);
    load_list_ = new QLabel(QStringLiteral("Vorkins Participating:"), load_page_);
    load_list_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    load_list_->setFont(fixed_font());
    load_list_->setObjectName(QStringLiteral("loadList"));
    progress_ = new QProgressBar(load_page_);
    // The bar runs from 0 to 2 * 1440, and show_panel sets it back to 0 each time the load panel
    // appears.
    progress_->setRange(0, 2 * 1440);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    cancel_load_ = new QPushButton(QStringLiteral("&Cancel"), load_page_);
    connect(cancel_load_, &QPushButton::clicked, this, &BattleScreen::cancel_load);
    lp->addWidget(load_title);
    lp->addWidget(load_heading_);
    lp->addWidget(load_caption_);
    lp->addWidget(load_list_, 1);
    lp->addWidget(progress_);
    auto* cl = new QHBoxLayout;
    cl->addStretch();
    cl->addWidget(cancel_load_);
    cl->addStretch();
    lp->addLayout(cl);
    pages_->addWidget(load_page_);

    // The battle picture, or the text view of "Fast mode".
    view_page_ = new QWidget(pages_);
    auto* vp = new QVBoxLayout(view_page_);
    vp->setContentsMargins(0, 0, 0, 0);
    // One stack for the three possible views: the picture, the text log and a blank page.
    view_stack_ = new QStackedWidget(view_page_);
    view_ = new BattleView(host_, b_, view_stack_);
    text_ = new QPlainTextEdit(view_stack_);
    text_->setReadOnly(true);
    text_->setFont(fixed_font());
    // Tab stops eight space widths apart, so tab-aligned columns in the log line up in the fixed
    // font.
    text_->setTabStopDistance(QFontMetricsF(text_->font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    blank_ = new QWidget(view_stack_);
    view_stack_->addWidget(view_);
    view_stack_->addWidget(text_);
    view_stack_->addWidget(blank_);
    vp->addWidget(view_stack_);
    pages_->addWidget(view_page_);

    // Parented to the view page but kept out of its layout: show_panel places it by hand over the
    // view.
    summary_button_ = new QPushButton(QStringLiteral("Battle complete, click here to see summary"), view_page_);
    summary_button_->setObjectName(QStringLiteral("summaryButton"));
    summary_button_->hide();
    connect(summary_button_, &QPushButton::clicked, this, &BattleScreen::summaryRequested);

    // A child of the picture widget, so it floats at its top-left corner over the battle and goes
    // wherever the picture goes.
    debug_box_ = new QWidget(view_);
    debug_box_->setObjectName(QStringLiteral("debugBox"));
    auto* db = new QVBoxLayout(debug_box_);
    db->setContentsMargins(4, 2, 4, 2);
    debug_text_ = new QLabel(debug_box_);
    debug_text_->setFont(fixed_font(7.5));
    db->addWidget(debug_text_);
    // Filled with placeholder values so the box has its size before the first real update.
    update_debug({}, {}, 0, false, QStringLiteral("nothing"));
    debug_box_->move(4, 4);
    debug_box_->hide();
    connect(&host_, &QtHost::debugDisplayChanged, this, &BattleScreen::update_debug);

    // The battle's buttons, hidden while the load panel shows: they belong
    // to the battle, not to its loading.
    bar_box_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_box_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    click_label_ = new QLabel(QStringLiteral("Click:  0     "), this);
    click_label_->setFont(fixed_font());
    // Wide enough for a six-digit click count, so the button row does not shift as the count
    // grows.
    click_label_->setMinimumWidth(QFontMetrics(fixed_font()).horizontalAdvance(QStringLiteral("Click:  000000 ")));
    cancel_battle_ = new QPushButton(QStringLiteral("&Cancel battle"), this);
    follow_ = new QPushButton(QStringLiteral("&Follow Cam"), this);
    names_ = new QPushButton(QStringLiteral("&Names on"), this);
    stats_ = new QPushButton(QStringLiteral("S&tatistics"), this);
    sound_ = new QPushButton(QStringLiteral("&Sound on"), this);
    music_ = new QPushButton(QStringLiteral("Pause &music"), this);
    slider_label_ = new QLabel(QStringLiteral("Slow"), this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 10);
    slider_->setPageStep(1);
    slider_->setMinimumWidth(56);  // eleven steps stay easy to hit at 640x480
    slider_->setMaximumWidth(90);
    slider_->setToolTip(QStringLiteral("Slows the battle down."));
    // No button takes Enter as the default while another widget has focus.
    for (QPushButton* btn : {cancel_battle_, follow_, names_, stats_, sound_, music_}) {
        btn->setAutoDefault(false);
        btn->setStyleSheet(QStringLiteral("padding: 2px 4px;"));  // the row fits 640x480
    }
    connect(cancel_battle_, &QPushButton::clicked, this, &BattleScreen::cancel_battle);
    connect(follow_, &QPushButton::clicked, this, &BattleScreen::followCamRequested);
    connect(names_, &QPushButton::clicked, this, &BattleScreen::toggle_names);
    connect(stats_, &QPushButton::clicked, this, &BattleScreen::statisticsRequested);
    connect(sound_, &QPushButton::clicked, this, &BattleScreen::toggle_sound);
    connect(music_, &QPushButton::clicked, this, &BattleScreen::toggle_music);
    // The host enables or disables the music button directly.
    connect(&host_, &QtHost::musicButton, music_, &QPushButton::setEnabled);
    // Every step of the slider, 0 to 10, goes straight into delay_setting.
    connect(slider_, &QSlider::valueChanged, this, &BattleScreen::slow_down_moved);
    bar->addWidget(click_label_);
    bar->addWidget(cancel_battle_);
    bar->addWidget(follow_);
    bar->addWidget(names_);
    bar->addWidget(stats_);
    bar->addWidget(sound_);
    bar->addWidget(music_);
    bar->addStretch();
    bar->addWidget(slider_label_);
    bar->addWidget(slider_);
    outer->addWidget(bar_box_);

    // The screen starts on the view page; the load panel appears only when the engine asks for it.
    pages_->setCurrentWidget(view_page_);
}

void BattleScreen::show_view_page() {
    pages_->setCurrentWidget(view_page_);
    // The text view wins over the picture; with neither shown the blank page fills the space.
    if (text_shown_) {
        view_stack_->setCurrentWidget(text_);
    } else if (picture_shown_) {
        view_stack_->setCurrentWidget(view_);
    } else {
        view_stack_->setCurrentWidget(blank_);
    }
}

void BattleScreen::show_panel(UiPanel panel, bool visible) {
    switch (panel) {
        case UiPanel::LoadPanel:
            if (visible) {
                progress_->setValue(0);
                pages_->setCurrentWidget(load_page_);
                // The battle buttons are hidden while loading and come back when the panel is
                // hidden.
                bar_box_->hide();
                cancel_load_->setFocus();
            } else {
                bar_box_->show();
                show_view_page();
            }
            break;
        case UiPanel::BattlePicture:
            picture_shown_ = visible;
            // Showing the picture clears the text flag, but hiding the text keeps the picture
            // flag, so the picture comes back when the text view goes.
            if (visible) text_shown_ = false;
            // While the load panel is up the flag is only stored; it takes effect when that panel
            // is hidden.
            if (pages_->currentWidget() == view_page_) show_view_page();
            break;
        case UiPanel::TextView:
            text_shown_ = visible;
            if (pages_->currentWidget() == view_page_) show_view_page();
            break;
        case UiPanel::SummaryButton:
            if (visible) {
                summary_button_->adjustSize();
                // The view stack's geometry and the button are both placed in the view page's
                // coordinates, so the button lands in the middle of the view.
                const QRect area = view_stack_->geometry();
                summary_button_->move(area.center() - summary_button_->rect().center());
                summary_button_->raise();
                summary_button_->show();
                summary_button_->setFocus();
            } else {
                summary_button_->hide();
            }
            break;
        case UiPanel::DebugLabels:
            debug_box_->setVisible(visible);
            break;
        case UiPanel::SlowDownSlider:
            slider_->setVisible(visible);
            slider_label_->setVisible(visible);
            break;
        default:
            break;
    }
}

void BattleScreen::set_text(UiText which, const QString& text) {
    switch (which) {
        case UiText::BattleFrame: frame_->setTitle(text); break;
        case UiText::ClickLabel: click_label_->setText(text); break;
        case UiText::LoadCaption: load_caption_->setText(text); break;
        case UiText::LoadHeading: load_heading_->setText(text); break;
        // Line ends are turned into LF before the label gets the list.
        case UiText::LoadList: load_list_->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); break;
        case UiText::SummaryButton:
            summary_button_->setText(text);
            summary_button_->adjustSize();
            break;
        case UiText::SoundButton: sound_->setText(text); break;
        case UiText::NamesButton: names_->setText(text); break;
        case UiText::MusicButton: music_->setText(text); break;
        case UiText::TextView: {
            // The log only grows during a battle: append what is new.
            const QString t = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // When the new text starts with what is shown, only the tail is inserted: shown
            // "a\nb\n" and new "a\nb\nc\n" insert "c\n"; anything else, or an empty log, replaces
            // the whole text.
            if (!shown_text_.isEmpty() && t.startsWith(shown_text_)) {
                QTextCursor end(text_->document());
                end.movePosition(QTextCursor::End);
                end.insertText(t.mid(shown_text_.size()));
            } else {
                text_->setPlainText(t);
            }
            shown_text_ = t;
            // Scrolled to the bottom, so the newest lines stay in sight.
            text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
            break;
        }
        default: break;
    }
}

// Only the view buttons change; cancel, sound and music keep their state.
void BattleScreen::enable_view_buttons(bool on) {
    follow_->setEnabled(on);
    names_->setEnabled(on);
    stats_->setEnabled(on);
}

void BattleScreen::cancel_load() { zentak::cancel_load(b_); }

void BattleScreen::cancel_battle() { zentak::cancel_battle(b_); }

void BattleScreen::toggle_names() {
    b_.settings.show_names = !b_.settings.show_names;
    names_->setText(b_.settings.show_names ? QStringLiteral("&Names off") : QStringLiteral("&Names on"));
    // Names are drawn only in the 2D bird's-eye view, even when the setting is on.
    view_->set_names_shown(b_.settings.show_names && b_.settings.view_mode == ViewMode::BirdsEye2D);
    savesettings(b_);
}

void BattleScreen::toggle_sound() {
    b_.settings.sound_on = !b_.settings.sound_on;
    sound_->setText(b_.settings.sound_on ? QStringLiteral("&Sound off") : QStringLiteral("&Sound on"));
    savesettings(b_);
}

void BattleScreen::toggle_music() { zentak::toggle_music(b_); }

// The slider's range 0..10 fits the 16-bit delay_setting.
void BattleScreen::slow_down_moved(int value) { b_.delay_setting = static_cast<int16_t>(value); }

void BattleScreen::update_debug(const QString& routine, const QString& command, int random, bool shield,
                                const QString& scan) {
    // Routine and command are cut to 28 characters so the box keeps a steady width.
    debug_text_->setText(QStringLiteral("Debug Data\nRoutine\n %1\nCommand\n %2\nRandom %3\nShield %4\nScan   %5")
                             .arg(routine.left(28), command.left(28))
                             .arg(random)
                             .arg(shield ? QStringLiteral("on") : QStringLiteral("off"), scan));
    debug_box_->adjustSize();
}

}  // namespace zentak::ui
