#!/usr/bin/python3
"""Makes the design system's 17 font faces from free faces of Debian's font packages.

The font loader looks a face up by its PostScript name and reads it from a file of a fixed name, so each face here
is a copy of a packaged face with its names rewritten (PostScript name, family, full name, unique id) and written
under the file name the loader asks for. The outlines stay as they are; the tabular-number faces have Inter's
tabular figures ("tnum") made the default digits, as our text drawing applies no OpenType features.

Where the faces come from, and their licences:
  - Inter (fonts-inter): SIL Open Font License 1.1. Inter declares no Reserved Font Name; the copies are renamed all
    the same, as the OFL asks of modified versions, and keep the copyright and licence records (name IDs 0, 13, 14).
  - DejaVu (fonts-dejavu-core, fonts-dejavu-extra): the Bitstream Vera licence (DejaVu's changes are public
    domain). Modified copies may not be named "Bitstream" or "Vera"; ours are not. The copyright and licence
    records are kept.
The generated files are build output, never checked in.

  MakeFonts.py --sources          the source files, one a line (for the build's dependencies)
  MakeFonts.py --outputs          the file names it writes, one a line
  MakeFonts.py OUTPUT_DIR         writes every face into OUTPUT_DIR
"""

import os
import sys

INTER = "/usr/share/fonts/opentype/inter/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# (file name, PostScript name, family, style, source file, freeze tabular digits)
FACES = [
    ("JEXSansNova-Light.otf", "JEXSansNova-Light", "JEX Sans Nova", "Light", INTER + "Inter-Light.otf", False),
    ("JEXSansNova-Regular.otf", "JEXSansNova-Regular", "JEX Sans Nova", "Regular", INTER + "Inter-Regular.otf", False),
    ("JEXSansNova-Italic.otf", "JEXSansNova-Italic", "JEX Sans Nova", "Italic", INTER + "Inter-Italic.otf", False),
    ("JEXSansNova-Black.otf", "JEXSansNova-Black", "JEX Sans Nova", "Black", INTER + "Inter-Black.otf", False),
    ("JEXSansNova-Bold.otf", "JEXSansNova-Bold", "JEX Sans Nova", "Bold", INTER + "Inter-Bold.otf", False),
    # No rounded face is packaged: the children's brand gets Inter's medium and bold weights.
    ("JEXSansNova-Rounded.otf", "JEXSansNova-Rounded", "JEX Sans Nova Rounded", "Regular",
     INTER + "Inter-Medium.otf", False),
    ("JEXSansNova-RoundedBold.otf", "JEXSansNova-RoundedBold", "JEX Sans Nova Rounded", "Bold",
     INTER + "Inter-Bold.otf", False),
    # DejaVu has condensed faces; its lightest condensed one is the book weight.
    ("JEXSansNova-CondensedBold.otf", "JEXSansNova-CondensedBold", "JEX Sans Nova Condensed", "Bold",
     DEJAVU + "DejaVuSansCondensed-Bold.ttf", False),
    ("JEXSansNova-CondensedLight.otf", "JEXSansNova-CondensedLight", "JEX Sans Nova Condensed", "Light",
     DEJAVU + "DejaVuSansCondensed.ttf", False),
    ("jexserif-regular.otf", "JEXSerifRegular", "JEX Serif", "Regular", DEJAVU + "DejaVuSerif.ttf", False),
    ("jexserif-regularitalic.otf", "JEXSerifRegularItalic", "JEX Serif", "Italic", DEJAVU + "DejaVuSerif-Italic.ttf",
     False),
    ("jexserif-bold.otf", "JEXSerifBold", "JEX Serif", "Bold", DEJAVU + "DejaVuSerif-Bold.ttf", False),
    ("jexsans-black-tabnumbers.otf", "JEXSans-BlackTabNumbers", "JEX Sans TabNumbers", "Black",
     INTER + "Inter-Black.otf", True),
    ("jexsans-bold-tabnumbers.otf", "JEXSans-BoldTabNumbers", "JEX Sans TabNumbers", "Bold", INTER + "Inter-Bold.otf",
     True),
    ("jexsans-light-tabnumbers.otf", "JEXSans-LightTabNumbers", "JEX Sans TabNumbers", "Light",
     INTER + "Inter-Light.otf", True),
    ("jexsans-regular-tabnumbers.otf", "JEXSans-RegularTabNumbers", "JEX Sans TabNumbers", "Regular",
     INTER + "Inter-Regular.otf", True),
    ("jexsans-regularitalic-tabnumbers.otf", "JEXSans-RegItaTabNumbers", "JEX Sans TabNumbers", "Italic",
     INTER + "Inter-Italic.otf", True),
]

