#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz-seeds.sh [BUILD_DIR]
# Makes the starting corpus of every fuzz target in BUILD_DIR/corpus/<target> (BUILD_DIR defaults
# to build-sanitize, built with the sanitize preset). Seeds are small and made fresh from the sources; the
# fuzzers add what they find beside them, and running this again keeps those.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
corpus=$build/corpus

# seed TARGET NAME [PRINTF-FORMAT]: one seed file made by printf, so escapes are allowed.
seed() {
    mkdir -p "$corpus/$1"
    printf "$3" >"$corpus/$1/$2"
}

# The whole-number parse: the first byte picks the encoding (even: UTF-8), the rest is the text.
seed wholenumber plain ' 42'
seed wholenumber signed-spaced ' \t-17 \xe3\x80\x80'
seed wholenumber underscores ' +1_000_000'
seed wholenumber fullwidth ' \xef\xbc\x91_\xef\xbc\x90'
seed wholenumber arabic-indic ' \xd9\xa3\xd9\xa4'
seed wholenumber lowest ' -9223372036854775808'
seed wholenumber too-large ' 9223372036854775808'
seed wholenumber bad ' 1__2'
seed wholenumber utf16 '\x01\x00\x34\x00\x32\x00'

# Titles: texts are read up to a backslash and another character ("\\" is one backslash); the
# numbers (position, limit, day, time) come from the input's end.
seed titles default '(%%N) %%F\\ C:\\\\photos\\\\IMG_0001.JPG\\ \x10\x20\x30\x40\x50\x60\x70\x80'
seed titles page '写真一覧(%%N)\\ \\ \x01\x02\x03\x04\x05\x06\x07\x08\x09'
seed titles every-conversion '%%a%%A%%b%%B%%c%%C%%d%%D%%e%%F%%g%%G%%h%%H%%I%%j%%m%%M%%n%%p%%r%%R%%S%%t%%T%%u%%U%%V%%w%%W%%x%%X%%y%%Y%%z%%Z%%%%\\ a.jpg\\ \xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5'
seed titles forbidden '<%%Y:%%m>|?*"%%F"\\ /a/b/c%%d.png\\ \x30'
seed titles rejected '%%Q %%Ec %%\\ x\\ '

# List files: any bytes; lines end at CR LF, LF or CR.
seed listfile windows 'C:\\photos\\a.jpg\r\nC:\\photos\\b.png\r\n'
seed listfile mixed '/home/u/写真/一.jpg  \n\n/tmp/x.gif\r/tmp/y.tif\t\xe3\x80\x80'
seed listfile bom '\xef\xbb\xbfa.jpg\nb.jpg'
seed listfile nested 'other.txt\nself.TXT\n'
seed listfile undecodable 'a\xff\xfe.jpg\n'

# Field tables: the first byte picks the extension ('0' .csv, '1' .tsv, '2' .txt), the rest is
# the file.
seed fieldtable utf8-bom '0\xef\xbb\xbfファイル名,備考\r\nIMG_0001.JPG,"north wall, ""B"" side\r\nsecond line"\r\n\r\n/photos/IMG_0002.JPG,\r\n'
seed fieldtable shift-jis '0\x83t\x83@\x83C\x83\x8b\x96\xbc,\x94\xf5\x8dl\r\n\x8c\xbb\x8f\xea\x87@.jpg,\xfb\xfc\x8b\xb4\x81`\r\n'
seed fieldtable utf16le-tabs '2\xff\xfe\xd50\xa10\xa40\xeb0\x0dT\x09\x00\x99P\x03\x80\x0d\x00\x0a\x00a\x00.\x00j\x00p\x00g\x00\x09\x00r0s0\x0d\x00\x0a\x00'
seed fieldtable utf16be '0\xfe\xff\x00a\x00.\x00j\x00p\x00g\x00,\x00x\x00\x0a'
seed fieldtable tsv '1a.jpg\tone, two\rb.jpg\t"three\tfour"\tignored\n,,\n'
seed fieldtable lone-quote '0a.jpg,"open\nb.jpg,x\n"c.jpg",5" crack'
seed fieldtable undecodable '0a.jpg,\x81\x7f\n'
seed fieldtable named-fields '0\xef\xbb\xbf\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d,\xe5\xb7\xa5\xe7\xa8\xae,\xe5\x82\x99\xe8\x80\x83,,\xe7\x95\xaa\xe5\x8f\xb7,\xe6\xb8\xac\xe7\x82\xb9\r\na.jpg,x,"r, \"\"q\"\"\nline",,1,No.1\r\nb.jpg,y\r\nc.jpg,1,2,3,4,5,6,7\r\n'
seed fieldtable path-header-tabs '1PATH\tStation\tStation2\n/p/a.jpg\tNo.1\n'
seed fieldtable duplicate-header '0file,x, x\na.jpg,1,2\n'

