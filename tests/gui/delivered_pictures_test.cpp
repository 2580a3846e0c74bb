#include "render/DeliveredPictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

// A new program root gets its backgrounds and splash picture once; pictures
// the user put there are kept.
TEST(DeliveredPictures, WrittenOnceAndNeverOverwritten) {
    QTemporaryDir root;
    QStringList errors;
    EXPECT_EQ(ensureDeliveredPictures(root.path(), &errors), 4);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    for (const char* name : {"icon/hatter.jpg", "icon/hatterDS.jpg", "icon/nyitokepd.jpg"}) {
        const QImage img(QDir(root.path()).filePath(name));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_NE(img.pixel(img.width() / 2, img.height() - 20), img.pixel(5, 5)) << name; // not one colour
    }
    EXPECT_EQ(QImage(QDir(root.path()).filePath("ment/hatter.db"), "JPG").size(), QSize(574, 257));
    EXPECT_EQ(ensureDeliveredPictures(root.path(), &errors), 0);
}
