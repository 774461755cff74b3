/*
 * Runs ui::centredPosition on rows of window, area and work-area rectangles and compares the
 * corner it returns; Qt Test calls the _data slot first, then the test slot once per row.
 */
#include "ui/dialog_core/window_placement.h"

#include <QtTest>

using namespace terrafold;

// Where a dialog whose template asks to be centred goes, on any platform
// layer: the arithmetic is the dialog's, the rectangles the system's.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centresOverTheAreaInsideTheWorkArea_data();
    void centresOverTheAreaInsideTheWorkArea();
};

void WindowPlacementTest::centresOverTheAreaInsideTheWorkArea_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("placed");

    const QRect screen(0, 0, 1024, 738);
    QTest::newRow("on the work area") << QRect(5, 5, 400, 300) << screen << screen << QPoint(312, 219);
    // The spare room is 623 by 437, so the halves 311.5 and 218.5 drop to 311 and 218.
    QTest::newRow("odd room rounds towards the top left")
        << QRect(0, 0, 401, 301) << screen << screen << QPoint(311, 218);
    QTest::newRow("over an owner") << QRect(0, 0, 200, 100) << QRect(100, 50, 400, 300) << screen << QPoint(200, 150);
    // Centring alone gives (850, 550); the right and bottom edges must stay within 1024 and 738,
    // hence 724 and 538.
    QTest::newRow("owner by the right and bottom edges")
        << QRect(0, 0, 300, 200) << QRect(900, 600, 200, 100) << screen << QPoint(724, 538);
    QTest::newRow("owner by the left and top edges")
        << QRect(0, 0, 300, 200) << QRect(-150, -80, 200, 100) << screen << QPoint(0, 0);
    // Both edges cannot fit here, so the left and top limits must win over the right and bottom
    // ones.
    QTest::newRow("larger than the work area keeps its corner on it")
        << QRect(0, 0, 1200, 800) << screen << screen << QPoint(0, 0);
    // Negative origins count: -1280 + 1180 / 2 = -690.
    QTest::newRow("a work area left of the first screen")
        << QRect(0, 0, 100, 50) << QRect(-1280, 24, 1280, 1000) << QRect(-1280, 24, 1280, 1000) << QPoint(-690, 499);
}

void WindowPlacementTest::centresOverTheAreaInsideTheWorkArea()
{
    // Each name and type must match a column added above, or the fetch fails at run time.
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, placed);
    auto rect = [](const QRect& r) { return platform::ScreenRect{r.x(), r.y(), r.width(), r.height()}; };

    platform::ScreenPoint at = ui::centredPosition(rect(window), rect(area), rect(workArea));

    QCOMPARE(QPoint(at.left, at.top), placed);
}

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