# The records that name the face; every other record (copyright, licence, designer, ...) is kept.
FAMILY, STYLE, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TRADEMARK, TYPO_FAMILY, TYPO_STYLE = 1, 2, 3, 4, 6, 7, 16, 17
DESCRIPTION = 10


def freeze_tabular_digits(font):
    """Maps every character the "tnum" feature substitutes straight to its tabular glyph."""
    gsub = font["GSUB"].table if "GSUB" in font else None
    substitutes = {}
    if gsub is not None and gsub.FeatureList is not None:
        for record in gsub.FeatureList.FeatureRecord:
            if record.FeatureTag != "tnum":
                continue
            for index in record.Feature.LookupListIndex:
                lookup = gsub.LookupList.Lookup[index]
                if lookup.LookupType != 1:
                    continue
                for subtable in lookup.SubTable:
                    substitutes.update(subtable.mapping)
    if not substitutes:
        raise SystemExit("MakeFonts: %s has no tabular figures to freeze" % font.reader.file.name)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code, glyph in list(table.cmap.items()):
            if glyph in substitutes:
                table.cmap[code] = substitutes[glyph]
    # Inter Black's tabular four is a hair (0.3 %) narrower than its other tabular digits: all get the widest's
    # advance, so a clock or a counter never shifts.
    cmap = font.getBestCmap()
    digits = {cmap[code] for code in range(ord("0"), ord("9") + 1)}
    if not digits <= set(substitutes.values()):
        raise SystemExit("MakeFonts: %s has no tabular form of every digit" % font.reader.file.name)
    metrics = font["hmtx"].metrics
    widest = max(metrics[glyph][0] for glyph in digits)
    for glyph in digits:
        metrics[glyph] = (widest, metrics[glyph][1])
    # The substitutions were only read: the copy keeps the source's own bytes instead of a recompiled table.
    del font.tables["GSUB"]


def rename(font, postscript_name, family, style, source):
    full_name = family + " " + style
    # Four-style families (regular, italic, bold, bold italic) are named by their style; others by their weight.
    basic = style in ("Regular", "Italic", "Bold", "Bold Italic")
    legacy_family = family if basic else full_name
    legacy_style = style if basic else "Regular"
    names = font["name"]
    # The trademark record names the source face, which the copy is not.
    for name_id in (FAMILY, STYLE, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TRADEMARK, TYPO_FAMILY, TYPO_STYLE,
                    DESCRIPTION):
        names.removeNames(nameID=name_id)
    source_name = os.path.basename(source)
    for name_id, text in ((FAMILY, legacy_family), (STYLE, legacy_style), (UNIQUE_ID, postscript_name + ";orvio"),
                          (FULL_NAME, full_name), (POSTSCRIPT_NAME, postscript_name), (TYPO_FAMILY, family),
                          (TYPO_STYLE, style),
                          (DESCRIPTION, "Renamed copy of %s, made for the Orvio TV app." % source_name)):
        names.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English
        names.setName(text, name_id, 1, 0, 0)  # Macintosh, Roman, English
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames = [postscript_name]
        top.FullName = full_name
        top.FamilyName = family


def make(output_dir):
    from fontTools.ttLib import TTFont

    os.makedirs(output_dir, exist_ok=True)
    for file_name, postscript_name, family, style, source, tabular in FACES:
        font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
        if tabular:
            freeze_tabular_digits(font)
        rename(font, postscript_name, family, style, source)
        target = os.path.join(output_dir, file_name)
        partial = target + ".partial"
        font.save(partial)
        os.replace(partial, target)  # a failed run leaves no half-written face behind


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    if argv[1] == "--sources":
        print("\n".join(sorted({face[4] for face in FACES})))
    elif argv[1] == "--outputs":
        print("\n".join(face[0] for face in FACES))
    else:
        make(argv[1])


if __name__ == "__main__":
    main(sys.argv)
