// The widget prompter's boxes show their whole caption, however short the
// text inside: a box is never narrower than its title needs.
#include "support/GuiApplication.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Opens each kind of box with a very short text under a long caption, so that only the caption can
// make it wide enough. Asking blocks until the box closes, so a zero timer queued beforehand
// measures the box from inside its event loop and then rejects it.
TEST(PrompterBoxes, EveryBoxIsAsWideAsItsCaption) {
    hvtest::ensureGuiApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Hv-Viradadoz Fensterbeschläge"));
    WidgetPrompter prompter;
    struct Case {
        const char* name;
        QString caption;
        std::function<void()> ask;
    } cases[] = {
        {"message", QApplication::applicationDisplayName(),
         [&] { prompter.message(QStringLiteral("OK"), Prompter::Kind::Information); }},
        {"yes/no", QApplication::applicationDisplayName(), [&] { prompter.askYesNo(QStringLiteral("Ja?")); }},
        {"password", QApplication::applicationDisplayName(), [&] { prompter.askPassword(QStringLiteral("PW")); }},
        {"warehouse password", QStringLiteral("Jelszó megadása törléshez"),
         [&] {
             // This box brings its own caption, while the other three take the application's
             // display name.
             WidgetPrompter::askIn(nullptr, QStringLiteral("Jelszó megadása törléshez"),
                                   QStringLiteral("Kérem adja meg a jelszót"), {}, true);
         }},
    };
    for (const Case& c : cases) {
        // If no dialog appears, the width stays -1 and the title empty, so both checks fail.
        int width = -1;
        QString title;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                width = box->width();
                title = box->windowTitle();
                box->reject();
            }
        });
        c.ask();
        EXPECT_EQ(title, c.caption) << c.name;
        // Bold text is normally wider than regular, which leaves room for a title bar drawn in a
        // heavier font.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(c.caption)) << c.name;
    }
    // The display name belongs to the whole application, so it is cleared for the tests that
    // follow.
    QApplication::setApplicationDisplayName(QString());
}

} // namespace
