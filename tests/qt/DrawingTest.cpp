// The widgets follow the panes: texts, values, default marks, enabled
// states and the page shown; the picture pane is drawn from its pixels.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "QtFixture.h"
#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LTextEditView.h"
#include "ui/qt/AlertDialog.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/FittedLabel.h"
#include "ui/qt/PaneImage.h"

namespace {

// Builds a Str255 from a std::string and hands it to the pane's SetDescriptor. Byte 0 holds the
// count and the characters follow it, so "Now" becomes the count 3 and then N, o, w, with no
// closing zero. This is how the tests put Toolbox-style texts into panes.
void setText(LPane& pane, const std::string& text)
{
    Str255 pascal;
    pascal[0] = UInt8(text.size());
    // The copy starts one byte in, at pascal + 1, so it leaves the count byte alone. It writes
    // exactly text.size() bytes.
    text.copy(reinterpret_cast<char*>(pascal + 1), text.size());
    pane.SetDescriptor(pascal);
}

// A 4 x 3 picture: white background (top-left), a red mark, one white pixel
// inside the mark and one nearly white one.
QImage logo()
{
    // Rows 0 to 2 and columns 0 to 3 start all white, which makes pixel (0, 0) white.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Each pass paints rows 1 and 2 red in column h, for h = 1, 2 and 3. Row 0 and column 0 stay
    // white.
    for (int h = 1; h < 4; ++h) {
        picture.setPixelColor(h, 1, Qt::red);
        picture.setPixelColor(h, 2, Qt::red);
    }
    // These two pixels are set after the loop because the loop would paint them red again. Pixel
    // (2, 1) becomes pure white, the same as the top-left colour. Pixel (3, 2) becomes 254, 255,
    // 255, which differs from it by one unit of red.
    picture.setPixelColor(2, 1, Qt::white);
    picture.setPixelColor(3, 2, QColor(254, 255, 255));
    return picture;
}

} // namespace

using QtDrawingTest = QtWindowTest;

// Checks that the Qt window matches the panes it was opened with. The test then changes the panes
// through the framework and checks the same widgets again after pass().
TEST_F(QtDrawingTest, WidgetsFollowThePanes)
{
    openWindow();
    pass();
    EXPECT_EQ(view().windowTitle(), "Test window");
    EXPECT_EQ(view().content().size(), QSize(400, 300));
    // With the 400 x 300 content, the window is 300 plus the menu bar's height tall and still 400
    // wide.
    EXPECT_EQ(view().size(), QSize(400, 300 + view().menu().height())) << "the menu bar on top of the panes";
    EXPECT_EQ(static_cast<QLabel&>(widgetOf(1011)).text(), "Page one");
    // These references are taken before the changes below. The later checks therefore expect these
    // same widgets to follow the new state.
    auto& next = static_cast<qtui::MarkedPushButton&>(widgetOf(1051));
    auto& cancel = static_cast<qtui::MarkedPushButton&>(widgetOf(1050));
    EXPECT_TRUE(next.isMarked());
    EXPECT_FALSE(cancel.isMarked());
    EXPECT_EQ(next.geometry(), QRect(280, 250, 90, 32));

    // Mac OS Roman bytes: 0x8E is e acute, 0xA5 a bullet.
    setText(pane<LCaption>(1003), "Caf\x8E \xA5 ok");
    // The mark is cleared on 1051 before it is set on 1050. Button 1051 is also disabled, so one
    // pass() has to carry three changes to two buttons.
    pane<LPushButton>(1051).SetDefaultButton(false);
    pane<LPushButton>(1050).SetDefaultButton(true);
    pane<LPushButton>(1051).Disable();
    // The leading byte 5 is the count of the five letters in "Other".
    window->SetDescriptor(reinterpret_cast<ConstStr255Param>("\x05Other"));
    pass();
    // The label shows the Mac OS Roman bytes turned into Unicode characters, not the raw bytes.
    EXPECT_EQ(static_cast<QLabel&>(widgetOf(1003)).text(), QString::fromUtf8("Café • ok"));
    EXPECT_FALSE(next.isMarked());
    EXPECT_TRUE(cancel.isMarked());
    EXPECT_FALSE(next.isEnabled());
    EXPECT_EQ(view().windowTitle(), "Other");
}

