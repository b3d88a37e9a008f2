"""The settings files of the program folder: blob.dat and defaults.dat (the
advanced settings tree and its factory values), settings.dat, loadlist.dat,
zentak_config.ini and the editor's completion list syntax.dat.
"""
import os

# -- advanced settings --------------------------------------------------------------
# Categories under the root: (key, caption).
CATEGORIES = [
    ("cat_setup", "Battle setup"),
    ("cat_gun", "Primary weapon"),
    ("cat_mis", "Missiles"),
    ("cat_gre", "Grenades"),
    ("cat_mine", "Mines"),
    ("cat_dis", "Discharge and self destruct"),
    ("cat_flag", "Flags and system overload"),
    ("cat_node", "Strategy node"),
    ("cat_upk", "Upkeep, cloak and repairs"),
]

# Value rows: (category, key, caption, factory value, kind). Damage entries
# in per cent ("pcnt") are fractions of the maximum damage; the gun and
# discharge entries are damage points.
ROWS = [
    ("cat_setup", "d2", "Maximum damage before death", "10", "int1"),
    ("cat_setup", "f2", "Starting fuel", "2500", "int0"),
    ("cat_setup", "a2", "Starting ammo", "30", "int0"),
    ("cat_setup", "f7", "Flag fuel bonus", "350", "int0"),
    ("cat_setup", "a7", "Flag ammo bonus", "30", "int0"),
    ("cat_setup", "m2", "Stop battle at click (0 none)", "0", "int0"),
    ("cat_setup", "m3", "Battles per start", "1", "int1"),
    ("cat_setup", "m4", "Shield overheat level", "30", "int1"),

    ("cat_gun", "a5", "Ammo per shot", "1", "int0"),
    ("cat_gun", "d8", "Damage range 1", "3", "int0"),
    ("cat_gun", "d10", "Damage range 2", "2", "int0"),
    ("cat_gun", "d12", "Damage range 3", "1.5", "int0"),
    ("cat_gun", "d14", "Damage range 4", "1", "int0"),
    ("cat_gun", "d16", "Damage range 5", "1", "int0"),
    ("cat_gun", "d7", "Damage range 1 shielded", "1", "int0"),
    ("cat_gun", "d9", "Damage range 2 shielded", "1", "int0"),
    ("cat_gun", "d11", "Damage range 3 shielded", "0.5", "int0"),
    ("cat_gun", "d13", "Damage range 4 shielded", "0.5", "int0"),
    ("cat_gun", "d15", "Damage range 5 shielded", "0.5", "int0"),
    ("cat_gun", "s7", "Points range 1", "10", "int0"),
    ("cat_gun", "s9", "Points range 2", "12", "int0"),
    ("cat_gun", "s11", "Points range 3", "14", "int0"),
    ("cat_gun", "s13", "Points range 4", "16", "int0"),
    ("cat_gun", "s15", "Points range 5", "18", "int0"),
    ("cat_gun", "s6", "Points range 1 shielded", "4", "int0"),
    ("cat_gun", "s8", "Points range 2 shielded", "5", "int0"),
    ("cat_gun", "s10", "Points range 3 shielded", "6", "int0"),
    ("cat_gun", "s12", "Points range 4 shielded", "7", "int0"),
    ("cat_gun", "s14", "Points range 5 shielded", "8", "int0"),
    ("cat_gun", "b7", "Burn range 1", "1", "int0"),
    ("cat_gun", "b9", "Burn range 2", "1", "int0"),
    ("cat_gun", "b11", "Burn range 3", "0", "int0"),
    ("cat_gun", "b13", "Burn range 4", "0", "int0"),
    ("cat_gun", "b15", "Burn range 5", "0", "int0"),
    ("cat_gun", "b6", "Burn range 1 shielded", "0", "int0"),
    ("cat_gun", "b8", "Burn range 2 shielded", "0", "int0"),
    ("cat_gun", "b10", "Burn range 3 shielded", "0", "int0"),
    ("cat_gun", "b12", "Burn range 4 shielded", "0", "int0"),
    ("cat_gun", "b14", "Burn range 5 shielded", "0", "int0"),

    ("cat_mis", "a3", "Ammo per missile", "3", "int0"),
    ("cat_mis", "f3", "Fuel per missile", "25", "int0"),
    ("cat_mis", "d4", "Direct hit damage (%)", "40", "pcnt"),
    ("cat_mis", "d3", "Direct hit shielded (%)", "20", "pcnt"),
    ("cat_mis", "d6", "Fragment damage (%)", "20", "pcnt"),
    ("cat_mis", "d5", "Fragment shielded (%)", "10", "pcnt"),
    ("cat_mis", "s3", "Direct hit points", "40", "int0"),
    ("cat_mis", "s2", "Direct hit shld / destruct pts", "20", "int0"),
    ("cat_mis", "s5", "Fragment points", "15", "int0"),
    ("cat_mis", "s4", "Fragment points shielded", "8", "int0"),
    ("cat_mis", "b3", "Direct hit / shield fire burn", "2", "int0"),
    ("cat_mis", "b2", "Direct hit burn shielded", "1", "int0"),
    ("cat_mis", "b5", "Fragment burn", "1", "int0"),
    ("cat_mis", "b4", "Fragment burn shielded", "0", "int0"),

    ("cat_gre", "a8", "Ammo per grenade", "2", "int0"),
    ("cat_gre", "f8", "Fuel per grenade", "15", "int0"),
    ("cat_gre", "d22", "Direct hit damage (%)", "40", "pcnt"),
    ("cat_gre", "d21", "Direct hit shielded (%)", "20", "pcnt"),
    ("cat_gre", "d24", "Fragment damage (%)", "30", "pcnt"),
    ("cat_gre", "d23", "Fragment shielded (%)", "10", "pcnt"),
    ("cat_gre", "s21", "Direct hit points", "35", "int0"),
    ("cat_gre", "s20", "Direct hit points shielded", "18", "int0"),
    ("cat_gre", "s23", "Fragment points", "20", "int0"),
    ("cat_gre", "s22", "Fragment points shielded", "10", "int0"),
    ("cat_gre", "b23", "Direct hit / shield fire burn", "2", "int0"),
    ("cat_gre", "b22", "Direct hit burn shielded", "1", "int0"),
    ("cat_gre", "b25", "Fragment burn", "1", "int0"),
    ("cat_gre", "b24", "Fragment burn shielded", "0", "int0"),

    ("cat_mine", "a4", "Ammo per mine laid", "1", "int0"),
    ("cat_mine", "d17", "Mine damage (%)", "30", "pcnt"),
    ("cat_mine", "b16", "Mine burn", "2", "int0"),

    ("cat_dis", "d19", "Discharge damage to others", "2", "int0"),
    ("cat_dis", "s16", "Discharge points per hit", "15", "int0"),
    ("cat_dis", "b18", "Discharge burn to others", "1", "int0"),
    ("cat_dis", "d20", "Discharge damage to self", "1", "int0"),
    ("cat_dis", "b19", "Discharge burn to self", "1", "int0"),
    ("cat_dis", "b20", "Self destruct burn per victim", "3", "int0"),

    ("cat_flag", "s17", "Flag point bonus", "25", "int0"),
    ("cat_flag", "d18", "Overload damage (%)", "20", "pcnt"),
    ("cat_flag", "b17", "Overload burn", "2", "int0"),

    ("cat_node", "s18", "Node points per click", "10", "int1"),
    ("cat_node", "f6", "Node fuel per click", "0", "int0"),
    ("cat_node", "a6", "Node ammo per click", "0", "int0"),

    ("cat_upk", "f4", "Ten click fuel cost", "10", "int0"),
    ("cat_upk", "f9", "Cloak fuel per click", "5", "int0"),
    ("cat_upk", "a9", "Cloak ammo per click", "1", "int0"),
    ("cat_upk", "b21", "Burn on failed repair", "1", "int0"),
    ("cat_upk", "s19", "Queen death penalty", "250", "int0"),
]


