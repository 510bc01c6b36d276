#pragma once
// What screen readers are told where the toolkit's own answer is wrong or
// missing: the role a widget was given (a window is a frame, a note a
// notification), and radio buttons that are radio buttons (the toolkit calls
// a radio button whose group it does not manage a check box), checked or not,
// whose press asks the framework.

#include <QAccessible>

class QWidget;

namespace qtui {

// Gives the widget this role for screen readers; before it is first shown.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

// Makes the roles and radio buttons above known to the toolkit, once.
void installAccessibleInterfaces();

} // namespace qtui
