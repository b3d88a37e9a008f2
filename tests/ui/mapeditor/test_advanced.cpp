// The Advanced Settings dialog over the shipped blob.dat: the tree, the value
// box's checks and corrections by kind as the player types, "&Restore
// defaults", and closing: blob.dat written, the setup fields following.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "config/blob.h"
#include "config/settings.h"
#include "ui/advanced/advanced_dialog.h"
#include "ui/main_window.h"
#include "ui/qtext.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
// The value a key has in a blob.dat text.
std::string value_in(const std::string& text, const std::string& key) {
    // Walks the lines in order and compares the trimmed field that mid cuts at column 11 with the
    // key. On the first match it returns the trimmed field at column 51, so a key that appears
    // twice yields its first value.
    for (const std::string& line : split_lines(text))
        if (trim(mid(line, 11, 10)) == key) return trim(mid(line, 51, 10));
    // An absent key gives "(none)" rather than an empty string, so comparing it against a real
    // value fails instead of quietly matching.
    return "(none)";
}
// Copies the whole file into a std::string with an explicit size, so any zero byte in it does not
// cut the text short.
std::string read_text(const QString& path) {
    const QByteArray b = read_all(path);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
}  // namespace

// Each slot starts a game on its own fresh ProgramFolder, so files written by one test never reach
// another.
class TestAdvanced : public QObject {
    Q_OBJECT
private slots:
    void tree_of_rows_under_the_root();
    void typed_values_are_checked_by_kind_data();
    void typed_values_are_checked_by_kind();
    void restore_defaults_brings_back_the_factory_values();
    void closing_writes_blob_dat_and_the_setup_fields_follow();
    void every_row_is_edited_and_every_table_follows();
};

void TestAdvanced::tree_of_rows_under_the_root() {
    ProgramFolder home;
    auto w = start_game(home.path());
    AdvancedDialog d(w->host(), w->battle());
    // The dialog should open with a single root, expanded and shown in the label, and every other
    // node collapsed.
    QTreeWidget* t = d.tree();
    QCOMPARE(t->topLevelItemCount(), 1);
    QTreeWidgetItem* root = t->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Advanced Settings"));
    QCOMPARE(d.value_label()->text(), QStringLiteral("Advanced Settings"));
    QVERIFY(root->isExpanded());
    QVERIFY(root->childCount() > 0);
    // Every row with a caption is in the tree; every node but the root is collapsed.
    int shown = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        ++shown;
        if (*it != root) QVERIFY(!(*it)->isExpanded());
    }
    int captions = 0;
    // rows() is read from index 1 to kBlobRows, so slot 0 is never counted. A row whose caption
    // trims to empty has no tree item, which is why the item count must equal the count of
    // non-empty captions.
    for (int n = 1; n <= kBlobRows; ++n) captions += !trim(d.rows()[static_cast<size_t>(n)].caption).empty();
    QCOMPARE(shown, captions);
    // A grouping row: caption in the label, the box cleared and locked.
    d.select_node(d.item_of(QStringLiteral("cat_setup")));
    QCOMPARE(d.value_label()->text(), QStringLiteral("Battle setup"));
    QVERIFY(d.value_box()->text().isEmpty());
    QVERIFY(d.value_box()->isReadOnly());
    // The keystroke lands in a read-only box, so it is dropped and row 2's stored value is still
    // "X".
    QTest::keyClicks(d.value_box(), QStringLiteral("5"));
    QCOMPARE(d.rows()[2].value, std::string("X"));
}

