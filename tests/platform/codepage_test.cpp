#include "platform/Codepage.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

struct Sample {
    int codepage;
    const char* bytes;
    const char16_t* text;
};

// One telling byte sequence per code page, decoded and encoded both ways.
const Sample kSamples[] = {
    {1250, "\xF5rz\xF5 \xC1RV\xCDZT\xDBR\xD5 t\xFCk\xF6rf\xFAr\xF3g\xE9p", u"őrző ÁRVÍZTŰRŐ tükörfúrógép"},
    {1252,
     "Gr\xFC\xDF"
     "e \x80 \xE9t\xE9",
     u"Grüße € été"},
    {437,
     "\x81"
     "ber \x9B\xE1",
     u"über ¢ß"},
    {850,
     "\x81"
     "ber \x9D\xD0",
     u"über Øð"},
    {852,
     "\x8B"
     "rz\x8B \xEB",
     u"őrző Ű"},
    {866, "\x8F\xE0\xA8\xA2\xA5\xE2", u"Привет"},
    {1251, "\xD1\xE5\xF0\xE1\xE8\xBC\xE0", u"Сербија"},
    {1253, "\xC5\xEB\xEB\xDC\xE4\xE1", u"Ελλάδα"},
    {1254,
     "T\xFCrk\xE7"
     "e \xF0\xFD\xFE",
     u"Türkçe ğış"},
    {1257, "Lietuvi\xF8 \xE0\xE8\xE6", u"Lietuvių ąčę"},
    {861, "\xA5sland \x95", u"Ísland þ"},
    {865, "F\x9Btex \x8F", u"Føtex Å"},
};

TEST(Codepage, DecodesAndEncodesEachCodepage) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.codepage);
        const QByteArray bytes(s.bytes);
        const QString text = QString::fromUtf16(s.text);
        EXPECT_EQ(decodeCodepage(bytes, s.codepage), text);
        const auto encoded = encodeCodepage(text, s.codepage);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(*encoded, bytes);
    }
}

TEST(Codepage, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    for (int cp : supportedCodepages()) {
        SCOPED_TRACE(cp);
        const QString text = decodeCodepage(all, cp);
        EXPECT_EQ(text.size(), all.size());
        const auto back = encodeCodepage(text, cp);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, all);
    }
}

// Straight to UTF-8 gives the bytes of the decoded text, for every byte of
// every code page and for one we do not know (read as 1252), after text
// already in the buffer.
TEST(Codepage, EveryByteStraightToUtf8) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    QList<int> codepages = supportedCodepages();
    codepages << 4711;
    for (int cp : codepages) {
        SCOPED_TRACE(cp);
        QByteArray out("before:");
        appendCodepageAsUtf8(out, all, cp);
        EXPECT_EQ(out, "before:" + decodeCodepage(all, cp).toUtf8());
    }
}

TEST(Codepage, DefaultIsHungarianWindowsCodepage) {
    EXPECT_EQ(kDefaultCodepage, 1250);
    const QString text = QStringLiteral("őrző ÁRVÍZTŰRŐ tükörfúrógép");
    const auto bytes = encodeCodepage(text, kDefaultCodepage);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), text.size());
    EXPECT_EQ(decodeCodepage(*bytes, kDefaultCodepage), text);
}

TEST(Codepage, RefusesCharactersWithoutByte) {
    qsizetype bad = -2;
    EXPECT_FALSE(encodeCodepage(QStringLiteral("ab\u0151c"), 1252, &bad).has_value()); // ő is not in 1252
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(encodeCodepage(QStringLiteral("x\u20AC"), 437, &bad).has_value());
    EXPECT_EQ(bad, 1);
    EXPECT_FALSE(encodeCodepage(QString::fromUtf8("\xF0\x9F\x98\x80"), 1250).has_value()); // outside the BMP
    EXPECT_FALSE(encodeCodepage(QStringLiteral("abc"), 936).has_value());                  // unsupported page
    EXPECT_EQ(*encodeCodepage(QString(), 1250), QByteArray());
}

TEST(Codepage, KnowsWhichCodepagesItSupports) {
    // The DOS and Windows code pages of the database engine's European language drivers.
    for (int cp : {437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866, 1250, 1251, 1252, 1253, 1254, 1257})
        EXPECT_TRUE(isSupportedCodepage(cp)) << cp;
    for (int cp : {0, 936, 1255, 65001})
        EXPECT_FALSE(isSupportedCodepage(cp)) << cp;
    // Unsupported code pages decode as 1252.
    EXPECT_EQ(decodeCodepage("\x80", 936), QStringLiteral("€"));
}

} // namespace
