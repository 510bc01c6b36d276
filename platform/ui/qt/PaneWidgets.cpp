/*
 * Creates the Qt widget for each pane and keeps it showing the pane's state. makePaneWidget
 * chooses the widget class from the pane's dynamic type and wires its clicks to post framework
 * click input. followPane then copies the pane's frame, enabled state, text, value and visibility
 * into that widget. Its static_casts rely on the widget having been made by makePaneWidget for
 * that same pane. The fitted-text widgets record how their label fit, and textFitOf reads that
 * back.
 */
#include "ui/qt/PaneWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <typeinfo>

#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LProgressBar.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LTextEditView.h"
#include "ui/qt/FittedLabel.h"
#include "ui/qt/FittedRadioButton.h"
#include "ui/qt/MacText.h"
#include "ui/qt/PaneImage.h"

namespace qtui {

namespace {

// Width of the default ring; the button face is drawn markWidth + 1 pixels inside each edge.
constexpr int markWidth = 3;
// Text is measured in whole pixels but drawn in fractions of one: a label
// measured as fitting exactly may be a little wider.
constexpr int textSlack = 2;
// Height of the progress bar; the item name sits 4 pixels below it.
constexpr int barHeight = 18;

// A pane of a class the backend does not know draws itself (the logo).
bool drawsItself(const LPane& pane)
{
    // The exact dynamic type is compared, so any subclass, even one of LView, counts as drawing
    // itself.
    const std::type_info& type = typeid(pane);
    return type != typeid(LPane) && type != typeid(LView) && type != typeid(LMultiPanelView);
}

QPlainTextEdit* makeTextView(QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    // It takes the focus (Tab) so that its keys scroll it.
    view->setFocusPolicy(Qt::StrongFocus);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return view;
}

QWidget* makePushButton(LPushButton& button, QWidget* parent, const PostInput& post)
{
    auto* widget = new MarkedPushButton(parent);
    LWindow* window = button.GetWindow();
    PaneIDT id = button.GetPaneID();
    // The lambda captures the pane's ID and window rather than the pane, and leaves the click to
    // the framework.
    QObject::connect(widget, &QPushButton::clicked, widget, [post, id, window] { post(InputEvent::click(id, window)); });
    return widget;
}

QWidget* makeRadioButton(LRadioButton& radio, QWidget* parent, const PostInput& post)
{
    auto* widget = new FittedRadioButton(parent);
    // Grouping is left to the framework; Qt's own exclusivity would uncheck siblings by itself.
    widget->setAutoExclusive(false);
    widget->setFocusPolicy(Qt::StrongFocus);
    LWindow* window = radio.GetWindow();
    PaneIDT id = radio.GetPaneID();
    QObject::connect(widget, &QRadioButton::clicked, widget, [widget, post, id, window] {
        // Qt has toggled the button by itself: undo that; the pane's value
        // shows once the framework has taken the click.
        widget->setChecked(!widget->isChecked());
        post(InputEvent::click(id, window));
    });
    return widget;
}

void followText(LTextEditView& pane, QPlainTextEdit& view)
{
    QString text = fromMacText(pane.GetText());
    if (view.toPlainText() != text) {
        // setPlainText resets the scroll position, so it is saved and put back; unchanged text is
        // not set again at all.
        int scrolled = view.verticalScrollBar()->value();
        view.setPlainText(text);
        view.verticalScrollBar()->setValue(scrolled);
    }
}

void followCaption(const LCaption& caption, const QString& text, FittedLabel& label)
{
    QFont font = QApplication::font();
    // A font size of 0 or less keeps the application font's size.
    if (caption.GetFontSize() > 0)
        font.setPointSize(caption.GetFontSize());
    font.setBold(caption.IsBold());
    label.setFont(font);
    label.setFullText(text);
}

void followProgress(const LProgressBar& pane, ProgressWidget& widget)
{
    QProgressBar& bar = widget.bar();
    bar.setMaximum(pane.GetMaxValue());
    bar.setValue(pane.GetValue());
    QString item = fromMacText(pane.GetItemName());
    QFontMetrics metrics(widget.item().font());
    // A long item name is cut in the middle to the widget's width, and the whole name is kept as
    // the bar's accessible description.
    widget.item().setText(metrics.elidedText(item, Qt::ElideMiddle, widget.width()));
    bar.setAccessibleDescription(item);
}

void followFrame(LPane& pane, QWidget& widget)
{
    SDimension16 size = pane.GetFrameSize();
    Point at = pane.GetFrameLocation();
    QWidget* parent = widget.parentWidget();
    // A page of a multi-page view has no frame of its own: it fills the view.
    if (size.width == 0 && size.height == 0 && parent && !widget.isWindow())
        widget.setGeometry(0, 0, parent->width(), parent->height());
    else
        widget.setGeometry(at.h, at.v, size.width, size.height);
}

} // namespace

PaneCanvas::PaneCanvas(LPane& pane, bool drawsItself, QWidget* parent)
    : QWidget(parent), pane(pane), drawsItself(drawsItself)
{
}

void PaneCanvas::paintEvent(QPaintEvent* /*event*/)
{
    if (!drawsItself)
        return;
    QImage image = drawnImage(pane);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

MarkedPushButton::MarkedPushButton(QWidget* parent)
    : QPushButton(parent)
{
    // Return and Enter are the wizard's to decide, never the toolkit's
    // default button's. The button takes the focus (Tab); Space presses the
    // focused button through the framework (see ControlKeys).
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void MarkedPushButton::setLabel(const QString& text)
{
    fullLabel = text;
    setAccessibleName(text);
    fitLabel();
}

QSize MarkedPushButton::fullSizeHint() const
{
    ensurePolished(); // the style's font and margins, also before the button is first shown
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = fullLabel;
    QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, fullLabel);
    QSize size = style()->sizeFromContents(QStyle::CT_PushButton, &option, textSize, this);
    // Adds the ring on both sides plus the slack: with markWidth 3 that is 2 * 4 + 2 = 10 pixels
    // added to the style's width.
    return size + QSize(2 * (markWidth + 1) + textSlack, 0);
}

void MarkedPushButton::fitLabel()
{
    // Padding is everything in the button except the label. For example, a hint of 120 with a
    // label advance of 80 gives a padding of 38, so a button 100 wide leaves 62 for the label.
    int padding = fullSizeHint().width() - textSlack - fontMetrics().horizontalAdvance(fullLabel);
    fitted = fitLine(fullLabel, font(), width() - padding);
    if (text() != fitted.shown)
        setText(fitted.shown);
    setToolTip(fitted.isWhole ? QString() : fullLabel);
}

void MarkedPushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    fitLabel();
}

void MarkedPushButton::setMarked(bool mark)
{
    // An unchanged mark causes no repaint.
    if (marked == mark)
        return;
    marked = mark;
    update();
}

void MarkedPushButton::paintEvent(QPaintEvent* event)
{
    if (!marked) {
        QPushButton::paintEvent(event);
        return;
    }
    // The button itself inside, the mark as a rounded ring around it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button's ring uses the Mid colour instead of the highlight colour.
    QColor ring = isEnabled() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    painter.setPen(QPen(ring, markWidth));
    // A pen is centred on its path, so the inset of half its width keeps the whole ring inside the
    // widget.
    qreal inset = markWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 7, 7);
    // The first painter ends before the second starts, because a widget can be painted by only one
    // active painter at a time.
    painter.end();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(markWidth + 1, markWidth + 1, -markWidth - 1, -markWidth - 1);
    QPainter inner(this);
    style()->drawControl(QStyle::CE_PushButton, &option, &inner, this);
}