# Project files: as the program saves them, as a hand or another program writes them, and newer.
seed projectfile saved '{
    "entries": [
        {
            "clockwiseTurns": 1,
            "path": "site/IMG_0001.jpg",
            "remark": "北側の外壁\nひび割れ \"B\""
        },
        {
            "clockwiseTurns": 0,
            "path": "/home/user/写真/IMG_0002.JPG",
            "remark": ""
        }
    ],
    "format": "mosaro-project",
    "savedIn": "/home/user/report",
    "settings": {
        "auto_rotation": true,
        "datetime_type": "撮影日時",
        "file_title": "写真一覧(%%Y年%%m月%%d日)",
        "gyousuu": "2",
        "image_title": "(%%N) %%F",
        "muki": "(指定なし)",
        "page_size": "A4",
        "retsusuu": "2"
    },
    "version": 1
}
'
seed projectfile by-hand 'ï»¿{"format":"mosaro-project","version":1,"entries":[{"path":"a.jpg"},{"path":"..\\b.png","clockwiseTurns":-7},{"path":"C:/x/c.gif"}],"settings":{"gyousuu":"4"}}'
seed projectfile newer '{"format": "mosaro-project", "version": 2, "entries": {"photos": []}}'
seed projectfile damaged '{"format": "mosaro-project", "version": 1, "entries": [{"path": "a\u0000.jpg", "clockwiseTurns": 1e400}]'

# Settings files as a hand can leave them.
seed settingsstore saved '[General]
muki_value=(指定なし)
muki_count=3
muki_0=(指定なし)
muki_1=縦向き
muki_2=横向き
gyousuu_value=2
gyousuu_count=2
gyousuu_0=1
gyousuu_1=2
image_title_value=(%%N) %%F
image_title_count=1
image_title_0=%%Y-%%m-%%d %%F
auto_rotation_value=yes
'
seed settingsstore damaged '[General]
retsusuu_count=99999999999999999999
retsusuu_0=3
page_size_count=-1
page_size_value="A4, B5"
file_title_count=2
file_title_0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)
file_title_1=a, b
datetime_type_value=\\x3042\\n
auto_rotation_value
[Other]
muki_value=x
'
seed settingsstore empty ''
# A list of 929 million texts claimed by a data stream.
seed settingsstore streamed-list '[General]\nretsusuu_count=999999999999999\0\0\0\00099999\nfile_title_count=2\nfile_title_0=@Variant(\\0\\0\\0\\v7f\\0\\0\\0\\x1)\nfile_title_1=a, b\n'

# Image files: made by a small program that the fuzz build contains, with the photo fixtures of
# the tests (tests/support). Its HEIC pictures come from libx265, whose leaks the suite's
# suppressions pass over.
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0" \
    "$build/fuzz/mosaro_fuzz_seedimages" "$corpus/imagepreparation"

