/*
 * Builds the main dialog and the About box from their templates and checks the finished widgets:
 * places, sizes, tab order, room for text, window flags, centring and the icon's pixels. QtTest
 * runs init() before and cleanup() after each test function, and again for each data row, so no
 * test sees another's dialog. init() leaves the dialog hidden; tests that need focus or a place on
 * the screen call show() themselves. Expected pixels go through the dialog's own units(), so the
 * layout checks hold for whatever font is in use, while fixed units such as 7 x 13 pin the
 * rounding.
 */
#include <QCheckBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/workspace.h"
#include "terrafold_version.h"
#include "tests/ui/fake_services.h"
#include "ui/about_dlg.h"
#include "ui/dialog_core/window_placement.h"
#include "ui/platform/qt/dialog_template.h"
#include "ui/platform/qt/dialog_units.h"
#include "ui/platform/qt/resources.h"
#include "ui/resource_ids.h"
#include "ui/terrafold_dlg.h"

using namespace terrafold;
using namespace terrafold::platform;
using namespace terrafold::ui;

// The dialogs as their templates build them: places, sizes, tab order,
// window kind and position, and whether every text can be read.
class TemplateDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogUnitsRoundEachEdge();
    void dialogUnitsFollowTheFont();
    void refusesMalformedTemplates_data();
    void refusesMalformedTemplates();
    void mainDialogControlsSitWhereTheTemplatePutsThem();
    void tabGoesThroughTheTabStopsInTemplateOrder();
    void everyTextFitsItsControl();
    void mainDialogIsCentredOnTheScreenAndAboutBoxOverIt();
    void centresOverTheAreaInsideTheWorkArea_data();
    void centresOverTheAreaInsideTheWorkArea();
    void windowsHaveNoMinimiseOrMaximiseBox();
    void applicationIconIs32By32With256Colours();
    void aboutBoxClosesOnEnter();
    void aboutBoxNamesTheProjectVersion();

private:
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<testing::FakeServices> fakes;
    std::unique_ptr<CTerrafoldDlg> dialog;
};

void TemplateDialogTest::init()
{
    workspace = std::make_unique<Workspace>();
    fakes = std::make_unique<testing::FakeServices>();
    dialog = std::make_unique<CTerrafoldDlg>(*workspace, fakes->services());
}

// The next init() replaces the Workspace before the dialog, so a dialog left alive here would
// outlive the Workspace it refers to.
void TemplateDialogTest::cleanup() { dialog.reset(); }

void TemplateDialogTest::dialogUnitsRoundEachEdge()
{
    // A character 7 pixels wide and 13 high makes a horizontal unit 7/4 pixel and a vertical one
    // 13/8. Edges are rounded, not sizes: 20 units of height alone would be 32.5 and round to 33,
    // but the edges 127 and 159 leave 32.
    DialogUnits units(7, 13);
    // x 7 x 7/4 = 12.25, right 147 x 7/4 = 257.25; y 78 x 13/8 = 126.75, bottom 98 x 13/8 = 159.25.
    QCOMPARE(units.toPixels(QRect(7, 78, 140, 20)), QRect(12, 127, 245, 32));
    // 2 x 6/4 = 3 exactly, 1 x 6/4 = 1.5 rounds up; 4 x 12/8 = 6.
    QCOMPARE(DialogUnits(6, 12).toPixels(QRect(1, 4, 1, 4)), QRect(2, 6, 1, 6));
    // Neighbours in dialog units stay neighbours in pixels.
    QRect left = units.toPixels(QRect(0, 0, 13, 8));
    QRect right = units.toPixels(QRect(13, 0, 13, 8));
    // 13 x 7/4 = 22.75 rounds to 23, both for the end of the first and the start of the second.
    // QRect::right() is the last pixel inside, 22, hence the + 1.
    QCOMPARE(left.right() + 1, right.left());
    QCOMPARE(units.toPixels(QSize(310, 159)), QSize(543, 258));
}

