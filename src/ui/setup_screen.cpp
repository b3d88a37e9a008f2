/*
 * Builds and runs the battle setup screen as a stacked layout of two pages: the main page and the
 * "Music, video and other settings" panel. Widget handlers write straight into the shared Battle's
 * settings and usually call savesettings. show_settings and show_field copy the settings back into
 * the widgets while `updating_` is true, so the toggled and valueChanged handlers fired by those
 * updates return at once. The battle list's lamps and labels are redrawn by caral from
 * `label_texts_`, which rebuild_battle_view and the add handlers fill first. Actions that leave
 * the screen are passed on as signals.
 */
#include "ui/setup_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "arena/map.h"
#include "config/config_ini.h"
#include "config/scenario.h"
#include "config/settings.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "engine/music.h"
#include "engine/startup.h"
#include "config/blob.h"
#include "ui/advanced/advanced_dialog.h"
#include "ui/arena_picture.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "ui/setup_rules.h"
#include "ui/sound/sound_settings.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak::ui {

// Holding the right button over the list and dragging calls on_right_drag once per press. A right
// press never selects, so the callback acts on the item that was already current.
class AiFileList : public QListWidget {
public:
    explicit AiFileList(QWidget* parent) : QListWidget(parent) {}
    std::function<void()> on_right_drag;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Reset on every press so each new right-button drag can ask once more.
        right_drag_asked_ = false;
        if (e->button() == Qt::RightButton) return;  // the right button never changes the selection
        QListWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // The flag stops a long drag from calling back on every move, and the move is not passed
        // on to the list.
        if ((e->buttons() & Qt::RightButton) && currentItem() && !right_drag_asked_ && on_right_drag) {
            right_drag_asked_ = true;
            on_right_drag();
            return;
        }
        QListWidget::mouseMoveEvent(e);
    }

private:
    bool right_drag_asked_ = false;
};

