/*
 * Supplies screen-reader interfaces through a factory installed once with QAccessible. Pane radio
 * buttons get a radio-button interface that reports their checked state. Other widgets carrying
 * the role property set by setAccessibleRole get a generic interface with that role. For every
 * other widget the factory returns null, leaving the toolkit's default.
 */
#include "ui/qt/Accessibility.h"

#include <QAccessibleWidget>
#include <QRadioButton>

#include "ui/qt/PaneWidgets.h"

namespace qtui {

namespace {

constexpr const char* roleProperty = "dslAccessibleRole";

class RadioButtonInterface : public QAccessibleWidget {
public:
    explicit RadioButtonInterface(QRadioButton* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = radio().isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction())
            radio().click();
    }

private:
    QRadioButton& radio() const { return *static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* interfaceOf(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* radio = dynamic_cast<PaneRadioButton*>(widget))
        return new RadioButtonInterface(radio);
    QVariant role = widget->property(roleProperty);
    if (role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    return nullptr;
}

} // namespace

void setAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    widget.setProperty(roleProperty, int(role));
}

void installAccessibleInterfaces()
{
    // The static initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceOf);
        return true;
    }();
    (void)installed;
}

} // namespace qtui