// After SwitchToPanel(2) and an insert into the text view, the first page's label must be hidden.
// The second page's text must show, read-only, with its line ends turned into Qt's.
TEST_F(QtDrawingTest, PageSwitchShowsTheOtherPageAndItsText)
{
    openWindow();
    pass();
    // This is kept from before the switch so that it can be checked as hidden once the other page
    // is shown.
    QWidget& pageOneText = widgetOf(1011);
    pane<LMultiPanelView>(1001).SwitchToPanel(2);
    auto& licence = pane<LTextEditView>(1002);
    const char text[] = "x y\rz";
    // The count of 5 covers "x y", the CR and "z" but not the array's closing zero, so no zero
    // character reaches the text.
    licence.Insert(text, 5);
    pass();
    EXPECT_FALSE(pageOneText.isVisibleTo(&view()));
    auto& shown = static_cast<QPlainTextEdit&>(widgetOf(1002));
    EXPECT_TRUE(shown.isVisibleTo(&view()));
    EXPECT_EQ(shown.toPlainText(), "x y\nz"); // CR ends the line
    // Text "x y", a CR, then "z" gives two blocks, "x y" and "z".
    EXPECT_EQ(shown.document()->blockCount(), 2);
    EXPECT_TRUE(shown.isReadOnly());
    // The page fills its view, which has no frame of its own for it.
    EXPECT_EQ(shown.parentWidget()->size(), QSize(360, 180));
}

// Gives a caption and a radio button texts longer than they can show. The tests expect each widget
// to show a prefix that fits, ending in an ellipsis, and to keep the whole text as its tooltip and
// accessible name. Texts that fit afterwards must clear the tooltip.
TEST_F(QtDrawingTest, ATextTooLongForItsPaneShowsWhatFitsAndEndsInAnEllipsisNeverCutMidLetter)
{
    openWindow();
    const QString text = "A text long enough to need more lines than the two that its pane holds, so that the "
                         "window has to leave the end of it out.";
    const QString choice = "Restart the computer now, so that the new driver is loaded at once";
    setText(pane<LCaption>(1011), text.toStdString());
    setText(pane<LRadioButton>(1005), choice.toStdString());
    pass();

    auto& label = static_cast<QLabel&>(widgetOf(1011));
    // The label's line breaks come from the fitting, so splitting on them gives the lines as
    // drawn.
    QStringList lines = label.text().split('\n');
    ASSERT_EQ(lines.size(), 2) << "the lines its 40 pixels hold: " << label.text().toStdString();
    EXPECT_TRUE(text.startsWith(lines[0]));
    // U+2026 is the one-character horizontal ellipsis.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    QFontMetrics metrics(label.font());
    // Every line is measured with the label's own font against the width inside its margins.
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label.contentsRect().width()) << line.toStdString();
    EXPECT_EQ(label.toolTip(), text);
    EXPECT_EQ(label.accessibleName(), text);

    auto& radio = static_cast<QRadioButton&>(widgetOf(1005));
    QStyleOptionButton option;
    option.initFrom(&radio);
    // The room is the width the current style gives the radio button's text beside its indicator.
    int room = radio.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &radio).width();
    EXPECT_TRUE(radio.text().endsWith(QChar(0x2026))) << radio.text().toStdString();
    // chopped(1) drops the ellipsis, and what is left must begin the full text.
    EXPECT_TRUE(choice.startsWith(radio.text().chopped(1)));
    EXPECT_LE(radio.fontMetrics().horizontalAdvance(radio.text()), room);
    EXPECT_EQ(radio.toolTip(), choice);
    EXPECT_EQ(radio.accessibleName(), choice);

    // Texts that fit show whole, broken where they wrap, without a tooltip.
    setText(pane<LCaption>(1011), "Short enough to show whole on the two lines of its pane, this text wraps once.");
    setText(pane<LRadioButton>(1005), "Now");
    pass();
    // Removing the newlines compares the text without the breaks the wrapping put in.
    EXPECT_EQ(label.text().remove('\n').toStdString(), "Short enough to show whole on the two lines of its pane, this text wraps once.");
    EXPECT_EQ(label.toolTip(), "");
    EXPECT_EQ(radio.text(), "Now");
    EXPECT_EQ(radio.toolTip(), "");
}