namespace {

// One row per numeric setup field, used to build its line edit and, when there is a range, its
// slider.
struct FieldInfo {
    SetupField field;
    const char* label;
    int min, max;      // slider range; min > max: no slider
    int max_length;    // 0: no limit
};

// Table order is grid order. NodeFixedX and NodeFixedY have min > max, so they get no slider and
// are placed on the settings panel instead of the grid.
const FieldInfo kFields[] = {
    {SetupField::StartAmmo, "Start ammo", 0, 99, 2},
    {SetupField::MaxDamage, "Max damage", 0, 99, 2},
    {SetupField::StartFuel, "Start fuel", 0, 9999, 4},
    {SetupField::Overheat, "Overheat", 0, 500, 0},
    {SetupField::FlagAmmo, "Flag ammo", 0, 9999, 0},
    {SetupField::FlagFuel, "Flag fuel", 0, 9999, 0},
    {SetupField::NodePoints, "Node points", 1, 9999, 0},
    {SetupField::NodeFuel, "Node fuel", 0, 9999, 0},
    {SetupField::NodeAmmo, "Node ammo", 0, 99, 0},
    {SetupField::ClickLimit, "Stop at click", 0, 32767, 0},
    {SetupField::BattleCount, "Battles", 1, 32767, 0},
    {SetupField::MarkedUnit, "Marked Vorkin", 1, 10, 0},
    {SetupField::NodeFixedX, "x", 1, 0, 0},
    {SetupField::NodeFixedY, "y", 1, 0, 0},
};

// Linear search over the table; a field not listed gets the first row.
const FieldInfo& info(SetupField f) {
    for (const FieldInfo& i : kFields)
        if (i.field == f) return i;
    return kFields[0];
}

// A check box of the Options box and the BattleSettings flag it sets.
struct SwitchInfo {
    const char* caption;
    bool BattleSettings::*flag;
};

// Each caption is also the check box's object name, which show_settings uses to find the box
// again. Captions must therefore stay unique.
const SwitchInfo kSwitches[] = {
    {"Sound effects on", &BattleSettings::sound_on},
    {"Debug mode on for marked Vorkin", &BattleSettings::debug_marked},
    {"Show Vorkin names in Birds Eye view", &BattleSettings::show_names},
    {"Save map snapshot to summary (text)", &BattleSettings::map_snapshot},
    {"Show battle settings in summary", &BattleSettings::show_settings},
    {"Disable IFF codes (no friendly Vorkins)", &BattleSettings::iff_off},
    {"Disable strategy node", &BattleSettings::node_off},
    {"Last Vorkin alive fuel to point bonus", &BattleSettings::last_alive_bonus},
    {"Blood mode (no health points)", &BattleSettings::blood_mode},
    {"End battle if Vorkins stop roaming", &BattleSettings::stop_roaming_end},
    {"One click, one command.", &BattleSettings::one_command_per_click},
    {"Disable shield overheat", &BattleSettings::overheat_off},
    {"Battle ends on Queens death", &BattleSettings::queen_death_ends},
    {"Save 2D recording to file listed below", &BattleSettings::save_2d},
    {"Save 3D recording to file listed below", &BattleSettings::save_3d},
    {"Save full battle summaries to file", &BattleSettings::save_full_summaries},
    {"Use Tournament Battle Settings", &BattleSettings::use_tournament_settings},
};

struct ViewInfo {
    const char* caption;
    ViewMode mode;
};
// Captions double as the radio buttons' object names for show_settings' lookup.
const ViewInfo kViews[] = {{"Text Only", ViewMode::TextOnly},
                           {"2D Follow", ViewMode::Follow2D},
                           {"2D   Birds Eye", ViewMode::BirdsEye2D},
                           {"3D", ViewMode::View3D}};
// Size value s (1..3) uses kSizes[s - 1]. The 2D and 3D groups share these captions, so their
// object names carry a "2D " or "3D " prefix.
const char* const kSizes[] = {"640x480", "800x600", "1024x768"};

constexpr int kLampSize = 16;  // the lamp pictures are 16 x 16

// Uses the resource picture when resource_file finds one, scaled to 16 x 16. Otherwise it draws a
// circle: green for 81, red for 83, dark grey for any other value.
QPixmap lamp_picture(const QString& home, int resource) {
    if (!resource_file(home, resource).isEmpty())
        return QPixmap::fromImage(load_resource(home, resource, {kLampSize, kLampSize}));
    QImage img(kLampSize, kLampSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = resource == 81 ? QColor(60, 220, 80) : resource == 83 ? QColor(240, 50, 40) : QColor(60, 64, 72);
    p.setBrush(c);
    p.setPen(QColor(20, 20, 20));
    p.drawEllipse(QRectF(2, 2, kLampSize - 4, kLampSize - 4));
    return QPixmap::fromImage(img);
}

QString list_text(const std::string& s) { return qs(s); }

}  // namespace

// Page 0 is the main page and page 1 the panel. Later code casts layout() to QStackedLayout, so
// this stack must stay the widget's layout.
SetupScreen::SetupScreen(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    auto* stack = new QStackedLayout(this);
    main_page_ = new QWidget(this);
    panel_ = new SettingsPanel(this);
    stack->addWidget(main_page_);
    stack->addWidget(panel_);

    auto* outer = new QVBoxLayout(main_page_);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Battle setup"), main_page_);
    title->setObjectName(QStringLiteral("screenTitle"));
    outer->addWidget(title);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    outer->addLayout(top, 1);

    // A.I. files.
    auto* ai_box = new QGroupBox(QStringLiteral("A.I. files"), main_page_);
    auto* ai_l = new QVBoxLayout(ai_box);
    ai_l->setContentsMargins(3, 3, 3, 3);
    ai_l->setSpacing(2);
    ai_list_ = new AiFileList(ai_box);
    ai_list_->setToolTip(QStringLiteral("Double-click adds a Vorkin to the battle list; drag with the right button to rename it."));
    // A right-button drag opens the rename question for the current A.I. file.
    ai_list_->on_right_drag = [this] { rename_selected(); };
    connect(ai_list_, &QListWidget::itemDoubleClicked, this, &SetupScreen::add_ai_file);
    connect(ai_list_, &QListWidget::itemClicked, this, &SetupScreen::select_ai_file);
    ai_l->addWidget(ai_list_, 1);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), ai_box);
    auto* program = new QPushButton(QStringLiteral("&Program A.I."), ai_box);
    connect(browse, &QPushButton::clicked, this, &SetupScreen::browse_ai_file);
    connect(program, &QPushButton::clicked, this, &SetupScreen::program_ai);
    ai_l->addWidget(browse);
    ai_l->addWidget(program);
    ai_box->setFixedWidth(128);
    top->addWidget(ai_box);

    // The battle list: labels with lamps, then the view lines.
    auto* list_box = new QGroupBox(QStringLiteral("Battle list"), main_page_);
    auto* list_l = new QVBoxLayout(list_box);
    list_l->setContentsMargins(3, 3, 3, 3);
    list_l->setSpacing(0);
    // Lamps and labels are stored at indices 1..kMaxUnits, matching the slot numbers used by
    // lamp_state and caral.
    for (int k = 1; k <= kMaxUnits; ++k) {
        auto* row = new QHBoxLayout;
        row->setSpacing(3);
        auto* lamp = new QLabel(list_box);
        lamp->setFixedSize(kLampSize, kLampSize);
        auto* label = new QLabel(qs(zentak::battle_list_label(b_, k - 1)), list_box);
        label->setFont(fixed_font(7.5));
        label->setCursor(Qt::PointingHandCursor);
        // The "slot" property tells eventFilter which unit a released click on this label marks.
        label->installEventFilter(this);
        label->setProperty("slot", k);
        lamps_[static_cast<size_t>(k)] = lamp;
        labels_[static_cast<size_t>(k)] = label;
        row->addWidget(lamp);
        row->addWidget(label, 1);
        list_l->addLayout(row);
    }
    battle_view_ = new QListWidget(list_box);
    battle_view_->setFont(fixed_font(7));
    battle_view_->setMaximumHeight(60);
    // Whole paths do not fit the narrow box: the middle is elided and the
    // tool tip shows the path.
    battle_view_->setTextElideMode(Qt::ElideMiddle);
    battle_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    battle_view_->setUniformItemSizes(true);
    // A first-time player's way in, shown while the battle list is empty.
    // It takes the list's place until the first file is added.
    hint_ = new QLabel(QStringLiteral("Double-click an A.I. file to add it to the battle."), list_box);
    hint_->setObjectName(QStringLiteral("emptyListHint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setMaximumHeight(60);
    hint_->setStyleSheet(QStringLiteral("color: #ffd66b; border: 1px dashed #3d4e6a;"));
    // Clicking a view line marks the unit numbered by its row plus one.
    connect(battle_view_, &QListWidget::itemClicked, this, &SetupScreen::mark_by_line);
    list_l->addSpacing(3);
    list_l->addWidget(battle_view_, 1);
    list_l->addWidget(hint_, 1);
    auto* clear = new QPushButton(QStringLiteral("&Clear battle list"), list_box);
    connect(clear, &QPushButton::clicked, this, &SetupScreen::clear_battle_list);
    list_l->addSpacing(2);
    list_l->addWidget(clear);
    list_box->setFixedWidth(164);
    top->addWidget(list_box);

    // Maps, preview, backgrounds, scenarios.
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    auto* map_box = new QGroupBox(QStringLiteral("Arena"), main_page_);
    auto* map_l = new QGridLayout(map_box);
    map_l->setContentsMargins(3, 3, 3, 3);
    map_l->setSpacing(2);
    map_list_ = new QListWidget(map_box);
    connect(map_list_, &QListWidget::itemClicked, this, &SetupScreen::choose_map);
    preview_ = new QLabel(map_box);
    preview_->setFixedSize(180, 132);
    preview_->setFrameShape(QFrame::Box);
    map_name_ = new QLabel(map_box);
    map_name_->setFont(fixed_font(7));
    background_list_ = new QComboBox(map_box);
    // `activated` fires only on a user choice, so the programmatic setCurrentIndex in
    // refresh_backgrounds does not overwrite background_title.
    connect(background_list_, &QComboBox::activated, this, &SetupScreen::choose_background);
    auto* browse_map_btn = new QPushButton(QStringLiteral("Bro&wse"), map_box);
    connect(browse_map_btn, &QPushButton::clicked, this, &SetupScreen::browse_map);
    // The map list spans rows 0 and 1 of column 0, with Browse beneath it. The preview, map name
    // and background choice stack in column 1.
    map_l->addWidget(map_list_, 0, 0, 2, 1);
    map_l->addWidget(preview_, 0, 1);
    map_l->addWidget(map_name_, 1, 1);
    map_l->addWidget(background_list_, 2, 1);
    map_l->addWidget(browse_map_btn, 2, 0);
    right->addWidget(map_box);
    auto* scn_box = new QGroupBox(QStringLiteral("Scenarios"), main_page_);
    auto* scn_l = new QVBoxLayout(scn_box);
    scn_l->setContentsMargins(3, 3, 3, 3);
    scn_l->setSpacing(2);
    // Entries are the title in 200 characters and then the file name; in a
    // fixed-width font without sideways scrolling only the title shows.
    scenario_list_ = new QListWidget(scn_box);
    scenario_list_->setFont(fixed_font(8));
    scenario_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scenario_list_->setTextElideMode(Qt::ElideNone);
    connect(scenario_list_, &QListWidget::itemClicked, this, &SetupScreen::load_scenario);
    auto* create = new QPushButton(QStringLiteral("Create &scenario"), scn_box);
    connect(create, &QPushButton::clicked, this, &SetupScreen::create_scenario);
    scn_l->addWidget(scenario_list_, 1);
    scn_l->addWidget(create);
    right->addWidget(scn_box, 1);
    top->addLayout(right, 1);

    // The numeric fields with their sliders.
    auto* fields_box = new QGroupBox(QStringLiteral("Battle settings"), main_page_);
    auto* grid = new QGridLayout(fields_box);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    // Creates a field's line edit, named after its label, and its slider when min <= max. Both
    // widgets end in apply_field followed by show_field, so changing one updates the other.
    auto make_field = [&](SetupField f, QWidget* owner) {
        const FieldInfo& fi = info(f);
        auto* edit = new QLineEdit(owner);
        edit->setObjectName(QString::fromLatin1(fi.label));
        edit->setFixedWidth(44);
        if (fi.max_length) edit->setMaxLength(fi.max_length);
        // textEdited fires only for typing, not for setText, so show_field writing the box back
        // does not loop.
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& t) { field_edited(f, t); });
        fields_[f] = edit;
        if (fi.min <= fi.max) {
            auto* slider = new QSlider(Qt::Horizontal, owner);
            slider->setRange(fi.min, fi.max);
            slider->setFixedWidth(70);
            connect(slider, &QSlider::valueChanged, this, [this, f](int v) { slider_moved(f, v); });
            sliders_[f] = slider;
        }
    };
    int n = 0;
    for (const FieldInfo& fi : kFields) {
        if (fi.field == SetupField::NodeFixedX || fi.field == SetupField::NodeFixedY) continue;
        make_field(fi.field, fields_box);
        // Four fields per column group, three grid columns per group. Example: n = 5 gives row 1,
        // column 3, so the label goes in column 3, the edit in 4 and the slider in 5.
        const int row = n % 4, col = (n / 4) * 3;
        grid->addWidget(new QLabel(QString::fromLatin1(fi.label), fields_box), row, col);
        grid->addWidget(fields_[fi.field], row, col + 1);
        // Every field placed here has min <= max, so its slider exists.
        grid->addWidget(sliders_[fi.field], row, col + 2);
        ++n;
    }
    outer->addWidget(fields_box);

    // The screen's buttons.
    auto* bar = new QGridLayout;
    bar->setSpacing(3);
    start_ = new QPushButton(QStringLiteral("Start &battle simulation!"), main_page_);
    start_->setObjectName(QStringLiteral("startButton"));
    // Start stays disabled until an entry is added or rebuild_battle_view finds a non-empty list.
    start_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, &SetupScreen::start_battle);
    auto* last = new QPushButton(QStringLiteral("&Last summary"), main_page_);
    connect(last, &QPushButton::clicked, this, &SetupScreen::lastSummaryRequested);
    auto* more = new QPushButton(QStringLiteral("Music, video and other settings"), main_page_);
    connect(more, &QPushButton::clicked, this, &SetupScreen::show_settings_panel);
    auto* tournament = new QPushButton(QStringLiteral("&Tournament mode"), main_page_);
    connect(tournament, &QPushButton::clicked, this, &SetupScreen::tournamentRequested);
    auto* replay = new QPushButton(QStringLiteral("&View recorded battles"), main_page_);
    connect(replay, &QPushButton::clicked, this, &SetupScreen::replayRequested);
    auto* map_editor = new QPushButton(QStringLiteral("&Map editor"), main_page_);
    connect(map_editor, &QPushButton::clicked, this, &SetupScreen::mapEditorRequested);
    auto* advanced = new QPushButton(QStringLiteral("&Advanced settin&gs"), main_page_);
    connect(advanced, &QPushButton::clicked, this, &SetupScreen::advanced_settings);
    auto* help = new QPushButton(QStringLiteral("&Help"), main_page_);
    connect(help, &QPushButton::clicked, this, &SetupScreen::helpRequested);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), main_page_);
    connect(exit, &QPushButton::clicked, this, &SetupScreen::exitRequested);
    bar->addWidget(start_, 0, 0, 1, 2);
    bar->addWidget(last, 0, 2);
    bar->addWidget(more, 0, 3, 1, 2);
    bar->addWidget(help, 0, 5);
    bar->addWidget(tournament, 1, 0);
    bar->addWidget(replay, 1, 1);
    bar->addWidget(map_editor, 1, 2);
    bar->addWidget(advanced, 1, 3, 1, 2);
    bar->addWidget(exit, 1, 5);
    outer->addLayout(bar);

    // "Music, video and other settings".
    auto* pl = new QVBoxLayout(panel_);
    pl->setContentsMargins(6, 4, 6, 6);
    pl->setSpacing(4);
    auto* ptitle = new QLabel(QStringLiteral("Music, video and other settings"), panel_);
    ptitle->setObjectName(QStringLiteral("screenTitle"));
    pl->addWidget(ptitle);
    auto* prow = new QHBoxLayout;
    pl->addLayout(prow, 1);
    auto* left_col = new QVBoxLayout;
    prow->addLayout(left_col);
    auto* view_box = new QGroupBox(QStringLiteral("View"), panel_);
    auto* vl = new QVBoxLayout(view_box);
    vl->setSpacing(0);
    auto* view_group = new QButtonGroup(panel_);
    for (const ViewInfo& v : kViews) {
        auto* r = new QRadioButton(QString::fromLatin1(v.caption), view_box);
        r->setObjectName(QString::fromLatin1(v.caption));
        view_group->addButton(r);
        vl->addWidget(r);
        const ViewMode mode = v.mode;
        // Ignores the un-check of the old button and any toggle caused by show_settings. Choosing
        // 3D passes the current battle count through apply_field again under the new mode, then
        // shows the result.
        connect(r, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (!on || updating_) return;
            b_.settings.view_mode = mode;
            if (mode == ViewMode::View3D) {
                apply_field(b_, SetupField::BattleCount, b_.settings.battle_count);
                show_field(SetupField::BattleCount);
            }
            savesettings(b_);
        });
    }
    left_col->addWidget(view_box);
    // Adds one group of three size buttons that store 1..3 into `member`. `prefix` keeps the 2D
    // and 3D object names apart.
    auto add_size_group = [&](const QString& caption, int BattleSettings::*member, const QString& prefix) {
        auto* box = new QGroupBox(caption, panel_);
        auto* l = new QVBoxLayout(box);
        l->setSpacing(0);
        auto* group = new QButtonGroup(panel_);
        for (int s = 1; s <= 3; ++s) {
            auto* r = new QRadioButton(QString::fromLatin1(kSizes[s - 1]), box);
            r->setObjectName(prefix + QString::fromLatin1(kSizes[s - 1]));
            group->addButton(r);
            l->addWidget(r);
            connect(r, &QRadioButton::toggled, this, [this, s, member](bool on) {
                if (!on || updating_) return;
                b_.settings.*member = s;
                savesettings(b_);
            });
        }
        left_col->addWidget(box);
    };
    add_size_group(QStringLiteral("2D window"), &BattleSettings::view_size, QStringLiteral("2D "));
    add_size_group(QStringLiteral("3D resolution"), &BattleSettings::res_3d, QStringLiteral("3D "));
    sound_ = new SoundSettings(host_, b_, panel_);
    auto* music_box = new QGroupBox(QStringLiteral("2D Music options (3D Pre-Selected)"), panel_);
    // Widens the music box so its bold title fits.
    fit_title(music_box);
    auto* ml = new QHBoxLayout(music_box);
    auto* music_group = new QButtonGroup(panel_);
    const std::pair<const char*, MusicSource> musics[] = {
        {"None", MusicSource::None}, {"MIDI", MusicSource::Midi}, {"CD", MusicSource::Cd}};
    for (const auto& [caption, source] : musics) {
        auto* r = new QRadioButton(QString::fromLatin1(caption), music_box);
        r->setObjectName(QStringLiteral("music ") + QString::fromLatin1(caption));
        music_group->addButton(r);
        ml->addWidget(r);
        const MusicSource src = source;
        // A new music source also refreshes sound_, so its music list and controls match the
        // source.
        connect(r, &QRadioButton::toggled, this, [this, src](bool on) {
            if (!on || updating_) return;
            b_.settings.music_source = src;
            sound_->refresh();
            savesettings(b_);
        });
    }
    left_col->addWidget(music_box);
    left_col->addWidget(sound_->music_list(), 1);

    auto* sw_box = new QGroupBox(QStringLiteral("Options"), panel_);
    auto* sl = new QVBoxLayout(sw_box);
    sl->setSpacing(0);
    for (const SwitchInfo& s : kSwitches) {
        auto* c = new QCheckBox(QString::fromLatin1(s.caption), sw_box);
        c->setObjectName(QString::fromLatin1(s.caption));
        sl->addWidget(c);
        bool BattleSettings::*flag = s.flag;
        // Each switch writes its flag, then redisplays everything through show_settings. This lets
        // a cleared "Position strategy node x" box and the x/y enable state show at once.
        connect(c, &QCheckBox::toggled, this, [this, flag](bool on) {
            if (updating_) return;
            b_.settings.*flag = on;
            // "Disable strategy node" and "Position strategy node x" exclude each other.
            if (flag == &BattleSettings::node_off && on) b_.settings.node_fixed = false;
            savesettings(b_);
            show_settings();
        });
    }
    auto* node_row = new QHBoxLayout;
    node_fixed_ = new QCheckBox(QStringLiteral("Position strategy node x"), sw_box);
    node_fixed_->setObjectName(QStringLiteral("Position strategy node x"));
    // Mirror of the node_off rule: fixing the node's position re-enables the node.
    connect(node_fixed_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_) return;
        b_.settings.node_fixed = on;
        if (on) b_.settings.node_off = false;
        savesettings(b_);
        show_settings();
    });
    // The x and y edits live on the panel with no slider. show_settings enables them only while
    // node_fixed is set.
    make_field(SetupField::NodeFixedX, sw_box);
    make_field(SetupField::NodeFixedY, sw_box);
    node_row->addWidget(node_fixed_);
    node_row->addWidget(fields_[SetupField::NodeFixedX]);
    node_row->addWidget(new QLabel(QStringLiteral("y"), sw_box));
    node_row->addWidget(fields_[SetupField::NodeFixedY]);
    node_row->addStretch();
    sl->addLayout(node_row);
    prow->addWidget(sw_box, 1);

    auto* files = new QGridLayout;
    // show_settings repeats this table; the captions, used as object names, link the two.
    const std::pair<const char*, std::string BattleSettings::*> names[] = {
        {"Summary file", &BattleSettings::summary_file},
        {"Contest file", &BattleSettings::contest_file},
        {"2D recording", &BattleSettings::rec_file},
        {"3D recording", &BattleSettings::r3d_file},
    };
    int r = 0;
    for (const auto& [caption, member] : names) {
        auto* e = new QLineEdit(panel_);
        e->setObjectName(QString::fromLatin1(caption));
        std::string BattleSettings::*m = member;
        // Runs when the box is left or Enter is pressed. The 2D name may bring a message, the 3D
        // name is adjusted silently, and the box is rewritten only when the stored name differs
        // from its text.
        connect(e, &QLineEdit::editingFinished, this, [this, e, m] {
            std::string name = cs(e->text().trimmed());
            // A recording name gets its extension when the box is left.
            if (m == &BattleSettings::rec_file) {
                const FieldCheck c = check_rec_file(name);
                if (!c.message.empty()) host_.message(c.message, MessageIcon::Exclamation, "Zentak");
                name = c.text;
            } else if (m == &BattleSettings::r3d_file) {
                name = check_r3d_file(name);
            }
            b_.settings.*m = name;
            if (e->text() != qs(name)) e->setText(qs(name));
            savesettings(b_);
        });
        // Two name pairs per row. Example: r = 3 gives row 1, label in column 2 and edit in column
        // 3.
        files->addWidget(new QLabel(QString::fromLatin1(caption), panel_), r / 2, (r % 2) * 2);
        files->addWidget(e, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    pl->addLayout(files);
    auto* ok = new QPushButton(QStringLiteral("OK"), panel_);
    connect(ok, &QPushButton::clicked, this, &SetupScreen::hide_settings_panel);
    auto* ok_row = new QHBoxLayout;
    ok_row->addWidget(sound_->controls(), 1);
    ok_row->addWidget(ok);
    pl->addLayout(ok_row);

    // The preview label shows whatever image the host reports after each previewChanged.
    connect(&host_, &QtHost::previewChanged, this, [this] { preview_->setPixmap(QPixmap::fromImage(host_.preview())); });
}

QListWidget* SetupScreen::ai_list() const { return ai_list_; }

// Returns null for a field whose edit was never made; field_slider does the same for fields
// without a slider.
QLineEdit* SetupScreen::field(SetupField f) const {
    auto it = fields_.find(f);
    return it == fields_.end() ? nullptr : it->second;
}

QSlider* SetupScreen::field_slider(SetupField f) const {
    auto it = sliders_.find(f);
    return it == sliders_.end() ? nullptr : it->second;
}

// Only objects carrying "slot", the battle list labels, react, and only on release. The event
// still goes on to the base filter.
bool SetupScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        const QVariant slot = o->property("slot");
        if (slot.isValid()) mark_label(slot.toInt());
    }
    return QWidget::eventFilter(o, e);
}

