/*
 * Runs one battle on the map being edited, in a modal window with its own QtHost and Battle, so
 * the player's battle record is left as it is. The constructor copies the player's folders,
 * settings and tables, writes the editor's map text to test.map in a temporary folder, picks the
 * programs from the A.I. folder and prepares the battle. It then builds a caption, a BattleView
 * and a bar with the click label and the Stop and Close buttons. run() blocks inside start_battles
 * until the battle ends. stop_battle clears battle_active, and closeEvent holds the window open
 * while the loop runs, closing it once run returns.
 */
#include "ui/mapeditor/test_battle_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "arena/map_editor.h"
#include "config/settings.h"
#include "ui/battle_view.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/files.h"

namespace zentak::ui {

// host_ is declared before b_, so it is built first and can be handed to the new Battle.
TestBattleWindow::TestBattleWindow(const QtHost& main_host, const Battle& player, const std::string& map_text,
                                   int view_size, QWidget* parent)
    : QWidget(parent, Qt::Window), b_(std::make_unique<Battle>(host_)) {
    setWindowTitle(QStringLiteral("Zentak Map Editor - Test battle"));
    setWindowModality(Qt::ApplicationModal);  // one battle at a time
    setAttribute(Qt::WA_DeleteOnClose);
    Battle& b = *b_;
    b.home = player.home;
    b.vorkin_path = player.vorkin_path;
    b.map_path = player.map_path;
    b.settings = player.settings;
    b.tables = player.tables;
    b.queen_penalty = player.queen_penalty;
    // set_home reads the media settings of the player's folder before attach, and attach lets
    // music and CD notifications reach this battle.
    host_.set_home(qs(b.home));
    host_.attach(&b);
    host_.set_dialog_parent(this);
    host_.dialog_mode = main_host.dialog_mode;
    // host_ has no seeded clock here, so the seed comes from the wall clock.
    b.rng.reseed_from_clock(host_.clock());

    // The map as it stands in the editor, in a folder of its own.
    const std::string map_path = cs(dir_.filePath(QStringLiteral("test.map")));
    // dir_ is a QTemporaryDir, so test.map goes away with the window.
    write_file_atomic(map_path, map_text);
    const Folders folders = read_folders(b);
    for (const std::string& name : test_battle_programs(list_files(folders.ai_folder, ".ai")))
        programs_.push_back(b.vorkin_path + name);
    prepare_test_battle(b, map_path, programs_, view_size);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(3);
    caption_ = new QLabel(this);
    QStringList names;
    // Backslashes become slashes so that QFileInfo finds the name on any platform; for example
    // "ai\x.ai" gives "x.ai".
    for (const std::string& p : programs_) names << QFileInfo(qs(p).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    caption_->setText(QStringLiteral("Test battle: ") + names.join(QStringLiteral(" against ")));
    view_ = new BattleView(host_, b, this);
    view_->setFixedSize(arena_size(b.settings.view_size));
    view_->set_names_shown(true);
    auto* bar = new QHBoxLayout;
    click_ = new QLabel(this);
    click_->setFont(fixed_font(9));
    stop_ = new QPushButton(QStringLiteral("&Stop battle"), this);
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    connect(stop_, &QPushButton::clicked, this, &TestBattleWindow::stop_battle);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(click_, 1);
    bar->addWidget(stop_);
    bar->addWidget(close_);
    l->addWidget(caption_);
    l->addWidget(view_);
    l->addLayout(bar);
    // Only the click label is taken from the host; per-click texts reach it when the host flushes
    // at frame time.
    connect(&host_, &QtHost::textChanged, this, [this](UiText which, const QString& text) {
        if (which == UiText::ClickLabel) click_->setText(text);
    });
    set_slow_down(1);  // slow enough to watch
}

TestBattleWindow::~TestBattleWindow() = default;

void TestBattleWindow::run() {
    if (running_) return;
    // With fewer than two programs it still emits finished, so anything waiting on the signal can
    // go on.
    if (programs_.size() < 2) {
        host_.message("The test battle needs two A.I. files in the A.I. folder.", MessageIcon::Exclamation, "Zentak");
        outcome_ = StartOutcome::Stopped;
        emit finished();
        return;
    }
    running_ = true;
    stop_->setEnabled(true);
    outcome_ = start_battles(*b_);
    // The last per-click texts are shown now, so the click label holds the final count before the
    // closing words are appended.
    host_.flush();
    running_ = false;
    stop_->setEnabled(false);
    click_->setText(outcome_ == StartOutcome::Ran ? click_->text() + QStringLiteral("  Test battle over.")
                                                  : QStringLiteral("The test battle did not start."));
    emit finished();
    // close_after_ is set only by a close request made while the battle ran.
    if (close_after_) close();
}

void TestBattleWindow::stop_battle() { b_->battle_active = 0; }

void TestBattleWindow::closeEvent(QCloseEvent* e) {
    if (running_) {
        // The battle loop still runs below this call: stop it and close once it has returned.
        stop_battle();
        close_after_ = true;
        // Ignoring the event keeps the window alive; with WA_DeleteOnClose it would otherwise be
        // deleted while run is still on the stack.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

}  // namespace zentak::ui
