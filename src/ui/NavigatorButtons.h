#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;

namespace hv {

// The record navigator's buttons, in the order they stand.
enum class NavAction { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

// The desktop theme's icon for the action, else the style's standard one.
QIcon navigatorIcon(NavAction a);
// "Erster Datensatz", ... : the tool tip and the accessible name.
QString navigatorHint(NavAction a);
// Gives a navigator button its icon and tool tip (and no glyph text).
void dressNavigatorButton(QAbstractButton* b, NavAction a);

} // namespace hv