// Resets use_options and returns to the main page. It then re-reads the folders and refills the
// A.I., map, scenario and background lists before redrawing settings, battle list and preview.
void SetupScreen::open_screen() {
    b_.use_options = 0;
    setup_opened_music(b_);
    hide_settings_panel();
    read_folders(b_);
    refresh_ai();
    refresh_maps();
    refresh_scenarios();
    refresh_backgrounds();
    show_settings();
    rebuild_battle_view();
    redraw_preview();
}

void SetupScreen::refresh_ai() {
    ai_list_->clear();
    // read_folders is read again here for the A.I. folder, so the list follows the current folder
    // settings.
    const Folders f = read_folders(b_);
    for (const std::string& name : list_files(f.ai_folder, ".ai")) ai_list_->addItem(list_text(name));
}

void SetupScreen::refresh_maps() {
    map_list_->clear();
    for (const std::string& name : refreshmap(b_)) map_list_->addItem(list_text(name));
    show_map_name();
}

// Example: a map_file of "maps/ARENA.MAP" looks up "ARENA.MAP" case-insensitively. It is
// highlighted only when the file starts with map_path (compared in lower case) or has no folder
// part at all.
void SetupScreen::show_map_name() {
    map_name_->setText(qs(b_.settings.map_file));
    // The list's highlight follows the map in use, however it was chosen
    // (list, "Browse", a scenario); a map outside the list highlights none.
    const std::string& file = b_.settings.map_file;
    const size_t cut = file.find_last_of("\\/");
    const QString name = qs(trim(cut == std::string::npos ? file : file.substr(cut + 1)));
    const auto found = map_list_->findItems(name, Qt::MatchFixedString);
    const QString folder = qs(zentak::lower(trim(b_.map_path)));
    const bool in_folder = qs(zentak::lower(trim(file))).startsWith(folder) || cut == std::string::npos;
    if (!found.isEmpty() && in_folder) {
        map_list_->setCurrentItem(found.first());
    } else {
        map_list_->setCurrentItem(nullptr);
        map_list_->clearSelection();
    }
}