void TemplateDialogTest::dialogUnitsFollowTheFont()
{
    // In a fixed-pitch font every letter is as wide as the average.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(20);
    QFontMetrics metrics(fixed);
    DialogUnits units = DialogUnits::ofFont(fixed);
    QCOMPARE(units.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('x')));
    QCOMPARE(units.charHeight(), metrics.height());
}

void TemplateDialogTest::refusesMalformedTemplates_data()
{
    QTest::addColumn<QByteArray>("json");
    // A well-formed control. Each row but the first puts it, or a copy with one break, in a dialog
    // that is otherwise whole, so the parser meets just the break the row is named after.
    const QByteArray control = R"({"id": 1, "kind": "pushbutton", "text": "OK", "rect": [1, 2, 3, 4]})";
    auto dialogWith = [](const QByteArray& styles, const QByteArray& controls) {
        return R"({"id": 7, "caption": "c", "position": [0, 0], "size": [10, 10],
                   "font": {"face": "f", "points": 8}, "styles": [)" +
               styles + R"(], "controls": [)" + controls + "]}";
    };
    QTest::newRow("not JSON") << QByteArray("{ id: 7");
    QTest::newRow("unknown style") << dialogWith(R"("caption", "sizebox")", control);
    QTest::newRow("unknown control kind")
        << dialogWith(R"("caption")", QByteArray(control).replace("pushbutton", "slider"));
    QTest::newRow("rect of three numbers") << dialogWith(R"("caption")", QByteArray(control).replace("3, 4]", "3]"));
    QTest::newRow("control without id") << dialogWith(R"("caption")", QByteArray(control).replace(R"("id": 1, )", ""));
}

void TemplateDialogTest::refusesMalformedTemplates()
{
    QFETCH(QByteArray, json);
    QVERIFY(!parseDialogTemplate(json));
}

void TemplateDialogTest::mainDialogControlsSitWhereTheTemplatePutsThem()
{
    const struct {
        const char* text;
        int id;
        QRect rect;
    } expected[] = {
        {"Read DEM Matrix ( signed integer 16 bit )", kReadMatrixButton, {7, 78, 140, 20}},
        {"", kScaleEdit, {263, 7, 40, 14}},
        {"Scale heights by", kNoControlId, {189, 9, 59, 8}},
        {"Save Map files ( map.bmp + scenery.cfg )", kSaveMapCfgButton, {7, 132, 140, 20}},
        {"", kHeightMaxEdit, {80, 26, 40, 14}},
        {"", kHeightMinEdit, {80, 7, 40, 14}},
        {"Height min", kNoControlId, {13, 9, 59, 8}},
        {"", kOffsetEdit, {263, 26, 40, 14}},
        {"Offset heights by", kNoControlId, {189, 28, 59, 8}},
        {"Height max", kNoControlId, {13, 29, 59, 8}},
        {"Greyscale palette", kGreyscaleCheckBox, {223, 71, 80, 10}},
        {"", kColumnsEdit, {263, 46, 40, 14}},
        {"Columns", kNoControlId, {189, 49, 59, 8}},
        {"", kRowsEdit, {80, 46, 40, 14}},
        {"Rows", kNoControlId, {13, 49, 59, 8}},
        {"Save Editable Bitmap", kSaveEditableButton, {163, 105, 140, 20}},
        {"Convert Bitmap into Matrix", kConvertBitmapButton, {163, 132, 140, 20}},
        {"Save Map files ( dtm.bmp + scenery.ini )", kSaveMapIniButton, {7, 105, 140, 20}},
    };
    const std::vector<QWidget*>& controls = dialog->controls();
    // Equal counts keep expected[i] in range below, because QCOMPARE leaves the function on a
    // mismatch.
    QCOMPARE(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& want = expected[i];
        QWidget* control = controls[i];
        QCOMPARE(control->geometry(), dialog->units().toPixels(want.rect));
        QCOMPARE(control->property("text").toString(), QString::fromLatin1(want.text));
        // Labels share kNoControlId, so only controls with an id of their own can be looked up by
        // it.
        if (want.id != kNoControlId) QCOMPARE(dialog->control(want.id), control);
    }
    QCOMPARE(dialog->size(), dialog->units().toPixels(QSize(310, 159)));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Terrafold - with projection"));
    // Inside a QDialog a push button is autoDefault unless told otherwise, and Enter in a field
    // would then click one of them instead of reaching the dialog's own handling.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
    }
}

