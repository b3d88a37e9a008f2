// zentak: the game window.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "config/command_line.h"
#include "ui/main_window.h"
#include "ui/qtext.h"
#include "util/files.h"
#include "util/text.h"

#ifndef ZENTAK_INSTALLED_DATA
#define ZENTAK_INSTALLED_DATA ""
#endif

using namespace zentak;
using namespace zentak::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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

    if (options.command_line.help) {
        const std::string help = command_line_help();
        if (options.dialogs == DialogMode::Scripted || no_screen) {
            std::printf("%s\n", cp1252_to_utf8(replace_all(help, "\r\n", "\n")).c_str());
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Zentak"), qs_lines(help));
            box.exec();
        }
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