void SetupScreen::refresh_scenarios() {
    scenario_list_->clear();
    for (const std::string& entry : scenario_entries(b_.home)) {
        auto* item = new QListWidgetItem(qs(entry), scenario_list_);
        // Entries show the padded title, so the tool tip gives the file part.
        item->setToolTip(qs(entry_file(entry)));
    }
}

void SetupScreen::refresh_backgrounds() {
    background_list_->clear();
    for (const std::string& t : background_titles(b_.home)) background_list_->addItem(qs(t));
    // Matches the stored title exactly and case-sensitively. When no entry matches, the current
    // index is left as it is.
    const int at = background_list_->findText(qs(b_.settings.background_title));
    if (at >= 0) background_list_->setCurrentIndex(at);
}

// Rewrites the box only when its text differs. The slider takes the field's number from lead_num,
// rounded by round_half_even, and is left alone when that value is outside its range. `updating_`
// is saved and restored so a call made inside show_settings keeps it set.
void SetupScreen::show_field(SetupField f) {
    QLineEdit* e = field(f);
    if (!e) return;
    const QString t = qs(field_text(b_.settings, f));
    if (e->text() != t) e->setText(t);
    if (QSlider* s = field_slider(f)) {
        double v = 0;
        run_step([&] { v = round_half_even(lead_num(field_text(b_.settings, f))); });
        if (v >= s->minimum() && v <= s->maximum() && s->value() != static_cast<int>(v)) {
            const bool was = updating_;
            updating_ = true;
            s->setValue(static_cast<int>(v));
            updating_ = was;
        }
    }
}

