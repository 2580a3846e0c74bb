/*
 * Supplies icon, tool tip and accessible name for navigator buttons from one table indexed by
 * NavAction, so that each navigator looks and reads alike.
 */
#include "ui/NavigatorButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace hv {

namespace {

// Raw literals, decoded where they are used.
struct Look {
    const char* theme;
    QStyle::StandardPixmap fallback;
    const char* hint;
};

// The rows must stand in the order of NavAction, as the enum value is the index: Edit is 6 and
// picks "document-edit". A new action needs its row at the same position.
const Look& look(NavAction a) {
    static const Look looks[] = {
        {"go-first", QStyle::SP_MediaSkipBackward, "Erster Datensatz"},
        {"go-previous", QStyle::SP_ArrowBack, "Voriger Datensatz"},
        {"go-next", QStyle::SP_ArrowForward, "Nächster Datensatz"},
        {"go-last", QStyle::SP_MediaSkipForward, "Letzter Datensatz"},
        {"list-add", QStyle::SP_FileDialogNewFolder, "Datensatz einfügen"},
        {"list-remove", QStyle::SP_TrashIcon, "Datensatz löschen"},
        {"document-edit", QStyle::SP_FileDialogDetailedView, "Datensatz bearbeiten"},
        {"dialog-ok-apply", QStyle::SP_DialogApplyButton, "Speichern"},
        {"dialog-cancel", QStyle::SP_DialogCancelButton, "Abbrechen"},
    };
    return looks[static_cast<int>(a)];
}

} // namespace

QIcon navigatorIcon(NavAction a) {
    const Look& l = look(a);
    // Asks the application's style for the fallback, so a QApplication must exist.
    return QIcon::fromTheme(QString::fromLatin1(l.theme), QApplication::style()->standardIcon(l.fallback));
}

QString navigatorHint(NavAction a) {
    // The hints contain umlauts and are read as UTF-8.
    return QString::fromUtf8(look(a).hint);
}

void dressNavigatorButton(QAbstractButton* b, NavAction a) {
    b->setText(QString());
    b->setIcon(navigatorIcon(a));
    b->setToolTip(navigatorHint(a));
    // With the text cleared, a screen reader has only this name to announce.
    b->setAccessibleName(navigatorHint(a));
}

} // namespace hv