void TemplateDialogTest::tabGoesThroughTheTabStopsInTemplateOrder()
{
    dialog->show();
    // QApplication::focusWidget() is null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The template's labels drop out, and the first stop stands again at the end to show that Tab
    // wraps round. The check comes before each key press, so the first pass tests the focus the
    // dialog opens with.
    const int tabStops[] = {kReadMatrixButton, kScaleEdit,          kSaveMapCfgButton,    kHeightMaxEdit,
                            kHeightMinEdit,    kOffsetEdit,         kGreyscaleCheckBox,   kColumnsEdit,
                            kRowsEdit,         kSaveEditableButton, kConvertBitmapButton, kSaveMapIniButton,
                            kReadMatrixButton};
    for (int id : tabStops) {
        QCOMPARE(QApplication::focusWidget(), dialog->control(id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Text wider or taller than the room its control gives it would be clipped.
void TemplateDialogTest::everyTextFitsItsControl()
{
    CAboutDlg about;
    for (TemplateDialog* shown : {static_cast<TemplateDialog*>(dialog.get()), static_cast<TemplateDialog*>(&about)}) {
        for (QWidget* control : shown->controls()) {
            QString text = control->property("text").toString();
            if (text.isEmpty()) continue;
            QRect room = control->contentsRect();
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = text;
                QStyle::SubElement contents =
                    qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
                // The style knows how much of a button its border takes, or a check box's
                // indicator, so it is asked for the room left to the text; contentsRect() alone
                // would count that space as free.
                room = button->style()->subElementRect(contents, &option, button);
            }
            QFontMetrics metrics(control->font());
            QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), qPrintable(text));
            // The height is that of one line. Eight vertical units are exactly one character
            // height, 13 pixels in 7 x 13 units, so a label 8 units high holds its line with
            // nothing to spare.
            QVERIFY2(metrics.height() <= room.height(), qPrintable(text));
        }
    }
}

// The frame a window manager adds is not known before the window first
// appears, so the window may sit off the centre by the frame's thickness.
static int frameThickness(const QWidget& window)
{
    // geometry() leaves the frame out and frameGeometry() counts it in. A left border of 8 and a
    // title bar of 31 give 8 + 31 + 1 = 40; the extra pixel covers centres rounded to whole
    // pixels.
    QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
    return frame.manhattanLength() + 1;
}

void TemplateDialogTest::mainDialogIsCentredOnTheScreenAndAboutBoxOverIt()
{
    dialog->show();
    QPoint screenCentre = dialog->screen()->availableGeometry().center();
    QVERIFY((dialog->geometry().center() - screenCentre).manhattanLength() <= frameThickness(*dialog));

    QPoint aboutCentre;
    int aboutFrame = 0;
    // Queued before DoModal(), which does not return until the box closes, so this runs inside its
    // event loop. The box is a temporary, so its place is read here, and close() is what lets
    // DoModal() return.
    QTimer::singleShot(0, this, [&] {
        QWidget* about = QApplication::activeModalWidget();
        aboutCentre = about->geometry().center();
        aboutFrame = frameThickness(*about);
        about->close();
    });
    CAboutDlg(dialog.get()).DoModal();
    QVERIFY((aboutCentre - dialog->geometry().center()).manhattanLength() <= aboutFrame);
}

// The arithmetic of that centring, on any platform layer: the rectangles
// are the system's, the place the dialog's.
void TemplateDialogTest::centresOverTheAreaInsideTheWorkArea_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("placed");

    const QRect screen(0, 0, 1024, 738);
    // (1024 - 400) / 2 = 312 and (738 - 300) / 2 = 219; the window's own place at 5, 5 plays no
    // part.
    QTest::newRow("on the work area") << QRect(5, 5, 400, 300) << screen << screen << QPoint(312, 219);
    QTest::newRow("odd room rounds towards the top left")
        << QRect(0, 0, 401, 301) << screen << screen << QPoint(311, 218);
    QTest::newRow("over an owner") << QRect(0, 0, 200, 100) << QRect(100, 50, 400, 300) << screen << QPoint(200, 150);
    // Centred, it would start at 850, 550 and end at 1150, 750, so it is moved back to 1024 - 300
    // = 724 and 738 - 200 = 538.
    QTest::newRow("owner by the right and bottom edges")
        << QRect(0, 0, 300, 200) << QRect(900, 600, 200, 100) << screen << QPoint(724, 538);
    QTest::newRow("owner by the left and top edges")
        << QRect(0, 0, 300, 200) << QRect(-150, -80, 200, 100) << screen << QPoint(0, 0);
    // Holding the right edge would put it at 1024 - 1200 = -176. The left and top limits win over
    // the right and bottom ones, so the top left corner stays in view.
    QTest::newRow("larger than the work area keeps its corner on it")
        << QRect(0, 0, 1200, 800) << screen << screen << QPoint(0, 0);
    // The limits are the work area's edges, not 0: -1280 + 590 = -690 and 24 + 475 = 499.
    QTest::newRow("a work area left of the first screen")
        << QRect(0, 0, 100, 50) << QRect(-1280, 24, 1280, 1000) << QRect(-1280, 24, 1280, 1000) << QPoint(-690, 499);
}