// `updating_` is held true while every widget is set, so no handler writes or saves settings
// during the copy. It ends with caral to redraw lamps and labels.
void SetupScreen::show_settings() {
    const bool was = updating_;
    updating_ = true;
    for (const FieldInfo& fi : kFields) show_field(fi.field);
    for (const SwitchInfo& s : kSwitches)
        if (auto* c = panel_->findChild<QCheckBox*>(QString::fromLatin1(s.caption))) c->setChecked(b_.settings.*s.flag);
    node_fixed_->setChecked(b_.settings.node_fixed);
    // The node position can be typed only while "Position strategy node x" is on.
    field(SetupField::NodeFixedX)->setEnabled(b_.settings.node_fixed);
    field(SetupField::NodeFixedY)->setEnabled(b_.settings.node_fixed);
    for (const ViewInfo& v : kViews)
        if (auto* r = panel_->findChild<QRadioButton*>(QString::fromLatin1(v.caption)))
            r->setChecked(b_.settings.view_mode == v.mode);
    for (int s = 1; s <= 3; ++s) {
        if (auto* r = panel_->findChild<QRadioButton*>(QStringLiteral("2D ") + QString::fromLatin1(kSizes[s - 1])))
            r->setChecked(b_.settings.view_size == s);
        if (auto* r = panel_->findChild<QRadioButton*>(QStringLiteral("3D ") + QString::fromLatin1(kSizes[s - 1])))
            r->setChecked(b_.settings.res_3d == s);
    }
    const std::pair<const char*, MusicSource> musics[] = {
        {"None", MusicSource::None}, {"MIDI", MusicSource::Midi}, {"CD", MusicSource::Cd}};
    for (const auto& [caption, source] : musics)
        if (auto* r = panel_->findChild<QRadioButton*>(QStringLiteral("music ") + QString::fromLatin1(caption)))
            r->setChecked(b_.settings.music_source == source);
    sound_->refresh();
    const std::pair<const char*, std::string BattleSettings::*> names[] = {
        {"Summary file", &BattleSettings::summary_file},
        {"Contest file", &BattleSettings::contest_file},
        {"2D recording", &BattleSettings::rec_file},
        {"3D recording", &BattleSettings::r3d_file},
    };
    for (const auto& [caption, member] : names)
        if (auto* e = panel_->findChild<QLineEdit*>(QString::fromLatin1(caption))) e->setText(qs(b_.settings.*member));
    updating_ = was;
    caral();
}