// Checks that an alert too small for its text grows taller, with its button moved below the text.
// An alert whose text fits keeps the 360 x 120 size.
TEST_F(QtDrawingTest, AnAlertGrowsToShowItsWholeText)
{
    openWindow(); // the application and the test's layouts
    // The 230 w's have no space among them. The whole text then ends with " end here.", which the
    // caption must still show.
    const std::string text(230, 'w');
    qtui::AlertDialog alert(130, "Words " + text + " end here.");
    qtui::FittedLabel* caption = nullptr;
    for (QLabel* label : alert.findChildren<QLabel*>())
        caption = caption ? caption : dynamic_cast<qtui::FittedLabel*>(label);
    auto* ok = alert.findChild<QPushButton*>();
    ASSERT_TRUE(caption && ok);
    EXPECT_TRUE(caption->fit().isWhole) << caption->text().toStdString();
    EXPECT_TRUE(caption->text().remove('\n').endsWith(" end here.")) << caption->text().toStdString();
    // 120 is the height that the short alert below keeps, so more than that means this one grew.
    EXPECT_GT(alert.height(), 120);
    EXPECT_GT(ok->y(), caption->geometry().bottom()) << "the button moved below the text";
    EXPECT_LE(ok->geometry().bottom(), alert.height());

    qtui::AlertDialog small(130, "Disk failed");
    EXPECT_EQ(small.size(), QSize(360, 120)) << "a text that fits keeps the layout's size";
}

// Runs the same picture twice, once transparent and once opaque, on a green window. Only in the
// transparent run are the pixels of the top-left colour left out. TearDown() is called by hand at
// the end of each run, before the next openWindow().
TEST_F(QtDrawingTest, PictureLeavesOutExactlyItsTopLeftColourWhenTransparent)
{
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        openWindow();
        // A green background differs from every colour in the picture, so a pixel that is left out
        // shows as green.
        view().content().setAutoFillBackground(true);
        QPalette green = view().palette();
        green.setColor(QPalette::Window, Qt::green);
        view().content().setPalette(green);
        auto& picture = pane<PicturePane>(1200);
        picture.setPicture(logo(), transparent);
        pass();
        QImage shot = view().content().grab().toImage();
        const QColor background = transparent ? QColor(Qt::green) : QColor(Qt::white);
        // at reads the grabbed content at offsets from (300, 226), which the checks take to be the
        // picture's top-left corner.
        auto at = [&](int h, int v) { return shot.pixelColor(300 + h, 226 + v); };
        EXPECT_EQ(at(0, 0), background);
        EXPECT_EQ(at(2, 1), background) << "white inside the mark";
        EXPECT_EQ(at(1, 1), QColor(Qt::red));
        // Only the exact top-left colour is left out, so 254, 255, 255 is drawn even in the
        // transparent run.
        EXPECT_EQ(at(3, 2), QColor(254, 255, 255)) << "a near white is not the background";
        // Offset 4 is one column past the 4-pixel-wide picture, so green shows there in both runs.
        EXPECT_EQ(at(4, 0), QColor(Qt::green)) << "outside the picture, which sized the pane";
        TearDown();
    }
}

// drawnImage of a pane that has no picture gives a 40 x 20 image. Both its corners must be fully
// transparent.
TEST_F(QtDrawingTest, PaneThatDrawsNothingStaysTransparent)
{
    openWindow();
    QImage image = qtui::drawnImage(pane<PicturePane>(1200));
    ASSERT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(39, 19)), 0);
}
