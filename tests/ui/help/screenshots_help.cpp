// Pictures of the help viewers: "How to play Zentak" in the main window at
// each window size, and the reference window with a topic found.
#include <QApplication>
#include <cstdio>
#include <QComboBox>
#include <QDir>

#include "ui/help/help_screen.h"
#include "ui/help/help_viewer.h"
#include "ui/help/reference_window.h"
#include "ui_fixture.h"

using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramFolder home;
    if (!home.ok()) return 1;
    for (int size = 1; size <= 3; ++size) {
        const QString tag = window_size_tag(size);
        auto w = start_game(home.path(), 5);
        w->apply_window_size(size);
        w->open_battle_setup();
        w->open_help();
        auto* screen = w->findChild<HelpScreen*>();
        if (!screen) return 1;
        save(w.get(), QStringLiteral("help-contents-") + tag);
        if (size == 1) {
            // Jumps chosen from the list: the title stands on the top line.
            for (int topic : {3, 8, 17}) {
                screen->viewer()->topic_list()->setCurrentIndex(topic);
                emit screen->viewer()->topic_list()->activated(topic);
                save(w.get(), QStringLiteral("help-topic-%1-").arg(topic + 1) + tag);
            }
            screen->close_help();
            w->open_help();
        }
    }
    ReferenceWindow ref(home.path());
    ref.show();
    save(&ref, QStringLiteral("reference-contents"));
    HelpViewer* v = ref.viewer();
    for (int topic : {0, 9, 15, 19}) {
        v->topic_list()->setCurrentIndex(topic);
        emit v->topic_list()->activated(topic);
        save(&ref, QStringLiteral("reference-topic-%1").arg(topic + 1));
    }
    // "&Find" on "2.11 Protection": its second occurrence selected.
    v->topic_list()->setCurrentIndex(11);
    ref.find_topic();
    ref.find_topic();
    save(&ref, QStringLiteral("reference-find"));
    std::printf("%d help screenshots\n", shots.saved());
    return shots.saved() > 0 ? 0 : 1;
}