void SetupScreen::add_view_line(int k, const std::string& path) {
    auto* item = new QListWidgetItem(qs(battle_list_line(k, path)), battle_view_);
    item->setToolTip(qs(path));
}

// All kMaxUnits label texts are recomputed. Only non-blank entries get a view line, numbered by
// their slot. Start is enabled only while unit_count is above zero.
void SetupScreen::rebuild_battle_view() {
    battle_view_->clear();
    for (int k = 1; k <= kMaxUnits; ++k) {
        const std::string& path = b_.battle_list[static_cast<size_t>(k - 1)];
        label_texts_[static_cast<size_t>(k)] = qs(zentak::battle_list_label(b_, k - 1));
        if (!trim(path).empty()) add_view_line(k, path);
    }
    start_->setEnabled(b_.unit_count > 0);
    caral();
}

// Shows either the hint or the view. It reloads each lamp picture from the slot's state and
// records the chosen picture number in lamp_shown_.
void SetupScreen::caral() {
    hint_->setVisible(battle_view_->count() == 0);
    battle_view_->setVisible(battle_view_->count() > 0);
    for (int k = 1; k <= kMaxUnits; ++k) {
        const int res = lamp_resource(lamp_state(b_, k));
        lamp_shown_[static_cast<size_t>(k)] = res;
        lamps_[static_cast<size_t>(k)]->setPixmap(lamp_picture(qs(b_.home), res));
        labels_[static_cast<size_t>(k)]->setText(label_texts_[static_cast<size_t>(k)]);
    }
}

