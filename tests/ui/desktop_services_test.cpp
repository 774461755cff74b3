/*
 * Drives the Qt file chooser, message box, window title, beeper and main dialog for real instead
 * of through fakes. A modal call blocks until its window closes, so those tests queue their answer
 * on a timer first and make the call afterwards. The answer runs inside the window's own event
 * loop, copies what it sees into locals of the test and closes the window; the checks follow once
 * the call has returned. Every test runs in a temporary working directory that init() enters and
 * cleanup() leaves.
 */
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"
#include "ui/dialog_core/tone_samples.h"
#include "ui/file_choosers.h"
#include "ui/platform/qt/application_name.h"
#include "ui/platform/qt/file_chooser.h"
#include "ui/platform/qt/message_boxes.h"
#include "ui/platform/qt/tone_beeper.h"
#include "ui/platform/qt/window_title.h"
#include "ui/terrafold_app.h"
#include "ui/terrafold_dlg.h"

using namespace terrafold;
using namespace terrafold::platform;

// The real desktop services, each answered by the test through the modal
// window it opens, and the application object that runs the dialog.
class DesktopServicesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest finds these two by name and runs them before and after each test function.
    void init();
    void cleanup();

    void chooserOpensInWorkingDirectoryForExistingFilesOnly();
    void cancelledChooserGivesNothing();
    void exclamationBoxShowsCaptionTextAndIcon();
    void applicationIsNamedAfterTheExecutableWithoutExtension();
    void titleIsSetOnTheWindow();
    void bellStandingInForTheToneHoldsPastItsLength();
    void applicationRunsTheMainDialogAndThenEnds();

private:
    // Runs `answer` on the first modal window that the next call opens.
    template <typename Window, typename Answer>
    void whenOpened(Answer answer)
    {
        // A zero timer fires only when an event loop next runs, which is the one the modal window
        // starts, so whenOpened must come before the blocking call. `answer` is copied because
        // this function has returned by then; the test's locals it refers to are still alive, as
        // the test is waiting in that call.
        QTimer::singleShot(0, this, [answer] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            // The cast gives null when no modal window is up or it is of another type; QVERIFY
            // then records the failure and leaves the lambda before the pointer is used.
            QVERIFY(window);
            answer(*window);
        });
    }

    std::filesystem::path startFolder;
    std::unique_ptr<testing::TempFolder> folder;
};

void DesktopServicesTest::init()
{
    // Has to be read before the directory changes below, or cleanup() would have nowhere to return
    // to.
    startFolder = std::filesystem::current_path();
    folder = std::make_unique<testing::TempFolder>();
    std::filesystem::current_path(folder->path());
}

void DesktopServicesTest::cleanup()
{
    // Goes back first, so that the process is no longer inside the temporary folder when the
    // TempFolder is destroyed.
    std::filesystem::current_path(startFolder);
    folder.reset();
}

void DesktopServicesTest::chooserOpensInWorkingDirectoryForExistingFilesOnly()
{
    // The file must really exist, since a dialog in ExistingFile mode does not accept a name
    // without a file.
    testing::writeSamples(folder->path() / "alps.bin", {1, 2});
    QString chosen = QString::fromStdString((folder->path() / "alps.bin").string());
    QWidget owner;
    // Filled while the dialog is open and compared after it has closed. A failing QCOMPARE inside
    // the lambda would return from the lambda only.
    struct {
        QString title;
        QStringList filters;
        QString directory;
        QFileDialog::FileMode mode{};
        QString suffix;
        QWidget* parent = nullptr;
    } seen;
    whenOpened<QFileDialog>([&](QFileDialog& dialog) {
        // The values are assigned by position, so their order must follow the struct's members.
        seen = {dialog.windowTitle(), dialog.nameFilters(),   dialog.directory().absolutePath(),
                dialog.fileMode(),    dialog.defaultSuffix(), dialog.parentWidget()};
        dialog.selectFile(chosen);
        // QFileDialog declares accept() protected; through the QDialog base it is public, and the
        // virtual call still reaches QFileDialog's version.
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });

    QtFileChooser chooser;
    std::optional<std::string> path = chooser.chooseExistingFile(&owner, ui::kMatrixChooser);

    // With no path the comparison fails against an empty string, where value() would throw.
    QCOMPARE(QString::fromStdString(path.value_or("")), chosen);
    QCOMPARE(seen.title, QStringLiteral("Select matrix file to load"));
    QCOMPARE(seen.filters, QStringList{QStringLiteral("Matrix Files (*.bin)")});
    QCOMPARE(seen.directory, QDir::currentPath());
    QCOMPARE(seen.mode, QFileDialog::ExistingFile);
    QCOMPARE(seen.suffix, QStringLiteral("bmp"));
    QCOMPARE(seen.parent, &owner);
}