ProgressWidget::ProgressWidget(QWidget* parent)
    : QWidget(parent), progress(new QProgressBar(this)), itemName(new QLabel(this))
{
    progress->setTextVisible(false);
    itemName->setTextFormat(Qt::PlainText);
}

void ProgressWidget::resizeEvent(QResizeEvent* /*event*/)
{
    // The bar keeps a fixed height at the top; the name label takes what is left, never a negative
    // height.
    progress->setGeometry(0, 0, width(), barHeight);
    itemName->setGeometry(0, barHeight + 4, width(), std::max(0, height() - barHeight - 4));
}

QWidget* makePaneWidget(LPane& pane, QWidget* parent, const PostInput& post)
{
    // The first matching class decides, so a pane of two of these classes gets the widget of the
    // earlier check.
    if (dynamic_cast<LProgressBar*>(&pane))
        return new ProgressWidget(parent);
    if (auto* button = dynamic_cast<LPushButton*>(&pane))
        return makePushButton(*button, parent, post);
    if (auto* radio = dynamic_cast<LRadioButton*>(&pane))
        return makeRadioButton(*radio, parent, post);
    if (dynamic_cast<LTextEditView*>(&pane))
        return makeTextView(parent);
    if (dynamic_cast<LCaption*>(&pane))
        return new FittedLabel(parent);
    return new PaneCanvas(pane, drawsItself(pane), parent);
}

void followPane(LPane& pane, QWidget& widget)
{
    followFrame(pane, widget);
    widget.setEnabled(pane.IsEnabled());
    // Read for every pane, but used only for push buttons, radio buttons and captions.
    QString text = fromMacText(pane.DescriptorText());
    if (auto* button = dynamic_cast<LPushButton*>(&pane)) {
        auto& shown = static_cast<MarkedPushButton&>(widget);
        shown.setLabel(text);
        shown.setMarked(button->IsDefaultButton());
    } else if (auto* radio = dynamic_cast<LRadioButton*>(&pane)) {
        auto& shown = static_cast<FittedRadioButton&>(widget);
        shown.setLabel(text);
        // Any nonzero value shows the button as on.
        shown.setChecked(radio->GetValue() != 0);
    } else if (auto* progress = dynamic_cast<LProgressBar*>(&pane)) {
        followProgress(*progress, static_cast<ProgressWidget&>(widget));
    } else if (auto* textView = dynamic_cast<LTextEditView*>(&pane)) {
        followText(*textView, static_cast<QPlainTextEdit&>(widget));
    } else if (auto* caption = dynamic_cast<LCaption*>(&pane)) {
        followCaption(*caption, text, static_cast<FittedLabel&>(widget));
    } else {
        // Other widgets only repaint, which makes a canvas draw the pane's present image again.
        widget.update();
    }
    // Visibility is set last, after the frame, text and value are up to date.
    widget.setVisible(pane.IsVisible());
}

std::optional<TextFit> textFitOf(const QWidget& widget)
{
    if (auto* label = dynamic_cast<const FittedLabel*>(&widget))
        return label->fit();
    if (auto* button = dynamic_cast<const MarkedPushButton*>(&widget))
        return button->fit();
    if (auto* radio = dynamic_cast<const FittedRadioButton*>(&widget))
        return radio->fit();
    return std::nullopt;
}

} // namespace qtui
