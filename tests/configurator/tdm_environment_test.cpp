// The set selection dialog's surroundings over a real (temporary) data set.
#include "configurator/SelectionModel.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "support/TempDataSet.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Members are initialised in declaration order, so data has to stand before cfg, which refers into
// it. ctx holds plain pointers to the data module and the prompter and is filled in SetUp, once
// data is open.
struct TdmEnvironmentTest : ::testing::Test {
    hvtest::TempDataSet data;
    hvtest::TempConfig& cfg = data.config();
    ScriptedPrompter prompter;
    TDM* dm = nullptr;
    AppContext ctx;

    void SetUp() override {
        // An ASSERT leaves only the function it stands in, so a fatal failure inside open has to
        // be passed on here; otherwise dm would be taken from a data set that did not open.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        // Kod 4 is the code of the type inserted last below and KR starts false, so a later 23, 1
        // or true in the store shows that something was written.
        data.addSettingsRow({{"Kod", 4}, {"KR", false}});
        // Stored out of display order on purpose.
        type(2, 23, "Emelő-toló ajtó", "Hebe-Schiebe-Tür", "Podizno-klizna vrata", 670, 3350, 1700, 2800, 0);
        type(1, 1, "Bukó-nyíló ablak", "Dreh-Kipp-Fenster", "Okretno-nagibni prozor", 280, 1600, 280, 2400, 3);
        type(3, 4, "Nyíló ablak", "Drehfenster", "Okretni prozor", 280, 1400, 280, 2400, 1);
        ctx.dm = dm;
        ctx.prompter = &prompter;
        ctx.folders = dm->folders();
    }

    // Adds one row to tipus. The limits and rudzar are neighbouring ints, so a swapped pair would
    // still compile: the order is szmin, szmax, mmin, mmax, rudzar.
    void type(int sorsz, int code, const QString& hu, const QString& de, const QString& sr, int szmin, int szmax,
              int mmin, int mmax, int rudzar) {
        Row r;
        r.set("Sorsz", sorsz);
        r.set("Tipuskod", code);
        r.set("Megnevezes", hu);
        r.set("Nemet", de);
        r.set("Szerb", sr);
        r.set("Szmin", szmin);
        r.set("Szmax", szmax);
        r.set("Mmin", mmin);
        r.set("Mmax", mmax);
        r.set("Rudzar", rudzar);
        dm->store().insert("tipus", r);
    }

    // Reads the first tarolo row straight from the store, past the environment's edit buffer,
    // which lets a test tell a buffered value from a written one. first() needs a row to exist.
    QVariant stored(const char* field) { return dm->store().select("tarolo").first().value(field); }
};

// A BMP file header with the given info-header size and dimensions.
QByteArray bmpHeader(quint32 infoSize, qint32 width, qint32 height) {
    // 54 bytes hold the 14-byte file header and a 40-byte info header. A larger infoSize such as
    // 124 is only announced in the size field; the buffer does not grow with it.
    QByteArray b(54, '\0');
    auto* p = reinterpret_cast<uchar*>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(infoSize, p + 14);
    // The 12-byte header keeps 16-bit dimensions at offsets 18 and 20. The longer ones keep signed
    // 32-bit values at 18 and 22, where a negative height means rows stored from top to bottom.
    if (infoSize == 12) {
        qToLittleEndian<quint16>(quint16(width), p + 18);
        qToLittleEndian<quint16>(quint16(height), p + 20);
    } else {
        qToLittleEndian<qint32>(width, p + 18);
        qToLittleEndian<qint32>(height, p + 22);
    }
    return b;
}

} // namespace

TEST_F(TdmEnvironmentTest, TypeRowsCarryEveryFieldOfTheTypeTable) {
    TdmSelectionEnvironment env(ctx);
    const QList<TypeRow> rows = env.typeRows();
    ASSERT_EQ(rows.size(), 3);
    const TypeRow& t = rows[0]; // the stored order; the model sorts by Sorsz itself
    EXPECT_EQ(t.sorsz, 2);
    EXPECT_EQ(t.tipuskod, 23);
    EXPECT_EQ(t.megnevezes, "Emelő-toló ajtó");
    EXPECT_EQ(t.nemet, "Hebe-Schiebe-Tür");
    EXPECT_EQ(t.szerb, "Podizno-klizna vrata");
    EXPECT_EQ(QList<int>({t.szmin, t.szmax, t.mmin, t.mmax, t.rudzar}), QList<int>({670, 3350, 1700, 2800, 0}));
    EXPECT_EQ(rows[1].rudzar, 3);
    EXPECT_EQ(env.programRoot(), dm->folders().utvonal);
}

