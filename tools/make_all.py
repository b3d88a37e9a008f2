"""Regenerates every generated file of data/ (deterministically: the same
run gives the same bytes) and writes the contact sheet of all sprites and
arena previews to build/art/ (not committed).

    python3 tools/make_all.py [--sheet-dir DIR]
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_help  # noqa: E402
import make_maps  # noqa: E402
import make_music  # noqa: E402
import make_pictures  # noqa: E402
import make_programs  # noqa: E402
import make_settings  # noqa: E402
import make_sounds  # noqa: E402
import make_sprites  # noqa: E402
import make_video  # noqa: E402
from zimg import Picture, read_bmp, write_png  # noqa: E402

# sprite resource (small) for each map letter, in the order arena set-up draws
BLOCK_RES = {"H": 5, "V": 4, "1": 8, "2": 9, "3": 7, "4": 6, "5": 24, "6": 25, "7": 23, "8": 26}


def arena_preview(data_dir, map_name, bg_file, size, node=None):
    """The arena as the battle view builds it: background, wall ring, raised
    blocks, node, then pods, flags and mines."""
    cw, ch = make_pictures.CELLS[size]
    pic = Picture(*make_pictures.bg_size(cw, ch))
    pic.rows = read_bmp(os.path.join(data_dir, bg_file))

    def spr(res):
        return read_bmp(make_sprites.sprite_path(data_dir, res + 100 * size))

    text = open(os.path.join(data_dir, "maps", map_name), newline="").read()
    cells = "".join(l for l in text.split("\r\n") if l.strip() and not l.startswith("chksum="))
    for y in range(32):
        for x in range(45):
            c = cells[x + 45 * y]
            px, py = x * cw, y * ch
            ring = x in (0, 44) or y in (0, 31)
            if ring and c in "0F9ZIJKLMNOPQR":
                pic.paste(spr(26), px, py)
            elif c in BLOCK_RES:
                pic.paste(spr(40), px + 1, py + 1)
                for d in (0, -1, -2):
                    pic.paste(spr(BLOCK_RES[c]), px + d, py + d)
    if node:
        pic.paste(spr(93), (node[0] - 1) * cw, (node[1] - 1) * ch)
    for y in range(32):
        for x in range(45):
            c = cells[x + 45 * y]
            if c in "ZIJKLMNOPQR":
                pic.paste(spr(21), x * cw, y * ch)
            elif c == "F":
                pic.paste(spr(16), x * cw, y * ch)
            elif c == "9":
                pic.paste(spr(22), x * cw, y * ch)
    # a few Vorkins for scale: heading sprites, one shielded, one marked
    for i, (res, x, y) in enumerate(((3, 6, 5), (31, 10, 8), (52, 30, 20), (27, 38, 26))):
        pic.paste(spr(res), x * cw, y * ch)
        if i == 0:
            pic.paste(spr(98), x * cw, y * ch)
    return pic


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheet-dir", default=os.path.join(HERE, "..", "build", "art"))
    ap.add_argument("--skip-pictures", action="store_true", help="keep the backgrounds (slow to draw)")
    args = ap.parse_args()
    data = os.path.normpath(os.path.join(HERE, "..", "data"))
    os.makedirs(args.sheet_dir, exist_ok=True)
    steps = [
        ("settings", lambda: make_settings.build(data)),
        ("maps", lambda: make_maps.build(data)),
        ("sprites", lambda: make_sprites.build(data, os.path.join(args.sheet_dir, "contact_sheet.png"))),
        ("pictures", (lambda: make_pictures.write_bfield(data)) if args.skip_pictures else (lambda: make_pictures.build(data))),
        ("sounds", lambda: make_sounds.build(data)),
        ("music", lambda: make_music.build(data)),
        ("video", lambda: make_video.build(data)),
        ("programs", lambda: make_programs.build(data)),
        ("help", lambda: make_help.build(data)),
    ]
    for name, step in steps:
        t = time.time()
        step()
        print("%-9s %5.1f s" % (name, time.time() - t))
    for map_name, bg, size, node in (("fortress.map", "lrg_1.bmp", 2, (22, 15)), ("node_arena.map", "med_4.bmp", 1,
                                      (22, 15)), ("islands.map", "sml_3.bmp", 0, None)):
        pic = arena_preview(data, map_name, bg, size, node)
        write_png(os.path.join(args.sheet_dir, "arena_" + map_name.replace(".map", ".png")), pic.rows)
    print("contact sheet and previews in", os.path.normpath(args.sheet_dir))


if __name__ == "__main__":
    main()