void TestAdvanced::typed_values_are_checked_by_kind_data() {
    // Each case holds the node key, the label it should show, the text typed over a selected box,
    // what the box then holds, and the one message expected (empty for none).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    const QString int0 = QStringLiteral("This number cannot be below -32767 or above 32767.");
    const QString int1 = QStringLiteral("This number cannot be below 1 or above 32767.");
    const QString pcnt = QStringLiteral("This number cannot be below 0 or above 100.");
    QTest::newRow("int0 in range") << "f3" << "Fuel per missile (32767 max)" << "-120" << "-120" << "";
    // The three kinds correct differently. int0 turns the out-of-range "40000" into "0", not
    // 32767. int1 raises "0" to "1". pcnt lowers "150" to "100". Each correction comes with that
    // kind's range message.
    QTest::newRow("int0 too large") << "f3" << "Fuel per missile (32767 max)" << "40000" << "0" << int0;
    QTest::newRow("int1 in range") << "m3" << "Battles per start (1 - 32767)" << "12" << "12" << "";
    QTest::newRow("int1 zero") << "m3" << "Battles per start (1 - 32767)" << "0" << "1" << int1;
    QTest::newRow("pcnt in range") << "d4" << "Direct hit damage (%) (0 - 100)" << "55" << "55" << "";
    QTest::newRow("pcnt too large") << "d4" << "Direct hit damage (%) (0 - 100)" << "150" << "100" << pcnt;
}

void TestAdvanced::typed_values_are_checked_by_kind() {
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, message);
    ProgramFolder home;
    auto w = start_game(home.path());
    // Messages from starting the game are cleared, so only the dialog's own message is compared.
    w->host().messages.clear();
    AdvancedDialog d(w->host(), w->battle());
    QTreeWidgetItem* item = d.item_of(key);
    QVERIFY(item);
    // Making the item current, as a click would, fills the label and unlocks the box.
    d.tree()->setCurrentItem(item);
    QCOMPARE(d.value_label()->text(), label);
    QVERIFY(!d.value_box()->isReadOnly());
    // Selecting all first makes the typed keys replace the old value instead of adding to it.
    d.value_box()->selectAll();
    QTest::keyClicks(d.value_box(), typed);
    QCOMPARE(d.value_box()->text(), box);
    int row = 0;
    // Finds the last row whose node_key matches, to check that the row's stored value follows the
    // corrected box.
    for (int n = 1; n <= kBlobRows; ++n)
        if (qs(d.rows()[static_cast<size_t>(n)].node_key) == key) row = n;
    QCOMPARE(qs(d.rows()[static_cast<size_t>(row)].value), box);
    QCOMPARE(w->host().messages.empty() ? QString() : qs(w->host().messages.back()), message);
    // Typing "40000" is five keystrokes, yet at most one message may appear.
    QVERIFY(w->host().messages.size() <= 1);
}

void TestAdvanced::restore_defaults_brings_back_the_factory_values() {
    ProgramFolder home;
    auto w = start_game(home.path());
    AdvancedDialog d(w->host(), w->battle());
    d.tree()->setCurrentItem(d.item_of(QStringLiteral("f3")));
    d.value_box()->selectAll();
    QTest::keyClicks(d.value_box(), QStringLiteral("77"));
    // The factory value comes from defaults.dat. Checking that it differs from "77" makes the
    // restore visible.
    const std::string factory = value_in(read_text(home.file(QStringLiteral("defaults.dat"))), "f3");
    QVERIFY(factory != "77");
    // The action is found by its object name and triggered directly, without opening a menu.
    d.findChild<QAction*>(QStringLiteral("restoreDefaults"))->trigger();
    QCOMPARE(d.value_box()->text(), qs(factory));
    const std::string defaults = read_text(home.file(QStringLiteral("defaults.dat")));
    // After the restore, every row with a node key holds its defaults.dat value, not just the one
    // that was edited.
    for (int n = 1; n <= kBlobRows; ++n) {
        const AdvancedSetting& r = d.rows()[static_cast<size_t>(n)];
        if (!r.node_key.empty()) QCOMPARE(r.value, value_in(defaults, r.node_key));
    }
}

