/*
 * Drives the dialog's save, export and convert buttons on a 3 by 4 matrix and checks the files,
 * the window title and the logged beeps, titles and messages. Each test gets a new temporary
 * folder with one subfolder for the dialog and one for terrafold-cli, so both can write the same
 * file names and be compared byte for byte. The dialog, the workspace and the fakes share state: a
 * test queues the chooser's answer, clicks, then reads what the command left in them. The
 * process's working directory takes part too, since it decides where outputs land.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/map_bitmap.h"
#include "core/workspace.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/fake_services.h"
#include "ui/resource_ids.h"
#include "ui/terrafold_dlg.h"

using namespace terrafold;
using namespace terrafold::ui;

namespace {

// The title the dialog has before a command changes it; a test that expects no effect compares
// against it.
const QString kCaption = QStringLiteral("New Terrafold - with projection");

using testing::kFinished;
using testing::kStoppedEarly;

constexpr std::int32_t kRows = 3;
constexpr std::int32_t kColumns = 4;
// Must hold kRows x kColumns = 12 values, as the matrix file and the test bitmaps are given those
// sizes along with these samples.
const std::vector<std::int16_t> kSamples{210, 900, 1500, 2100, 300, 1200, 4807, 2500, 250, 800, 3600, 4000};

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) { return testing::readFileBytes(path); }

}  // namespace

// The four commands that write files, driven through their buttons on a
// dialog whose desktop services are faked. Their output is held against what
// terrafold-cli writes from the same matrix and the same field values.
class CommandFramesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and again for each data
    // row, so no row sees files or fields left by another.
    void init();
    void cleanup();

    // A slot ending in _data is not a test: QtTest calls it first to fill the table whose rows the
    // slot of the same name then fetches.
    void saveMapFilesWritesWhatTheCliWrites_data();
    void saveMapFilesWritesWhatTheCliWrites();
    void refusedScaleStillRunsWithPreviousValues();
    void mapBitmapNotCreatedStopsAtPleaseWait_data();
    void mapBitmapNotCreatedStopsAtPleaseWait();
    void descriptorNotCreatedStillEndsDone_data();
    void descriptorNotCreatedStillEndsDone();
    void twoSavesInARowReplaceBothFiles();
    void saveEditableBitmapTakesTypedSizesIn();
    void saveEditableBitmapBeforeAnyMatrixStopsAtPleaseWait();
    void convertWritesBitmapIntoMatrixAsTheCliDoes_data();
    void convertWritesBitmapIntoMatrixAsTheCliDoes();
    void convertWithoutChoiceChangesNothing();
    void convertFromFolderWithoutMatrixOnlyMovesWorkingDirectory();
    void convertRefusedAfterOpeningStopsAtPleaseWait();
    void convertIgnoresTypedColumns();

private:
    // The cast gives null when the control is of another kind, and callers use the result
    // unchecked, so the id must be that of a line edit.
    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(dialog->control(id)); }
    QCheckBox* greyscaleBox() const { return qobject_cast<QCheckBox*>(dialog->control(kGreyscaleCheckBox)); }
    // The mouse events are delivered before this returns, so tests can check a command's results
    // on the next line.
    void click(int buttonId) { QTest::mouseClick(dialog->control(buttonId), Qt::LeftButton); }
    void typeInto(int id, const QString& text);
    std::string choosable(const std::filesystem::path& path) const { return path.string(); }
    void readMatrix();
    void writeBitmap(const std::filesystem::path& path, const testing::BitmapShape& shape);
    testing::ProgramRun runCli(const std::vector<std::string>& arguments);

    // The working directory from before the test, which cleanup() goes back to.
    std::filesystem::path startFolder;
    std::unique_ptr<testing::TempFolder> folder;
    std::filesystem::path matrixFolder;  // where the dialog reads alps.bin and writes
    std::filesystem::path cliFolder;     // where the CLI writes the same outputs
    // Shared with the dialog: tests read here which field values a command took in. It is declared
    // before the dialog so that it also outlives it when the members are destroyed.
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<testing::FakeServices> fakes;
    std::unique_ptr<CTerrafoldDlg> dialog;
};

void CommandFramesTest::init()
{
    // Has to be read before the working directory is changed below, or cleanup() would return to a
    // folder that is being deleted.
    startFolder = std::filesystem::current_path();
    folder = std::make_unique<testing::TempFolder>();
    matrixFolder = folder->path() / "dialog";
    cliFolder = folder->path() / "cli";
    std::filesystem::create_directories(matrixFolder);
    std::filesystem::create_directories(cliFolder);
    testing::writeMatrix(matrixFolder, "alps", kRows, kColumns, kSamples);
    // Before any choice the outputs land in the start-up folder.
    std::filesystem::current_path(folder->path());

    workspace = std::make_unique<Workspace>();
    fakes = std::make_unique<testing::FakeServices>();
    dialog = std::make_unique<CTerrafoldDlg>(*workspace, fakes->services());
    dialog->show();
}

void CommandFramesTest::cleanup()
{
    // The dialog goes first, while the workspace and the fakes it was built on still exist. The
    // working directory then leaves the temporary folder before that is removed, because Windows
    // does not delete a folder that is a process's current one.
    dialog.reset();
    std::filesystem::current_path(startFolder);
    folder.reset();
}

void CommandFramesTest::typeInto(int id, const QString& text)
{
    // Key clicks insert into the text already there, so without clearing, a typed 7 would join the
    // old digits instead of replacing them.
    edit(id)->clear();
    QTest::keyClicks(edit(id), text);
}

// "Read DEM Matrix" on alps.bin, as the user starts; it adds nothing to the
// log of beeps and titles.
void CommandFramesTest::readMatrix()
{
    // The answer must be queued before the click, as the click opens the chooser and needs it at
    // once.
    fakes->chooser.willChoose(choosable(matrixFolder / "alps.bin"));
    click(kReadMatrixButton);
    // A failed check here returns from this helper only: the test is marked as failed, but its own
    // lines after the call still run.
    QCOMPARE(workspace->matrixFileName, std::string("alps.bin"));
    QVERIFY(fakes->events.empty());
}

void CommandFramesTest::writeBitmap(const std::filesystem::path& path, const testing::BitmapShape& shape)
{
    testing::writeFileBytes(path, testing::bitmapBytes(shape));
}

testing::ProgramRun CommandFramesTest::runCli(const std::vector<std::string>& arguments)
{
    // Running in cliFolder makes the CLI's outputs, and relative names such as alps.bin, land
    // there and not on top of the dialog's files.
    testing::ProgramRun run = testing::runProgram(TERRAFOLD_CLI_PATH, arguments, cliFolder);
    // Only logs the CLI's error text; callers compare the exit code themselves, and the log then
    // tells why it differed.
    if (run.exitCode != 0) qWarning("terrafold-cli: %s", run.err.c_str());
    return run;
}

void CommandFramesTest::saveMapFilesWritesWhatTheCliWrites_data()
{
    // The layout column is the word given to --layout; the two name columns are the files that
    // layout writes, the same for the dialog and the CLI.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("bitmapName");
    QTest::addColumn<QString>("descriptorName");
    QTest::newRow("map.bmp + scenery.cfg") << kSaveMapCfgButton << "cfg"
                                           << "map.bmp"
                                           << "scenery.cfg";
    QTest::newRow("dtm.bmp + scenery.ini") << kSaveMapIniButton << "ini"
                                           << "dtm.bmp"
                                           << "scenery.ini";
}

void CommandFramesTest::saveMapFilesWritesWhatTheCliWrites()
{
    QFETCH(int, button);
    QFETCH(QString, layout);
    QFETCH(QString, bitmapName);
    QFETCH(QString, descriptorName);
    readMatrix();
    typeInto(kScaleEdit, QStringLiteral("12.5"));
    typeInto(kOffsetEdit, QStringLiteral("-100"));
    // Seven differs from the three rows in the file, so the outputs match only if the typed number
    // is used on both sides.
    typeInto(kRowsEdit, QStringLiteral("7"));
    greyscaleBox()->setChecked(true);

    click(button);

    QCOMPARE(fakes->events, kFinished);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Done !"));
    QCOMPARE(runCli({"map", (matrixFolder / "alps.bin").string(), "--layout", layout.toStdString(), "--scale=12.5",
                     "--offset=-100", "--rows=7", "--greyscale"})
                 .exitCode,
             0);
    for (const QString& name : {bitmapName, descriptorName}) {
        std::vector<std::uint8_t> written = bytesOf(matrixFolder / name.toStdString());
        // Two files that are both missing would read as two empty vectors and compare equal, so an
        // empty result is ruled out first.
        QVERIFY2(!written.empty(), qPrintable(name));
        QVERIFY2(written == bytesOf(cliFolder / name.toStdString()), qPrintable(name));
    }
}

// Letters in "Scale heights by": the refusal shows first, then the command
// runs with the scale of the load and every later field as it was.
void CommandFramesTest::refusedScaleStillRunsWithPreviousValues()
{
    readMatrix();
    typeInto(kScaleEdit, QStringLiteral("abc"));
    typeInto(kOffsetEdit, QStringLiteral("-100"));
    greyscaleBox()->setChecked(true);

    click(kSaveMapCfgButton);

    // The log is in order: the message comes before the beeps and titles of the run that follows
    // it.
    QCOMPARE(fakes->events, testing::followedBy({"message Please enter a number."}, kFinished));
    QCOMPARE(dialog->focusWidget(), edit(kScaleEdit));
    QCOMPARE(edit(kScaleEdit)->selectedText(), QStringLiteral("abc"));
    // The offset and the checkbox were changed on screen, yet the workspace keeps 0 for both:
    // taking the fields in stopped at the refused scale.
    QCOMPARE(workspace->offset, 0.0f);
    QCOMPARE(workspace->greyscale, 0);
    // No options are passed, so the expected files are those of a freshly loaded matrix, without
    // the offset of -100 or the greyscale.
    QCOMPARE(runCli({"map", (matrixFolder / "alps.bin").string()}).exitCode, 0);
    QVERIFY(bytesOf(matrixFolder / "map.bmp") == bytesOf(cliFolder / "map.bmp"));
    QVERIFY(bytesOf(matrixFolder / "scenery.cfg") == bytesOf(cliFolder / "scenery.cfg"));
}

void CommandFramesTest::mapBitmapNotCreatedStopsAtPleaseWait_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("bitmapName");
    QTest::addColumn<QString>("descriptorName");
    QTest::newRow("map.bmp") << kSaveMapCfgButton << "map.bmp"
                             << "scenery.cfg";
    QTest::newRow("dtm.bmp") << kSaveMapIniButton << "dtm.bmp"
                             << "scenery.ini";
}

void CommandFramesTest::mapBitmapNotCreatedStopsAtPleaseWait()
{
    QFETCH(int, button);
    QFETCH(QString, bitmapName);
    QFETCH(QString, descriptorName);
    readMatrix();
    // A folder that bears the bitmap's name keeps the file from being created. Unlike a write
    // permission, this also stops a test run as root.
    std::filesystem::create_directory(matrixFolder / bitmapName.toStdString());

    click(button);

    QCOMPARE(fakes->events, kStoppedEarly);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Please wait..."));
    QVERIFY(std::filesystem::is_directory(matrixFolder / bitmapName.toStdString()));
    // The bitmap comes first, so when it fails the descriptor must not have been started.
    QVERIFY(!std::filesystem::exists(matrixFolder / descriptorName.toStdString()));
}

// The same buttons and file names serve here; only the file that gets blocked differs.
void CommandFramesTest::descriptorNotCreatedStillEndsDone_data() { mapBitmapNotCreatedStopsAtPleaseWait_data(); }

void CommandFramesTest::descriptorNotCreatedStillEndsDone()
{
    QFETCH(int, button);
    QFETCH(QString, bitmapName);
    QFETCH(QString, descriptorName);
    readMatrix();
    // This time the folder blocks the second file, so the bitmap is already written in full when
    // the failure comes.
    std::filesystem::create_directory(matrixFolder / descriptorName.toStdString());

    click(button);

    QCOMPARE(fakes->events, kFinished);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Done !"));
    QCOMPARE(bytesOf(matrixFolder / bitmapName.toStdString()).size(), kMapBitmapFileSize);
    QVERIFY(std::filesystem::is_directory(matrixFolder / descriptorName.toStdString()));
}

void CommandFramesTest::twoSavesInARowReplaceBothFiles()
{
    readMatrix();
    click(kSaveMapCfgButton);
    // Overwrites the first save's descriptor, so that the second save must really replace it:
    // leftover text would differ from the CLI's file.
    testing::writeTextFile(matrixFolder / "scenery.cfg", "left over\r\n");
    greyscaleBox()->setChecked(true);

    click(kSaveMapCfgButton);

    // The log was not cleared between the clicks, so it holds both runs one after the other.
    QCOMPARE(fakes->events, testing::followedBy(kFinished, kFinished));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Done !"));
    // The exchange took in the scale as the field shows it, to six digits.
    std::string shownScale = edit(kScaleEdit)->text().toStdString();
    QCOMPARE(runCli({"map", (matrixFolder / "alps.bin").string(), "--greyscale", "--scale=" + shownScale}).exitCode, 0);
    QVERIFY(bytesOf(matrixFolder / "map.bmp") == bytesOf(cliFolder / "map.bmp"));
    QVERIFY(bytesOf(matrixFolder / "scenery.cfg") == bytesOf(cliFolder / "scenery.cfg"));
}

// The export takes the fields in first, so typed sizes are the ones used.
void CommandFramesTest::saveEditableBitmapTakesTypedSizesIn()
{
    readMatrix();
    // Two rows instead of the three loaded, which makes an export that ignored the field differ in
    // the workspace and in the file.
    typeInto(kRowsEdit, QStringLiteral("2"));

    click(kSaveEditableButton);

    QCOMPARE(fakes->events, kFinished);
    QCOMPARE(workspace->rows, 2);
    QCOMPARE(runCli({"export", (matrixFolder / "alps.bin").string(), "--rows", "2"}).exitCode, 0);
    std::vector<std::uint8_t> written = bytesOf(matrixFolder / "editable.bmp");
    QVERIFY(!written.empty());
    QVERIFY(written == bytesOf(cliFolder / "editable.bmp"));
    // The export only reads the matrix: all three rows must still be in it.
    QCOMPARE(testing::readSamples(matrixFolder / "alps.bin"), kSamples);
}

void CommandFramesTest::saveEditableBitmapBeforeAnyMatrixStopsAtPleaseWait()
{
    // Without readMatrix() there is no matrix to open, so the command gives its first beep and
    // title and goes no further.
    click(kSaveEditableButton);

    QCOMPARE(fakes->events, kStoppedEarly);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Please wait..."));
    QVERIFY(fakes->chooser.calls.empty());
}

// The import reads the bitmap's fields, not its first two bytes: one saved
// without "BM" converts in the dialog and on the command line alike.
void CommandFramesTest::convertWritesBitmapIntoMatrixAsTheCliDoes_data()
{
    QTest::addColumn<QString>("signature");
    QTest::newRow("BM") << QStringLiteral("BM");
    QTest::newRow("no BM") << QStringLiteral("XY");
}

void CommandFramesTest::convertWritesBitmapIntoMatrixAsTheCliDoes()
{
    QFETCH(QString, signature);
    // Covers both ends of the 16-bit range, 32767 and -32768, as well as zero and a small negative
    // height, where a wrong sign or byte order would show.
    const std::vector<std::int16_t> edited{-7, 0, 1, 2, 300, 301, 302, 303, 32767, -32768, 1000, 4000};
    testing::BitmapShape shape;
    shape.signature = signature.toStdString();
    shape.width = kColumns;
    shape.height = kRows;
    shape.pixels = testing::pixelsForSamples(edited);
    writeBitmap(matrixFolder / "edited.bmp", shape);
    // The import changes a matrix in place, so the CLI needs a copy of its own with the same
    // starting samples.
    testing::writeMatrix(cliFolder, "alps", kRows, kColumns, kSamples);
    readMatrix();
    fakes->chooser.willChoose(choosable(matrixFolder / "edited.bmp"));

    click(kConvertBitmapButton);

    // The first call came from readMatrix(), so the call to check for this command is the one at
    // index 1.
    QCOMPARE(fakes->chooser.calls.size(), std::size_t{2});
    QCOMPARE(fakes->chooser.calls[1].settings.title, std::string("Select bitmap file to load"));
    QCOMPARE(fakes->chooser.calls[1].settings.filter, std::string("Bitmap Files (*.bmp)"));
    QCOMPARE(fakes->chooser.calls[1].owner, dialog.get());
    QCOMPARE(fakes->events, kFinished);
    QCOMPARE(workspace->matrixFileName, std::string("alps.bin"));
    QCOMPARE(runCli({"import", (matrixFolder / "edited.bmp").string(), "alps.bin"}).exitCode, 0);
    std::vector<std::int16_t> converted = testing::readSamples(matrixFolder / "alps.bin");
    // Rules out that both sides match only because neither import changed anything.
    QVERIFY(converted != kSamples);
    QCOMPARE(converted, testing::readSamples(cliFolder / "alps.bin"));
}

void CommandFramesTest::convertWithoutChoiceChangesNothing()
{
    readMatrix();
    fakes->chooser.willCancel();

    click(kConvertBitmapButton);

    // The second call proves that the chooser was opened and cancelled, and that the button was
    // not simply without effect.
    QCOMPARE(fakes->chooser.calls.size(), std::size_t{2});
    QVERIFY(fakes->events.empty());
    QCOMPARE(dialog->windowTitle(), kCaption);
    QCOMPARE(testing::readSamples(matrixFolder / "alps.bin"), kSamples);
}

// The chooser moves the working directory to the bitmap's folder, where the
// matrix is not: the command ends with no sign, and later outputs land there.
void CommandFramesTest::convertFromFolderWithoutMatrixOnlyMovesWorkingDirectory()
{
    std::filesystem::path elsewhere = folder->path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    testing::BitmapShape shape;
    shape.width = kColumns;
    shape.height = kRows;
    // The parentheses matter: they make twelve samples of value 5, where braces would make a list
    // of the two numbers 12 and 5.
    shape.pixels = testing::pixelsForSamples(std::vector<std::int16_t>(kSamples.size(), 5));
    writeBitmap(elsewhere / "edited.bmp", shape);
    readMatrix();
    // Leaves the title at "Done !", so that the check below can tell that the convert command set
    // no title of its own.
    click(kSaveMapCfgButton);
    // Drops the save's entries, so that anything in the log afterwards comes from the convert
    // command.
    fakes->events.clear();
    fakes->chooser.willChoose(choosable(elsewhere / "edited.bmp"));

    click(kConvertBitmapButton);

    QVERIFY(fakes->events.empty());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Done !"));
    QCOMPARE(std::filesystem::current_path(), elsewhere);
    QCOMPARE(workspace->matrixFileName, std::string("alps.bin"));
    QCOMPARE(testing::readSamples(matrixFolder / "alps.bin"), kSamples);

    // Outputs follow the working directory and not the matrix's folder, so this save writes beside
    // the bitmap.
    click(kSaveMapIniButton);
    QCOMPARE(fakes->events, kFinished);
    QCOMPARE(bytesOf(elsewhere / "dtm.bmp").size(), kMapBitmapFileSize);
    QVERIFY(std::filesystem::exists(elsewhere / "scenery.ini"));
}

// Both files open, so the first beep and title come; then the import finds
// a bitmap it must not write, and the command stops there.
void CommandFramesTest::convertRefusedAfterOpeningStopsAtPleaseWait()
{
    testing::BitmapShape shape;
    shape.width = kColumns;
    shape.height = kRows;
    // The depth is what makes this bitmap refused; its size fits the matrix exactly.
    shape.bitCount = 32;
    shape.pixels = testing::pixelsForSamples(std::vector<std::int16_t>(kSamples.size(), 5));
    writeBitmap(matrixFolder / "deep.bmp", shape);
    readMatrix();
    fakes->chooser.willChoose(choosable(matrixFolder / "deep.bmp"));

    click(kConvertBitmapButton);

    QCOMPARE(fakes->events, kStoppedEarly);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Please wait..."));
    // The refusal must come before the first sample is written, or some heights would now be 5.
    QCOMPARE(testing::readSamples(matrixFolder / "alps.bin"), kSamples);
}

// Had the typed 2 been taken in, the 4-pixel-wide bitmap would be refused
// as wider than the matrix.
void CommandFramesTest::convertIgnoresTypedColumns()
{
    const std::vector<std::int16_t> edited(kSamples.size(), 77);
    testing::BitmapShape shape;
    shape.width = kColumns;
    shape.height = kRows;
    shape.pixels = testing::pixelsForSamples(edited);
    writeBitmap(matrixFolder / "edited.bmp", shape);
    readMatrix();
    typeInto(kColumnsEdit, QStringLiteral("2"));
    fakes->chooser.willChoose(choosable(matrixFolder / "edited.bmp"));

    click(kConvertBitmapButton);

    QCOMPARE(fakes->events, kFinished);
    // The loaded width of 4 stays in the workspace while the field goes on showing the typed 2:
    // this command takes no fields in and does not refresh them.
    QCOMPARE(workspace->columns, kColumns);
    QCOMPARE(edit(kColumnsEdit)->text(), QStringLiteral("2"));
    QCOMPARE(testing::readSamples(matrixFolder / "alps.bin"), edited);
}

QTEST_MAIN(CommandFramesTest)
#include "command_frames_test.moc"