def blob_row(parent, key, caption, value, kind):
    row = parent.ljust(10)[:10] + key.ljust(10)[:10] + caption.ljust(30)[:30] + value.ljust(10)[:10] + kind.ljust(10)[:10]
    assert len(row) == 70
    return row


def blob_text():
    rows = [blob_row("", "root", "Advanced Settings", "X", "")]
    for key, caption in CATEGORIES:
        rows.append(blob_row("root", key, caption, "X", ""))
        for cat, k, cap, value, kind in ROWS:
            if cat == key:
                assert len(cap) <= 30, cap
                rows.append(blob_row(cat, k, cap, value, kind))
    assert len(rows) <= 100
    return "".join(r + "\r\n" for r in rows)


# -- settings.dat ---------------------------------------------------------------------
# position -> switch, factory state
SWITCHES = {
    1: 1,   # Sound effects on
    2: 0,   # Debug mode on for marked Vorkin
    3: 0,   # Show Vorkin names in Birds Eye view
    4: 1,   # Save full battle summaries to file
    5: 0,   # Save map snapshot to summary (text)
    6: 0,   # Disable IFF codes
    7: 0,   # Disable strategy node
    8: 0,   # Last Vorkin alive fuel to point bonus
    9: 0,   # Blood mode
    10: 0,  # Battle ends on Queens death
    11: 0,  # Position strategy node x
    12: 0,  # view: Text Only
    13: 0,  # 2D window 1024x768
    14: 0,  # One click, one command.
    15: 0,  # Disable shield overheat
    16: 0,  # Show battle settings in summary
    17: 0,  # music: MIDI
    18: 0,  # music: CD
    19: 1,  # music: None
    20: 1,  # 2D window 640x480
    21: 0,  # 2D window 800x600
    22: 1,  # view: 2D Follow
    23: 0,  # view: 2D Birds Eye
    24: 0,  # End battle if Vorkins stop roaming
    25: 1,  # 3D resolution 640x480
    26: 0,  # 3D resolution 800x600
    27: 0,  # 3D resolution 1024x768
    28: 0,  # view: 3D
}


