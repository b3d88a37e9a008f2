"""The sample Vorkins and the scenarios.

Sample programs are plain text in tools/programs/*.txt. A comment line
";@include FILE" is replaced by the lines of tools/programs/FILE (the
shared steering subroutines), so each shipped program is complete in
itself. The text is saved as data/vorkins/NAME.ai with
`zentak-cli encode`, exactly as the editor's Save would write it. The
CLI is looked for in $ZENTAK_CLI, then in the build folders of the tree;
without it the .ai files already in data/ are kept.
"""
import glob
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")


def expand(name, seen=()):
    out = []
    with open(os.path.join(PROGRAMS, name), encoding="cp1252") as f:
        for line in f.read().splitlines():
            if line.startswith(";@include "):
                inc = line[len(";@include "):].strip()
                assert inc not in seen, inc
                out.extend(expand(inc, seen + (name,)))
            else:
                out.append(line)
    return out


def program_texts():
    """name -> program text with CR LF line ends."""
    texts = {}
    for path in sorted(glob.glob(os.path.join(PROGRAMS, "*.txt"))):
        name = os.path.splitext(os.path.basename(path))[0]
        texts[name] = "\r\n".join(expand(os.path.basename(path)))
    return texts


def find_cli():
    cand = [os.environ.get("ZENTAK_CLI", "")]
    root = os.path.join(HERE, "..")
    cand += sorted(glob.glob(os.path.join(root, "build*", "zentak", "zentak-cli")))
    for c in cand:
        if c and os.access(c, os.X_OK):
            return c
    return None


def encode_all(data_dir, texts):
    folder = os.path.join(data_dir, "vorkins")
    os.makedirs(folder, exist_ok=True)
    cli = find_cli()
    if cli is None:
        print("make_programs: zentak-cli not found; keeping the .ai files in data/vorkins")
        return False
    with tempfile.TemporaryDirectory() as tmp:
        # an empty program folder, so no SaveAs= of a player's config applies
        for name, text in texts.items():
            plain = os.path.join(tmp, name + ".txt")
            with open(plain, "w", newline="", encoding="cp1252") as f:
                f.write(text)
            out = os.path.join(folder, name + ".ai")
            r = subprocess.run([cli, "encode", plain, out, "--home", tmp], capture_output=True, text=True)
            if r.returncode != 0:
                print("make_programs: encode failed for %s: %s" % (name, r.stderr.strip()))
                return False
    return True


# -- scenarios ---------------------------------------------------------------------------
def music_entry(title, file):
    return title.ljust(24) + file


def scenario(title, map_path, units, music=("Hades Arena", "hades.mid"), click_limit=0, node=None,
             queen_ends=False, iff_off=False, background="Blue Coblestone", damage=10, fuel=2500, ammo=30):
    """A scenario in the order the setup screen writes one."""
    lines = ["title=" + title, "map=" + map_path, "damage=%d" % damage, "fuel=%d" % fuel]
    lines += ["unit=vorkins\\%s.ai" % u for u in units]
    lines += ["ammo=%d" % ammo, "music=" + music_entry(*music)]
    if iff_off:
        lines.append("iffoff=yes")
    if node is not None:
        lines += ["positionstrategynodex=%d" % node[0], "positionstrategynodey=%d" % node[1]]
    if queen_ends:
        lines.append("deadqueen=yes")
    lines.append("area=deepspace")
    if not iff_off:
        lines.append("iffoff=no")
    lines += ["lastalivebonus=no", "bloodmode=no", "disablestrategynode=no"]
    lines += ["clicklimit=%d" % click_limit, "overheat=30", "flagguns=30", "flagfill=350", "nodebonus=10",
              "nodefill=0", "nodeguns=0", "mapbackbmp=" + background]
    return "".join(l + "\r\n" for l in lines)


SCENARIOS = {
    # the unattended demo: five Vorkins of different minds in the small pit,
    # cut short at click 1500
    "demo.scn": scenario("Demo: five in the pit", "maps\\the_pit.map",
                         ["hunter", "magpie", "bombardier", "sniper", "mole"], click_limit=1500),
    "duel.scn": scenario("Duel: Hunter against Sniper", "maps\\duel.map", ["hunter", "sniper"],
                         music=("The Gauntlet", "gauntlet.mid"), click_limit=3000),
    "royal.scn": scenario("The Royal Court against the Pack", "maps\\melee.map",
                          ["queen", "guard", "guard", "wolfpack", "wolfpack", "wolfpack"],
                          queen_ends=True, click_limit=4000, background="Green Grass Field"),
    "node.scn": scenario("King of the Node", "maps\\node_arena.map",
                         ["squatter", "squatter", "hunter", "howitzer"], node=(22, 15), click_limit=3000,
                         background="Deep Space Grid", music=("Circuit Dreams", "circuits.mid")),
    "melee.scn": scenario("Ten-way melee", "maps\\melee.map",
                          ["hunter", "sniper", "mole", "magpie", "squatter", "howitzer", "bombardier", "wolfpack",
                           "gremlin", "queen"], click_limit=5000, background="Desert Sand Plates"),
}


def build(data_dir):
    texts = program_texts()
    encode_all(data_dir, texts)
    for name, text in SCENARIOS.items():
        with open(os.path.join(data_dir, name), "w", newline="", encoding="cp1252") as f:
            f.write(text)
    return texts


if __name__ == "__main__":
    build(os.path.join(HERE, "..", "data"))