# EXIF data read from a file's first bytes: the JPEG seeds of the image target without its two
# bytes of layout.
mkdir -p "$corpus/exifhead"
for seed in "$corpus/imagepreparation"/*; do
    if [ "$(head -c 5 "$seed" | tail -c 3 | od -An -tx1 | tr -d ' ')" = ffd8ff ]; then
        tail -c +3 "$seed" >"$corpus/exifhead/$(basename "$seed")"
    fi
done

# Photo descriptions: the image seeds, whose layout this target shares, and copies of some with a
# description in each place that one is read from, written by exiv2.
descriptions=$corpus/photodescription
LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0" \
    "$build/fuzz/mosaro_fuzz_seedimages" "$descriptions"
# describe NAME SEED EXIV2-COMMAND...: the picture of SEED with the metadata that the commands set.
describe() {
    local name=$1 seed=$2 picture commands=()
    shift 2
    for command in "$@"; do commands+=(-M"$command"); done
    picture=$(mktemp)
    tail -c +3 "$descriptions/$seed" >"$picture"
    exiv2 -q "${commands[@]}" "$picture"
    { head -c 2 "$descriptions/$seed"; cat "$picture"; } >"$descriptions/$name"
    rm -f "$picture"
}
describe jpeg-xmp jpeg 'set Xmp.dc.description lang=x-default 北側の壁、ひび割れ' \
    'set Xmp.dc.description lang=en-US North wall' 'set Exif.Image.ImageDescription SONY DSC'
describe jpeg-iptc-utf8 jpeg 'set Iptc.Application2.Caption 現場写真 2/3' \
    "set Iptc.Envelope.CharacterSet "$'\e'"%G"
describe jpeg-xpcomment jpeg 'set Exif.Image.XPComment Byte 172 138 14 102 0 0'
describe jpeg-user-comments jpeg 'set Exif.Image.ImageDescription OLYMPUS DIGITAL CAMERA' \
    'set Exif.Photo.UserComment charset=Unicode 柱の位置'
describe jpeg-jis-comment jpeg-orientation-6 'set Exif.Photo.UserComment charset=Jis F|LL'
describe jpeg-ascii-comment jpeg-orientation-3 'set Exif.Photo.UserComment charset=Ascii Pier 3'
describe webp-xmp webp 'set Xmp.dc.description lang=x-default WebP' \
    'set Exif.Image.ImageDescription 説明'
describe png-iptc png 'set Iptc.Application2.Caption PNG caption' \
    'set Xmp.dc.description lang=de Riss'
describe tiff-description tiff-turned 'set Exif.Image.ImageDescription "      "'

# Electronic blackboards: XMP packets as site cameras write them, with another prefix, with
# attributes, and damaged.
xmp_head='<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about=""'
xmp_namespaces=' xmlns:photo="http://dcpadv.org/schema/3.0/photoinfo" xmlns:measurement="http://dcpadv.org/schema/3.0/measurement" xmlns:item="http://dcpadv.org/schema/3.0/measurementitem">'
xmp_tail='</rdf:Description></rdf:RDF></x:xmpmeta>'
seed blackboard every-item "$xmp_head$xmp_namespaces<photo:ConstructionName>県道改良工事</photo:ConstructionName><photo:Contructor>山田建設</photo:Contructor><photo:LargeClassification>工事</photo:LargeClassification><photo:PhotoClassification>施工状況写真</photo:PhotoClassification><photo:ConstructionType>擁壁工</photo:ConstructionType><photo:MiddleClassification>場所打擁壁工</photo:MiddleClassification><photo:SmallClassification>型枠</photo:SmallClassification><photo:Title>配筋</photo:Title><photo:ShootingSpot>No.12</photo:ShootingSpot><photo:ContractorRemarks>立会</photo:ContractorRemarks><photo:Remarks>北側</photo:Remarks><photo:ClassificationRemarks><rdf:Seq><rdf:li>出来形</rdf:li><rdf:li>幅</rdf:li></rdf:Seq></photo:ClassificationRemarks><photo:Measurements rdf:parseType=\"Resource\"><measurement:MeasurementItems><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><item:Name>幅</item:Name><item:Mark>W</item:Mark><item:DesignedValue>1200</item:DesignedValue><item:MeasuredValue>1205</item:MeasuredValue><item:UnitName>mm</item:UnitName></rdf:li><rdf:li rdf:parseType=\"Resource\"><item:Name>高さ</item:Name><item:Unit>m</item:Unit></rdf:li></rdf:Seq></measurement:MeasurementItems></photo:Measurements>$xmp_tail"
seed blackboard other-prefix "$xmp_head xmlns:pi=\"http://dcpadv.org/schema/3.0/photoinfo\" pi:ConstructionType=\"舗装工\" pi:Constructor=\" 川村組 \"><pi:Title><rdf:Alt><rdf:li xml:lang=\"x-default\">題</rdf:li></rdf:Alt></pi:Title>$xmp_tail"
seed blackboard cut-short "$xmp_head$xmp_namespaces<photo:ConstructionType>擁壁"

# Templates: the program's own template as a package, and as its parts.
parts=('[Content_Types].xml' _rels/.rels docProps/app.xml docProps/core.xml word/document.xml
    word/_rels/document.xml.rels word/fontTable.xml word/settings.xml word/styles.xml)
mkdir -p "$corpus/templatepackage" "$corpus/templateparts"
"$build/docx/docxpack" "$corpus/templatepackage/template.docx" data/template "${parts[@]}"
for part in "${parts[@]}"; do
    printf '@@ %s\n' "$part"
    cat "data/template/$part"
done >"$corpus/templateparts/template"
for part in "${parts[@]}"; do
    [[ $part == word/styles.xml ]] || { printf '@@ %s\n' "$part"; cat "data/template/$part"; }
done >"$corpus/templateparts/no-styles"