void DesktopServicesTest::cancelledChooserGivesNothing()
{
    QString title;
    whenOpened<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    QtFileChooser chooser;
    QVERIFY(!chooser.chooseExistingFile(nullptr, ui::kBitmapChooser));
    // Proves that the dialog did open, so the empty result above comes from the cancel.
    QCOMPARE(title, QStringLiteral("Select bitmap file to load"));
}

void DesktopServicesTest::exclamationBoxShowsCaptionTextAndIcon()
{
    QWidget owner;
    struct {
        QString caption;
        QString text;
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons;
        QWidget* parent = nullptr;
    } seen;
    whenOpened<QMessageBox>([&](QMessageBox& box) {
        seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons(), box.parentWidget()};
        // Clicking OK ends the box's event loop, which lets exclamation() return.
        box.button(QMessageBox::Ok)->click();
    });

    QtMessageBoxes().exclamation(owner, "terrafold", "Please enter a number.");

    QCOMPARE(seen.caption, QStringLiteral("terrafold"));
    QCOMPARE(seen.text, QStringLiteral("Please enter a number."));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.parent, &owner);
}

void DesktopServicesTest::applicationIsNamedAfterTheExecutableWithoutExtension()
{
    // Only the last extension is dropped, so my.tool.bin gives my.tool, and a dot in a folder name
    // such as v1.2 does not count.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/usr/bin/terrafold", "terrafold"},
        {"/opt/Terrafold/terrafold.x86_64", "terrafold"},
        {"/home/user/my.tool.bin", "my.tool"},
        {"/home/user/v1.2/terrafold", "terrafold"},
    };
    for (auto c : cases) QCOMPARE(applicationNameFor(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));

    // The running program is named after its own file, which is read from
    // the process: a link of another name and extension gives the same.
    nameApplicationAfterExecutable();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("desktop_services_test"));
}

void DesktopServicesTest::titleIsSetOnTheWindow()
{
    QWidget window;
    QtWindowTitle().set(window, "Please wait...");
    QCOMPARE(window.windowTitle(), QStringLiteral("Please wait..."));
}

// Without a sound server the bell stands in; the next beep, of a command
// done at once, may start only after the tone's length and a gap.
void DesktopServicesTest::bellStandingInForTheToneHoldsPastItsLength()
{
    ToneBeeper beeper;
    if (beeper.hasAudioOutput()) QSKIP("an audio output plays the tone itself");
    QElapsedTimer sinceFirstBeep;
    // Started before the beep, so that the time beep() itself blocks is what gets measured.
    sinceFirstBeep.start();
    beeper.beep();
    // Only a lower bound is checked, as a busy machine may take longer.
    QVERIFY(sinceFirstBeep.elapsed() >= ui::kCommandToneMilliseconds + ToneBeeper::kBellGapMilliseconds);
}

void DesktopServicesTest::applicationRunsTheMainDialogAndThenEnds()
{
    QString opened;
    QTimer::singleShot(0, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dynamic_cast<ui::CTerrafoldDlg*>(dialog)) return;
        // The title is read before close(), which ends the dialog's loop and lets InitInstance
        // return.
        opened = dialog->windowTitle();
        dialog->close();
    });
    QVERIFY(!ui::theApp.InitInstance());
    // If the dialog never appeared, `opened` is still empty and this fails.
    QCOMPARE(opened, QStringLiteral("New Terrafold - with projection"));
}

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
