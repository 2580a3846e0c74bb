// Pictures of the fitting types: names, kinds, and the files written.
#include "render/TypePictures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Builds a type row from the values these tests vary. With a code alone the name stays empty,
// which is how the fallback on the code groups is reached.
TypeRow row(int code, const QString& german = {}, int szmin = 0, int szmax = 0, int mmin = 0, int mmax = 0) {
    TypeRow t;
    t.tipuskod = code;
    t.nemet = german;
    t.szmin = szmin;
    t.szmax = szmax;
    t.mmin = mmin;
    t.mmax = mmax;
    return t;
}

// Counts the distinct pixel values, as a simple measure of whether anything was drawn: a blank
// sheet would give 1.
int colourCount(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    return int(colours.size());
}

// Returns empty bytes for a file that cannot be opened, so a missing file and an empty one look
// alike. Compare the result with non-empty content only.
QByteArray content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TypePictures, FileNamesFollowTypeOpeningAndScheme) {
    struct Case {
        int type, opening, material;
        const char* name;
    };
    // The name is type, opening and, for some types, material: 23, 1, 2 gives "2312". Type 3 gets
    // a zero before the material, so 3, 0, 1 gives "3001". Types 1, 61 and 99 leave the material
    // out: 61, 0, 3 gives "610", whereas 77 writes even a material of 0, as "7700".
    for (const Case& c :
         {Case{1, 0, 0, "10.bmp"}, Case{23, 1, 2, "2312.bmp"}, Case{3, 0, 1, "3001.bmp"}, Case{60, 1, 4, "6014.bmp"},
          Case{77, 0, 0, "7700.bmp"}, Case{61, 0, 3, "610.bmp"}, Case{99, 1, 2, "991.bmp"}})
        EXPECT_EQ(typePictureFileName(c.type, c.opening, c.material), QString::fromLatin1(c.name)) << c.type;
}

TEST(TypePictures, KindFollowsTheNameAndElseTheCode) {
    struct Case {
        TypeRow type;
        TypePictureKind kind;
        int sashes;
    };
    using K = TypePictureKind;
    // Several names contain more than one keyword, so the more specific reading has to win:
    // "Parallel-Schiebe-Kipp-Tür" is neither Sliding nor Tilt, and "Kipp-vor-Dreh" is not
    // TurnTilt. "Stulp" and "zweiflügelig" give two sashes. Without a name, the code decides the
    // sashes as well: 5 gives two.
    const Case cases[] = {
        {row(1, "Dreh-Kipp-Fenster"), K::TurnTilt, 1},
        {row(2, "Dreh-Kipp-Stulpfenster"), K::TurnTilt, 2},
        {row(4, "Drehfenster"), K::Turn, 1},
        {row(15, "Kipp-vor-Dreh-Fenster"), K::TiltBeforeTurn, 1},
        {row(41, "Oberlicht-Kippfenster"), K::Tilt, 1},
        {row(42, "Falt-Schiebe-Tür"), K::Folding, 1},
        {row(51, "Haustür zweiflügelig"), K::Door, 2},
        {row(23, "Hebe-Schiebe-Tür"), K::LiftSlide, 1},
        {row(65, "Schiebetür zweiflügelig"), K::Sliding, 2},
        {row(70, "Schrägfenster"), K::Slanted, 1},
        {row(71, "Parallel-Schiebe-Kipp-Tür"), K::ParallelSlide, 1},
        {row(89, "Ruvo Festflügel"), K::Fixed, 1},
        // Unnamed rows fall back on the code groups.
        {row(5), K::Turn, 2},
        {row(75), K::LiftSlide, 1},
        {row(62), K::Sliding, 1},
        {row(53), K::Door, 1},
        {row(90), K::Tilt, 1},
        {row(12), K::TurnTilt, 1},
    };
    for (const Case& c : cases) {
        const TypePictureShape s = typePictureShape(c.type);
        EXPECT_EQ(s.kind, c.kind) << c.type.tipuskod;
        EXPECT_EQ(s.sashes, c.sashes) << c.type.tipuskod;
    }
}