// The path is vorkin_path followed by the trimmed list name. When the list is already full nothing
// is added, but caral still redraws.
void SetupScreen::add_ai_file(QListWidgetItem* item) {
    if (!item) return;
    const std::string path = b_.vorkin_path + trim(cs(item->text()));
    start_->setEnabled(true);
    if (add_to_battle_list(b_, path)) {
        // The new entry is always number unit_count, so only its view line and label are added
        // instead of rebuilding the whole view.
        const int k = b_.unit_count;
        add_view_line(k, b_.battle_list[static_cast<size_t>(k - 1)]);
        label_texts_[static_cast<size_t>(k)] = qs(zentak::battle_list_label(b_, k - 1));
    }
    caral();
}

void SetupScreen::browse_ai_file() {
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Add a Vorkin"),
                                                        qs(read_folders(b_).ai_folder),
                                                        QStringLiteral("AI Files (*.ai)"));
    // A cancelled dialog returns an empty name.
    if (chosen.trimmed().isEmpty()) return;  // a cancelled choice adds nothing
    QDir::setCurrent(qs(b_.home));
    start_->setEnabled(true);
    if (add_to_battle_list(b_, cs(chosen.trimmed()))) {
        const int k = b_.unit_count;
        add_view_line(k, b_.battle_list[static_cast<size_t>(k - 1)]);
        label_texts_[static_cast<size_t>(k)] = qs(zentak::battle_list_label(b_, k - 1));
    }
    caral();
}

// The member shares its name with the rules function, hence the qualified call.
void SetupScreen::clear_battle_list() {
    zentak::ui::clear_battle_list(b_);
    rebuild_battle_view();
}

void SetupScreen::mark_by_line(QListWidgetItem* item) {
    if (!item) return;
    mark_label(battle_view_->row(item) + 1);
}

// mark_unit clamps k to 1..10. The "Marked Vorkin" box is then redisplayed and the lamps redrawn
// to show the new Marked slot.
void SetupScreen::mark_label(int k) {
    mark_unit(b_, k);
    show_field(SetupField::MarkedUnit);
    caral();
}

// Selecting a file only sets `redo`; it adds nothing.
void SetupScreen::select_ai_file() { b_.redo = true; }