void TestAdvanced::closing_writes_blob_dat_and_the_setup_fields_follow() {
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    QCOMPARE(setup->field(SetupField::StartAmmo)->text(), QStringLiteral("30"));
    bool seen = false;
    // The button opens the dialog modally and click() returns only once it closes. So the edits
    // are queued with a zero timer, which runs inside the dialog's own event loop, and seen proves
    // the lambda actually found the dialog.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<AdvancedDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->tree()->setCurrentItem(d->item_of(QStringLiteral("a2")));  // Starting ammo
        d->value_box()->selectAll();
        QTest::keyClicks(d->value_box(), QStringLiteral("55"));
        d->tree()->setCurrentItem(d->item_of(QStringLiteral("f3")));  // Fuel per missile
        d->value_box()->selectAll();
        QTest::keyClicks(d->value_box(), QStringLiteral("31"));
        d->close();
    });
    for (QPushButton* b : setup->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Advanced settin&gs")) b->click();
    QVERIFY(seen);
    const std::string blob = read_text(home.file(QStringLiteral("blob.dat")));
    // The written blob.dat has exactly kBlobRows lines, each 70 characters long, so each field
    // stays in its fixed column.
    QCOMPARE(split_lines(blob).size(), size_t(kBlobRows));
    QCOMPARE(value_in(blob, "a2"), std::string("55"));
    QCOMPARE(value_in(blob, "f3"), std::string("31"));
    for (const std::string& line : split_lines(blob)) QCOMPARE(line.size(), size_t(70));
    // loadblob after closing: the tables and the setup field.
    QCOMPARE(w->battle().settings.start_ammo, std::string("55"));
    QCOMPARE(w->battle().tables.fuel_cost[1], int16_t(31));
    QCOMPARE(setup->field(SetupField::StartAmmo)->text(), QStringLiteral("55"));
}

void TestAdvanced::every_row_is_edited_and_every_table_follows() {
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    int edited = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<AdvancedDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        // Every node, the way a player opens them: 3 fits every kind.
        for (QTreeWidgetItemIterator it(d->tree()); *it; ++it) {
            d->tree()->setCurrentItem(*it);
            if (d->value_box()->isReadOnly()) continue;
            d->value_box()->selectAll();
            QTest::keyClicks(d->value_box(), QStringLiteral("3"));
            ++edited;
        }
        d->close();
    });
    for (QPushButton* b : setup->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Advanced settin&gs")) b->click();
    QVERIFY(edited > 60);
    const std::string blob = read_text(home.file(QStringLiteral("blob.dat")));
    int threes = 0;
    // Lines with an empty value_kind are grouping rows. Every other row must hold "3", and their
    // count must equal edited, so every edited row was written and no other row carries a value.
    for (const std::string& line : split_lines(blob)) {
        const AdvancedSetting r = parse_row(line);
        if (r.value_kind.empty()) continue;
        QCOMPARE(r.value, std::string("3"));
        ++threes;
    }
    QCOMPARE(threes, edited);
    const Battle& b = w->battle();
    QCOMPARE(b.tables.fuel_cost[1], int16_t(3));
    QCOMPARE(b.tables.ammo_cost[6], int16_t(3));
    QCOMPARE(b.tables.burn_cost[25], int16_t(3));
    QCOMPARE(b.tables.point_award[24], int16_t(3));
    // The same typed "3" is read by kind: a per-cent row becomes 0.03 as a fraction, while a
    // damage-point row stays 3.0.
    QCOMPARE(b.tables.damset[1], 0.03f);   // per cent
    QCOMPARE(b.tables.damset[4], 3.0f);    // damage points
    QCOMPARE(b.queen_penalty, int16_t(3));
    // All eleven setup fields follow the reloaded values.
    for (SetupField f : {SetupField::StartAmmo, SetupField::MaxDamage, SetupField::StartFuel, SetupField::FlagAmmo,
                         SetupField::FlagFuel, SetupField::Overheat, SetupField::NodeAmmo, SetupField::NodeFuel,
                         SetupField::NodePoints, SetupField::ClickLimit, SetupField::BattleCount})
        QCOMPARE(setup->field(f)->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestAdvanced)
#include "test_advanced.moc"