TEST(TypePictures, PicturesShowTheTypeAndDifferByOpeningAndScheme) {
    const TypeRow window = row(1, "Dreh-Kipp-Fenster", 280, 1600, 280, 2400);
    const QImage right = drawTypePicture(window, 0, 0);
    EXPECT_EQ(right.size(), QSize(kTypePictureWidth, kTypePictureHeight));
    EXPECT_GT(colourCount(right), 8); // frame, glass, lines: not a blank sheet
    EXPECT_NE(right, drawTypePicture(window, 1, 0));
    EXPECT_EQ(right, drawTypePicture(window, 0, 3)); // material does not matter here

    // Type 23 carries the material in its file name, so here the picture must change with it,
    // unlike for type 1.
    const TypeRow door = row(23, "Hebe-Schiebe-Tür");
    EXPECT_NE(drawTypePicture(door, 0, 0), drawTypePicture(door, 0, 1));
    EXPECT_NE(drawTypePicture(door, 0, 0), drawTypePicture(door, 1, 0));
}

TEST(TypePictures, MissingPicturesAreWrittenOnceUnlessForced) {
    hvtest::TempConfig dir;
    const QString icon = dir.file("root/icon"); // made on the way
    const QList<TypeRow> types{row(1, "Dreh-Kipp-Fenster"), row(3, "Hebe-Schiebe-Tür ARVO LIFT"),
                               row(23, "Hebe-Schiebe-Tür"), row(61, "Schiebetür einflügelig")};
    QStringList errors;
    // Types 1 and 61 have one picture for each of two openings. Types 3 and 23 have two openings
    // times five materials (0 to 4), so 10 each, 24 in all.
    EXPECT_EQ(ensureTypePictures(icon, types, false, &errors), 2 + 10 + 10 + 2);
    EXPECT_TRUE(errors.isEmpty());
    for (const char* name : {"10.bmp", "11.bmp", "2312.bmp", "2304.bmp", "3001.bmp", "3104.bmp", "610.bmp"}) {
        const QString path = QDir(icon).filePath(QString::fromLatin1(name));
        QImage img;
        ASSERT_TRUE(img.load(path, "BMP")) << name;
        EXPECT_EQ(img.size(), QSize(kTypePictureWidth, kTypePictureHeight)) << name;
        EXPECT_GT(colourCount(img), 8) << name;
    }
    // Type 61 has no material digit, so this longer name must not be made beside "610.bmp".
    EXPECT_FALSE(QFile::exists(QDir(icon).filePath("6100.bmp")));

    // A picture the user replaced stays.
    const QString own = QDir(icon).filePath("10.bmp");
    QFile::remove(own);
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This is no valid BMP, and it is still kept: an existing file counts as present whatever it
    // holds. Only the removed "2312.bmp" is written, hence the 1 below.
    f.write("own picture");
    f.close();
    QFile::remove(QDir(icon).filePath("2312.bmp"));
    EXPECT_EQ(ensureTypePictures(icon, types), 1);
    EXPECT_EQ(content(own), "own picture");
    EXPECT_TRUE(QFile::exists(QDir(icon).filePath("2312.bmp")));

    // Forcing rewrites all 24 files, the user's one included, which then loads as a picture of the
    // normal size.
    EXPECT_EQ(ensureTypePictures(icon, types, true), 24);
    EXPECT_TRUE(QImage(own, "BMP").size() == QSize(kTypePictureWidth, kTypePictureHeight));
}

TEST(TypePictures, AFolderThatCannotBeMadeIsReported) {
    hvtest::TempConfig dir;
    QFile blocker(dir.file("icon"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QStringList errors;
    // One error stands for the whole folder, although type 1 alone would need two pictures. The
    // list is added to and not cleared, so the second call, for a folder below a plain file,
    // brings it to 2.
    EXPECT_EQ(ensureTypePictures(dir.file("icon"), {row(1)}, false, &errors), 0);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ensureTypePictures(dir.file("icon/sub"), {row(1)}, false, &errors), 0);
    EXPECT_EQ(errors.size(), 2);
}