void TemplateDialogTest::centresOverTheAreaInsideTheWorkArea()
{
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, placed);
    auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };

    ScreenPoint at = centredPosition(rect(window), rect(area), rect(workArea));

    QCOMPARE(QPoint(at.left, at.top), placed);
}

void TemplateDialogTest::windowsHaveNoMinimiseOrMaximiseBox()
{
    CAboutDlg about(dialog.get());
    for (QWidget* window : {static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(&about)}) {
        Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
    }
    // The main dialog has a task-bar entry of its own; the About box stays with it.
    QCOMPARE(dialog->windowType(), Qt::Window);
    QCOMPARE(about.windowType(), Qt::Dialog);
}

void TemplateDialogTest::applicationIconIs32By32With256Colours()
{
    QImage icon = loadIconImage(kApplicationIcon).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Loaded as it was drawn, before any conversion for the screen.
    QImage drawn;
    // The image above went through a pixmap, which may change its format, so depth and palette are
    // checked on the resource's own bytes.
    QVERIFY(drawn.loadFromData(resourceData(QStringLiteral("icon"), kApplicationIcon), "BMP"));
    QCOMPARE(drawn.format(), QImage::Format_Indexed8);
    QCOMPARE(drawn.colorCount(), 256);

    CAboutDlg about;
    auto* picture = qobject_cast<QLabel*>(about.controls().front());
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(32, 32));
    // Only the corner comes from the template. In 7 x 13 units its 20 x 20 rect would be 35 x 32
    // pixels, yet the picture keeps the image's 32 x 32.
    QCOMPARE(picture->pos(), about.units().toPixels(QRect(11, 17, 20, 20)).topLeft());
}

void TemplateDialogTest::aboutBoxClosesOnEnter()
{
    CAboutDlg about;
    about.show();
    auto* ok = about.findChild<QPushButton*>();
    // QWidget::focusWidget() answers for this window alone, so the box need not be the active one.
    QCOMPARE(about.focusWidget(), ok);
    QVERIFY(ok->isDefault());
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int{QDialog::Accepted});
}

void TemplateDialogTest::aboutBoxNamesTheProjectVersion()
{
    // The template's text is filled in from the build's one version.
    CAboutDlg about;
    // The second control of the template, after the picture; at() throws if there is none.
    auto* versionLine = qobject_cast<QLabel*>(about.controls().at(1));
    QVERIFY(versionLine);
    // The two literals join at compile time, so TERRAFOLD_VERSION has to be a string literal
    // itself.
    QCOMPARE(versionLine->text(), QStringLiteral("terrafold Version " TERRAFOLD_VERSION));
}

QTEST_MAIN(TemplateDialogTest)
#include "template_dialog_test.moc"