def settings_text():
    line = "".join(str(SWITCHES[p]) for p in range(1, 29))
    return line + "\r\nsummary.txt\r\ncontest.txt\r\n"


def loadlist_text():
    return ("Title_Screen_Music_Play=title.mid\r\n"
            "Default_Map=maps\\open_field.map\r\n"
            "Default_Map_Background=sml_1.bmp\r\n"
            "Default_Map_Background_Title=Blue Coblestone\r\n")


def config_text():
    # No "editor=" line: the built-in editor is the default. The cipher keys
    # stay at the program's own values, so they are not written here either.
    return "vorkins=vorkins\r\nmaps=maps\r\n"


# -- syntax.dat -----------------------------------------------------------------------
# Every command and condition of the language, in the order the editor should
# offer them when several share their first letters.
SYNTAX = [
    "move forward", "move backward", "turn right", "turn left",
    "scan forward", "scan left", "scan right", "scan perimeter", "scan position", "scan relative",
    "cross scan", "corner scan", "long range scan", "gps scan x",
    "fire weapon", "launch missile", "launch grenade", "set grenade fuse",
    "lay mines on", "lay mines off", "raise shield", "lower shield", "cloak on", "cloak off",
    "discharge energy", "self destruct", "attempt repairs", "generate random",
    "if scan found enemy then", "if scan found friend then", "if scan found barrier then",
    "if scan found mine then", "if scan found flag then", "if scan found nothing then",
    "if missile ready then", "if missile not ready then", "if grenade ready then", "if grenade not ready then",
    "if bump barrier then", "if not bump barrier then",
    "if facing north then", "if facing east then", "if facing south then", "if facing west then",
    "if not facing north then", "if not facing east then", "if not facing south then", "if not facing west then",
    "if shield is up then", "if shield is down then",
    "if x coordinate is", "if y coordinate is", "if damage is", "if fuel is", "if ammo is",
    "if random is 1 then", "if random is 2 then", "if random is 3 then", "if random is 4 then",
    "if no ammo then", "if value", "then", "end if", "endif",
    "goto", "gosub", "return", "assign", "math", "cmath",
    "iff code", "data link command", "data link resource fuel", "data link resource ammo",
    "name", "author", "password", "queen", "debug on", "debug off", "beep",
    "#cur_fuel", "#max_fuel", "#cur_ammo", "#set_ammo", "#cur_life", "#max_life", "#cur_head",
    "#cur_score", "#strat_x", "#strat_y", "#random", "#burn", "#alive", "#scan", "#shield",
    "#heatlevel", "#overheatoff", "#snodeoff", "#smartclickoff", "#bloodmodeon", "#lastvorkinon",
    "#overheatset", "#cloakstatus", "#x_pos", "#y_pos", "#enemy_d", "#enemy_h", "#enemy_x", "#enemy_y",
    "#friend_d", "#friend_h", "#friend_x", "#friend_y", "#inbound",
] + ["#damset%d" % i for i in range(1, 23)]


def syntax_text():
    return "".join(s + "\r\n" for s in SYNTAX)


def build(data_dir):
    files = {
        "blob.dat": blob_text(),
        "defaults.dat": blob_text(),
        "settings.dat": settings_text(),
        "loadlist.dat": loadlist_text(),
        "zentak_config.ini": config_text(),
        "syntax.dat": syntax_text(),
    }
    for name, text in files.items():
        with open(os.path.join(data_dir, name), "w", newline="", encoding="cp1252") as f:
            f.write(text)
    return files


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(os.path.join(here, "..", "data"))
