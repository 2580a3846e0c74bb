#pragma once

#include <QPushButton>

namespace hv {

// A push button with the object name the windows and their tests find it by.
inline QPushButton* namedButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

} // namespace hv
