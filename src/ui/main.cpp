// zentak: the game window.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/command_line.h"
#include "config/program_folder.h"
#include "ui/main_window.h"
#include "ui/qtext.h"
#include "util/files.h"
#include "util/text.h"

#ifndef ZENTAK_INSTALLED_DATA
#define ZENTAK_INSTALLED_DATA ""
#endif

using namespace zentak;
using namespace zentak::ui;

namespace {

constexpr const char* kNoDisplay =
    "zentak: no display found; to run without a screen use zentak-cli (zentak-cli run demo.scn), or "
    "QT_QPA_PLATFORM=offscreen zentak /S:demo.scn --print-summary\n";

// The command line help, for a terminal: the game's switches, then ours.
void print_help() {
    std::printf("%s\n\n", cp1252_to_utf8(replace_all(command_line_help(), "\r\n", "\n")).c_str());
    std::printf(
        "Options of this build:\n"
        "--home DIR        use DIR as the program folder (else $ZENTAK_HOME, the program's folder,\n"
        "                  or ~/.local/share/zentak)\n"
        "--print-summary   after an unattended run (/S:), print the summary and end\n"
        "-h, --help        this help\n"
        "Environment: ZENTAK_SEED=N makes a run repeatable.\n");
}

bool wants_help(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

// Whether Qt will look for an X or Wayland display that is not there.
bool display_missing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "-platform")) return false;  // the player chose a platform
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) && std::strncmp(platform, "wayland", 7))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(wayland && *wayland);
}

// A display that is named but cannot be reached makes Qt abort while the
// application is built: a fatal message then turns into our one line and
// exit status 1; other messages pass as usual.
QtMessageHandler previous_handler = nullptr;
void fatal_means_no_display(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (previous_handler) previous_handler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (wants_help(argc, argv)) {
        print_help();
        return 0;
    }
    if (display_missing(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    previous_handler = qInstallMessageHandler(fatal_means_no_display);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous_handler);
    QApplication::setApplicationName(QStringLiteral("Zentak"));

    // Our own options first; everything else is the game's command line.
    std::string home_option;
    bool print_summary = false;
    std::string command_line;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--home") && i + 1 < args.size()) {
            home_option = args[++i].toStdString();
        } else if (a == QLatin1String("--print-summary")) {
            print_summary = true;
        } else {
            command_line += (command_line.empty() ? "" : " ") + cs(a);
        }
    }

    StartOptions options;
    options.home = QString::fromStdString(choose_home(home_option, executable_dir(), ZENTAK_INSTALLED_DATA));
    options.command_line = parse_command_line(command_line);
    options.print_summary = print_summary;
    if (const char* seed = std::getenv("ZENTAK_SEED"); seed && *seed)
        options.seed = std::strtoull(seed, nullptr, 10);
    const bool no_screen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const bool unattended = !trim(options.command_line.scenariofile).empty();
    if (print_summary || (no_screen && unattended)) options.dialogs = DialogMode::Scripted;
    // Runs nobody watches go at full speed and leave the player's slider alone.
    if (print_summary || no_screen || unattended) options.slow_down = SlowDownMemory::Off;

    if (options.command_line.help) {
        const std::string help = command_line_help();
        if (options.dialogs == DialogMode::Scripted || no_screen) {
            std::printf("%s\n", cp1252_to_utf8(replace_all(help, "\r\n", "\n")).c_str());
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Zentak"), qs_lines(help));
            box.exec();
        }
    }

    if (trim(options.command_line.openeditfile).empty()) {
        // A folder without the game's data is named, and the installed data
        // (or the data beside this program) offered to fill it.
        QtHost asker;
        asker.dialog_mode = options.dialogs;
        asker.echo_messages = options.dialogs == DialogMode::Scripted;
        check_program_folder(asker, cs(options.home), {ZENTAK_INSTALLED_DATA, executable_dir()});
    }

    MainWindow window(options);
    window.host().echo_messages = options.dialogs == DialogMode::Scripted;
    int status = 0;
    if (print_summary) {
        QObject::connect(&window, &MainWindow::activated, &app, [&] {
            if (window.unattended_outcome() == RunOutcome::Ran) {
                // As saved: the summary and a closing line end.
                const std::string text = window.battle().summary_text + "\r\n";
                std::fputs(cp1252_to_utf8(replace_all(text, "\r\n", "\n")).c_str(), stdout);
                std::fflush(stdout);
            } else {
                status = 1;
            }
            window.close();
            QApplication::quit();
        });
    }
    window.show();
    const int rc = app.exec();
    return status ? status : rc;
}