TEST_F(TdmEnvironmentTest, TheWorkingRecordIsWrittenWhenPosted) {
    TdmSelectionEnvironment env(ctx);
    EXPECT_EQ(env.workingTypeCode(), 4);

    // No edit call comes first: setting the code puts the record into edit state by itself.
    env.setWorkingTypeCode(23);
    EXPECT_TRUE(env.editing());
    EXPECT_EQ(env.workingTypeCode(), 23); // the bound list shows the buffer
    EXPECT_EQ(stored("Kod").toInt(), 4);  // nothing written before the post

    env.postWorkingRecord();
    EXPECT_FALSE(env.editing());
    EXPECT_EQ(stored("Kod").toInt(), 23);

    // Only a record in edit state is posted; a post without changes writes nothing.
    env.editWorkingRecord();
    env.postWorkingRecord();
    EXPECT_EQ(stored("Kod").toInt(), 23);

    // cancel drops both buffered values and ends the edit state, so the post after it has nothing
    // to write: Kod stays 23 and KR stays false.
    env.setWorkingField("KR", true);
    env.setWorkingTypeCode(1);
    env.cancel();
    env.postWorkingRecord();
    EXPECT_EQ(stored("Kod").toInt(), 23);
    EXPECT_FALSE(stored("KR").toBool());

    env.editWorkingRecord();
    env.setWorkingField("KR", true);
    EXPECT_TRUE(env.post());
    EXPECT_TRUE(stored("KR").toBool());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TdmEnvironmentTest, ARefusedPostKeepsTheRecordInEditState) {
    TdmSelectionEnvironment env(ctx);
    // The refusal shows at the post: it returns false, a message reaches the prompter and the
    // record stays open for correction.
    env.setWorkingField("Nev", "far too long for the field");
    EXPECT_FALSE(env.post());
    EXPECT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(env.editing());
    // Without the cancel, the overlong Nev would still be in the buffer when the next post runs.
    env.cancel();
    env.setWorkingTypeCode(1);
    EXPECT_TRUE(env.post());
    EXPECT_EQ(stored("Kod").toInt(), 1);
}

TEST_F(TdmEnvironmentTest, WithoutADataModuleNothingIsOfferedOrWritten) {
    AppContext early; // the dialog exists before the data module
    early.folders.utvonal = "/prog/";
    TdmSelectionEnvironment env(early);
    EXPECT_TRUE(env.typeRows().isEmpty());
    EXPECT_EQ(env.workingTypeCode(), 0);
    // The code is buffered although there is no data module, and the failed post keeps it. The
    // later post writes this same 5, even though no tipus row carries that code.
    env.setWorkingTypeCode(5);
    EXPECT_FALSE(env.post());
    EXPECT_EQ(env.programRoot(), "/prog/");
    // Once the data module is there the same environment reaches it.
    early.dm = dm;
    EXPECT_EQ(env.typeRows().size(), 3);
    EXPECT_TRUE(env.post());
    EXPECT_EQ(stored("Kod").toInt(), 5);
}

TEST_F(TdmEnvironmentTest, PicturesAreProbedFromTheBmpHeaderUnlessAProbeIsGiven) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QSize> size;
    };
    // The GIF bytes are padded to 54 so that length cannot be the reason for the refusal. The
    // truncated file ends at byte 20, before the height at offset 22. A height of -80 is reported
    // as 80, while a zero width or a header size of 20 gives no size.
    const Case cases[] = {
        {"bottom-up", bmpHeader(40, 300, 260), QSize(300, 260)},
        {"top-down", bmpHeader(124, 120, -80), QSize(120, 80)},
        {"os2", bmpHeader(12, 64, 48), QSize(64, 48)},
        {"not a bitmap", QByteArray("GIF89a").leftJustified(54, '\0'), std::nullopt},
        {"truncated", bmpHeader(40, 300, 260).left(20), std::nullopt},
        {"zero width", bmpHeader(40, 0, 260), std::nullopt},
        {"odd header", bmpHeader(20, 300, 260), std::nullopt},
    };
    for (const Case& c : cases) {
        const QString path = cfg.file(QStringLiteral("%1.bmp").arg(QString::fromLatin1(c.name)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before probing, so that the bytes have left QFile's buffer and the probe sees the
        // complete file.
        f.close();
        EXPECT_EQ(probeBmpHeader(path), c.size) << c.name;
    }
    EXPECT_EQ(probeBmpHeader(cfg.file("missing.bmp")), std::nullopt);

    QStringList asked;
    // The test creates no file at this path, so the size comes from the given probe; asked shows
    // that it ran once and got the path unchanged.
    TdmSelectionEnvironment probed(ctx, [&](const QString& path) -> std::optional<QSize> {
        asked << path;
        return QSize(10, 10);
    });
    EXPECT_EQ(probed.probePicture("/x/10.bmp"), QSize(10, 10));
    EXPECT_EQ(asked, QStringList{"/x/10.bmp"});
}

TEST_F(TdmEnvironmentTest, TheModelChoosesTypesThroughTheStore) {
    TdmSelectionEnvironment env(ctx);
    SelectionModel model(env, prompter);
    model.setTypeListOptions(1, false);
    model.activate();
    // Kod 4 leads to the type with Sorsz 3, so the shown text is the last list entry, and the
    // szmin of 280 belongs to that row.
    EXPECT_EQ(model.typeCode(), 4);
    EXPECT_EQ(model.control(Control::TypeList).text, "Drehfenster");
    // Shown by Sorsz, named in the chosen language.
    EXPECT_EQ(model.control(Control::TypeList).items,
              QStringList({"Dreh-Kipp-Fenster", "Hebe-Schiebe-Tür", "Drehfenster"}));
    EXPECT_EQ(model.szmin(), 280);
    EXPECT_EQ(model.picturePath(), dm->folders().utvonal + "icon/40.bmp");
    EXPECT_FALSE(model.pictureShown()); // no icon files in this data set

    ASSERT_TRUE(model.chooseType(23));
    EXPECT_EQ(stored("Kod").toInt(), 23); // closing the list posted the choice
    // The limits follow the new choice: 3350 is the Szmax of code 23, where code 4 has 1400.
    EXPECT_EQ(model.szmax(), 3350);
    EXPECT_TRUE(model.control(Control::Third).enabled);
}