// An empty answer gives Nothing and returns silently; a refusal shows its message. After a rename
// the whole screen is reloaded and the battle list is emptied.
void SetupScreen::rename_selected() {
    QListWidgetItem* item = ai_list_->currentItem();
    if (!item) return;
    const std::string name = cs(item->text());
    const std::string answer = host_.input(rename_prompt(name), "");
    const RenameResult r = rename_ai_file(read_folders(b_).ai_folder, name, answer);
    if (r.outcome == RenameOutcome::Refused) {
        host_.message(r.message, MessageIcon::Exclamation, "Zentak");
        return;
    }
    if (r.outcome != RenameOutcome::Renamed) return;
    open_screen();
    clear_battle_list();
}

void SetupScreen::choose_map(QListWidgetItem* item) {
    if (!item) return;
    zentak::ui::choose_map(b_, cs(item->text()));
    show_map_name();
    redraw_preview();
}

// Unlike browse_ai_file, a cancelled dialog is not ignored: its empty name makes browse_map choose
// DEFAULT.DAT.
void SetupScreen::browse_map() {
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a map"),
                                                        qs(read_folders(b_).map_folder),
                                                        QStringLiteral("Map Files (*.map)"));
    zentak::ui::browse_map(b_, cs(chosen));
    show_map_name();
    redraw_preview();
}

// An index below zero stores an empty title.
void SetupScreen::choose_background(int index) {
    b_.settings.background_title = index >= 0 ? cs(background_list_->itemText(index)) : std::string();
    redraw_preview();
}

void SetupScreen::redraw_preview() { showmap(b_); }

void SetupScreen::maps_changed() {
    refresh_maps();
    redraw_preview();
}

void SetupScreen::advanced_settings() {
    {
        AdvancedDialog dialog(host_, b_, this);
        dialog.exec();  // writes blob.dat as it closes
    }
    loadblob(b_);
    show_settings();
}

void SetupScreen::load_scenario(QListWidgetItem* item) {
    if (!item) return;
    load_scenario_file(qs(entry_file(cs(item->text()))));
}

// On failure the message, if any, is shown and the battle view is still rebuilt from whatever the
// Battle now holds. On success the fields, list, background (matched ignoring case), map name and
// preview are all redrawn, and Start is enabled.
bool SetupScreen::load_scenario_file(const QString& path) {
    const ScenarioLoad r = zentak::load_scenario(b_, cs(path));
    if (!r.ok) {
        if (!r.message.empty()) host_.message(r.message, MessageIcon::Exclamation, "Zentak");
        rebuild_battle_view();
        return false;
    }
    show_settings();
    rebuild_battle_view();
    const int at = background_list_->findText(qs(b_.settings.background_title), Qt::MatchFixedString);
    if (at >= 0) background_list_->setCurrentIndex(at);
    show_map_name();
    redraw_preview();
    start_->setEnabled(true);
    return true;
}

void SetupScreen::create_scenario() {
    // An empty result means no scenario was made, so the screen is not reloaded.
    if (zentak::create_scenario(b_).empty()) return;
    open_screen();
}

// Typing is applied, then show_field rewrites the box and moves the slider. A change to the marked
// unit also redraws the lamps.
void SetupScreen::field_edited(SetupField f, const QString& text) {
    if (updating_) return;
    apply_field(b_, f, cs(text));
    if (f == SetupField::MarkedUnit) caral();
    show_field(f);
}

// show_field's own setValue runs with `updating_` set, so it does not come back here.
void SetupScreen::slider_moved(SetupField f, int value) {
    if (updating_) return;
    apply_field(b_, f, std::to_string(value));
    if (f == SetupField::MarkedUnit) caral();
    show_field(f);
}

// The panel's widgets are refreshed from the settings before the panel is shown.
void SetupScreen::show_settings_panel() {
    show_settings();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(panel_);
}

void SetupScreen::hide_settings_panel() { static_cast<QStackedLayout*>(layout())->setCurrentWidget(main_page_); }

void SetupScreen::start_battle() {
    // Emits only while Start is enabled, whatever calls this.
    if (!start_->isEnabled()) return;
    emit startRequested();
}

// With no current item the name is empty. A non-blank "editor=" value and a "yes" start that
// editor on the file; otherwise the built-in editor is requested with the name.
void SetupScreen::program_ai() {
    QListWidgetItem* item = ai_list_->currentItem();
    const QString name = item ? item->text().trimmed() : QString();
    // An "editor=" line of zentak_config.ini offers the player's own editor.
    const std::optional<std::string> editor = config_value(b_.home, "editor=");
    if (editor && !trim(*editor).empty() && host_.ask_yes_no("Use External Editor?", true)) {
        // Started directly (no shell): the command's words, then the file.
        QStringList words = QProcess::splitCommand(qs(trim(*editor)));
        const QString program = words.isEmpty() ? QString() : words.takeFirst();
        words << qs(resolve_path(b_.home, b_.vorkin_path + cs(name)));
        if (program.isEmpty() || !QProcess::startDetached(program, words, qs(b_.home)))
            host_.message("The external editor could not be started: " + trim(*editor), MessageIcon::Exclamation,
                          "Zentak");
        return;
    }
    emit programEditorRequested(name);
}

}  // namespace zentak::ui
