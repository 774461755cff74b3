// The convert window driven as a user drives it, offscreen, over the real
// conversion module; its output and its refusals are held against
// terrafold-cli's convert.
#include "ui/convert_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "dem/conversion_module_loader.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/convert_fakes.h"
#include "tests/ui/convert_window_cases.h"
#include "tests/ui/fake_services.h"
#include "ui/convert_resource_ids.h"
#include "ui/platform/qt/dialog_template.h"
#include "ui/platform/qt/resources.h"

// Lets QtTest's data tables carry these structs in addColumn and QFETCH. The macro specialises a
// Qt template, so it must stand outside the terrafold namespace and use the full type names.
Q_DECLARE_METATYPE(terrafold::testing::RefusalCase)
Q_DECLARE_METATYPE(terrafold::testing::ConversionCase)

namespace terrafold {
namespace {

using testing::TempFolder;
using testing::WindowFields;

// Gives bare names in a sorted set, so two snapshots of a folder compare equal whatever order the
// system lists it in. Comparing them before and after a run shows both lost and left-over files.
std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A tile of 61 x 61 samples from 7 E 47 N, with a void in its middle; its
// heights curve, so that each resampling gives heights of its own.
std::string writeTile(const std::filesystem::path& folder)
{
    // The void is the 3 x 3 block of columns and rows 29 to 31, around the middle index 30 of 0 to
    // 60. Elsewhere the remainder term breaks up the even slope: column 10, row 5 gives 400 + 130
    // + 35 + (50 % 17 = 16) * 5 = 645.
    auto tile = testing::degreeTile(7, 47, 61, [](int column, int row) {
        if (column > 28 && column < 32 && row > 28 && row < 32) return -32768.0;
        return 400.0 + 13 * column + 7 * row + (column * row % 17) * 5;
    });
    // Must equal the value the function above returns for the void, or those nine samples would
    // count as real heights of -32768 m.
    tile.noData = -32768;
    std::string path = (folder / "tile.tif").string();
    testing::writeRaster(path, tile);
    return path;
}

}  // namespace

// Each test adds inputs through the scripted chooser, sets the fields, starts a run and reads the
// window's labels, its message boxes and the folder. A conversion runs on another thread than the
// window, so after clickConvert() a test has to poll with QTRY_VERIFY_WITH_TIMEOUT, which keeps
// the event loop going, before it looks at the results. Tests that need to act in mid-run replace
// `calls.convert` with a wrapper that holds the conversion.
class ConvertDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsLieWhereTheTemplateSaysInTabOrder();
    void refusalsSayWhatTheCliSays_data();
    void refusalsSayWhatTheCliSays();
    void conversionWritesWhatTheCliWrites_data();
    void conversionWritesWhatTheCliWrites();
    void cancelMidRunLeavesTheEarlierPairAndNothingElse();
    void closingMidRunAsksFirst();
    void unreadableInputIsToldInTheCliWords();
    void removeTakesTheSelectedInputsAndTheirLines();
    void escapeClosesAnIdleWindow();

private:
    void addInputs(const std::vector<std::string>& paths);
    void fillIn(const WindowFields& fields);
    void clickConvert();
    QString summary() const;
    // Gives null if the control with this id is not a Widget, so the type named by the caller must
    // match the template.
    template <typename Widget>
    Widget* item(int id) const
    {
        return qobject_cast<Widget*>(dialog->control(id));
    }

    std::unique_ptr<TempFolder> folder;
    std::string tile;
    // Holds the real conversion functions. A test that wraps one copies it from here, so the
    // wrapper does not end up calling itself through `calls`.
    dem::LoadedConversion module;
    testing::ScriptedFilesChooser chooser;
    testing::RecordingMessageBoxes messageBoxes;
    testing::AnsweringQuestions questions;
    // The conversion the window calls; a test may wrap the module's.
    ui::ConversionCalls calls;
    std::unique_ptr<ui::CConvertDlg> dialog;
};

void ConvertDlgTest::init()
{
    folder = std::make_unique<TempFolder>();
    tile = writeTile(folder->path());
    module = dem::loadConversionModule();
    // A module that fails to load stops init() here with the loader's own message, and QtTest then
    // skips the test function.
    QVERIFY2(module, module.problem.c_str());
    calls = {module.convert, module.describe};
    chooser = {};
    messageBoxes.shown.clear();
    questions = {};
    // The window gets lambdas that look into `calls` at each use, not the functions themselves.
    // That is why a test can still replace `calls.convert` after the window has been built.
    dialog = std::make_unique<ui::CConvertDlg>(
        ui::ConvertServices{chooser,
                            messageBoxes,
                            questions,
                            {[this](auto&... arguments) { calls.convert(arguments...); },
                             [this](auto&... arguments) { calls.describe(arguments...); }}});
    dialog->show();
    // Tests set the focus and send keys straight away, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void ConvertDlgTest::cleanup()
{
    // The window goes first, since its lambdas reach into this object and its inputs lie in the
    // folder.
    dialog.reset();
    folder.reset();
}

void ConvertDlgTest::addInputs(const std::vector<std::string>& paths)
{
    // Queues one answer holding all the paths, as if the user had selected them together, which
    // the click then takes.
    chooser.files.push_back(paths);
    item<QPushButton>(ui::kAddInputsButton)->click();
}

void ConvertDlgTest::fillIn(const WindowFields& fields)
{
    auto text = [](const std::string& value) { return QString::fromStdString(value); };
    // Texts are set even in fields that the choices leave disabled, as setText() works on those
    // too.
    item<QComboBox>(ui::kAreaChoice)->setCurrentIndex(fields.area);
    item<QLineEdit>(ui::kWestEdit)->setText(text(fields.west));
    item<QLineEdit>(ui::kSouthEdit)->setText(text(fields.south));
    item<QLineEdit>(ui::kEastEdit)->setText(text(fields.east));
    item<QLineEdit>(ui::kNorthEdit)->setText(text(fields.north));
    item<QComboBox>(ui::kGridChoice)->setCurrentIndex(fields.grid);
    item<QLineEdit>(ui::kSpacingEdit)->setText(text(fields.spacing));
    item<QLineEdit>(ui::kColumnsEdit)->setText(text(fields.columns));
    item<QLineEdit>(ui::kRowsEdit)->setText(text(fields.rows));
    item<QComboBox>(ui::kResamplingChoice)->setCurrentIndex(fields.resampling);
    item<QCheckBox>(ui::kFillVoidsCheckBox)->setChecked(fields.fillVoids);
    item<QLineEdit>(ui::kFillDistanceEdit)->setText(text(fields.fillDistance));
    // An empty output leaves the field alone, so the name the window proposed for the first input
    // stands. Any other is taken as a name inside the temporary folder.
    if (!fields.output.empty()) {
        item<QLineEdit>(ui::kOutputEdit)->setText(QString::fromStdString((folder->path() / fields.output).string()));
    }
}

// Enter runs Convert wherever the focus is but on another button.
void ConvertDlgTest::clickConvert()
{
    item<QLineEdit>(ui::kOutputEdit)->setFocus();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
}

QString ConvertDlgTest::summary() const { return item<QLabel>(ui::kSummaryLabel)->text(); }

// Every numbered control where the template puts it in dialog units (a
// closed combo box keeps its own height), and Tab going through the
// controls that take input in template order.
void ConvertDlgTest::controlsLieWhereTheTemplateSaysInTabOrder()
{
    // Reads the same template the window is built from, so a control moved in the template needs
    // no change here.
    auto dialogTemplate = platform::parseDialogTemplate(platform::resourceData("dialog", ui::kConvertDialogTemplate));
    QVERIFY(dialogTemplate);
    QCOMPARE(dialog->size(), dialog->units().toPixels(dialogTemplate->rect.size()));
    std::vector<QWidget*> tabStops;
    for (const auto& control : dialogTemplate->controls) {
        // Controls without a number, such as plain captions, cannot be looked up in the window.
        if (control.id == platform::kNoControlId) continue;
        QWidget* widget = dialog->control(control.id);
        QRect expected = dialog->units().toPixels(control.rect);
        QCOMPARE(widget->pos(), expected.topLeft());
        QCOMPARE(widget->width(), expected.width());
        if (control.kind != platform::ControlKind::comboBox) QCOMPARE(widget->height(), expected.height());
        // Collected in template order, this list is the order Tab is expected to follow further
        // down.
        if (widget->focusPolicy() & Qt::TabFocus) tabStops.push_back(widget);
    }
    for (int edit : {ui::kWestEdit, ui::kSpacingEdit}) {
        QVERIFY(!dialog->control(edit)->isEnabled());
    }
    // The choices enable their fields, so that Tab reaches all of them.
    item<QComboBox>(ui::kAreaChoice)->setCurrentIndex(1);
    // Going through index 1 to 2 checks that the spacing field is off at 2 even when the choice
    // was at 1 just before.
    item<QComboBox>(ui::kGridChoice)->setCurrentIndex(1);
    item<QComboBox>(ui::kGridChoice)->setCurrentIndex(2);
    QVERIFY(dialog->control(ui::kWestEdit)->isEnabled());
    QVERIFY(!dialog->control(ui::kSpacingEdit)->isEnabled());
    QVERIFY(dialog->control(ui::kRowsEdit)->isEnabled());
    item<QComboBox>(ui::kGridChoice)->setCurrentIndex(1);
    tabStops.front()->setFocus();
    QWidget* reached = tabStops.front();
    for (std::size_t index = 1; index < tabStops.size(); ++index) {
        // Tab passes over disabled controls, so the expected list must skip them too.
        if (!tabStops[index]->isEnabled()) continue;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabStops[index]);
        reached = tabStops[index];
    }
    // Makes sure the walk went right to the end, with the Cancel button as the last stop.
    QCOMPARE(reached, dialog->control(ui::kCancelRunButton));
}

// Each refusal as the window shows it in its box and as terrafold-cli
// prints it after the option's name: the same words.
void ConvertDlgTest::refusalsSayWhatTheCliSays_data()
{
    QTest::addColumn<testing::RefusalCase>("refusal");
    for (const auto& refusal : testing::refusalCases()) QTest::newRow(refusal.name) << refusal;
}

void ConvertDlgTest::refusalsSayWhatTheCliSays()
{
    QFETCH(testing::RefusalCase, refusal);

    addInputs({tile});
    fillIn(refusal.fields);
    // Taken after the input is added and the fields are set, so that any difference later comes
    // from the Convert command alone.
    auto before = namesIn(folder->path());
    clickConvert();
    // Checked without waiting: a refusal is shown before any conversion is started, so it must be
    // there when the key press returns.
    QCOMPARE(messageBoxes.shown.size(), std::size_t{1});
    QCOMPARE(messageBoxes.shown[0].text, refusal.words);
    QCOMPARE(QApplication::focusWidget(), dialog->control(refusal.focused));
    QVERIFY(!dialog->converting());
    QCOMPARE(namesIn(folder->path()), before);

    // Read back from the window, because a case without an output of its own uses the name the
    // window proposed.
    std::string output = item<QLineEdit>(ui::kOutputEdit)->text().toStdString();
    std::vector<std::string> arguments{"convert", tile, "-o", output};
    arguments.insert(arguments.end(), refusal.cliOptions.begin(), refusal.cliOptions.end());
    auto run = testing::runProgram(TERRAFOLD_CLI_PATH, arguments, folder->path());
    QCOMPARE(run.exitCode, 2);
    // The output path has a random folder in it and cannot be written in the table, so the word
    // OUTPUT marks where it belongs. With any other subject the expected line is "terrafold-cli:
    // ", the subject, ": ", the refusal's words and a line break.
    std::string subject = refusal.cliSubject == "OUTPUT" ? output : refusal.cliSubject;
    QCOMPARE(QString::fromStdString(run.err),
             QString::fromStdString("terrafold-cli: " + subject + ": " + refusal.words + "\n"));
}

// The window's matrix and header are terrafold-cli's for the same options,
// byte for byte, and its summary is what terrafold-cli prints.
void ConvertDlgTest::conversionWritesWhatTheCliWrites_data()
{
    QTest::addColumn<testing::ConversionCase>("conversion");
    for (const auto& conversion : testing::conversionCases()) QTest::newRow(conversion.name) << conversion;
}

void ConvertDlgTest::conversionWritesWhatTheCliWrites()
{
    QFETCH(testing::ConversionCase, conversion);

    addInputs({tile});
    // Adding tile.tif proposes tile.bin beside it, and the CLI is given that same path below.
    QCOMPARE(item<QLineEdit>(ui::kOutputEdit)->text(), QString::fromStdString((folder->path() / "tile.bin").string()));
    fillIn(conversion.fields);
    std::vector<std::string> arguments{"convert", tile, "-o", (folder->path() / "tile.bin").string()};
    arguments.insert(arguments.end(), conversion.cliOptions.begin(), conversion.cliOptions.end());
    auto run = testing::runProgram(TERRAFOLD_CLI_PATH, arguments, folder->path());
    QCOMPARE(run.exitCode, 0);
    // The CLI's pair is moved aside so that the window can write to the very same path, and so
    // that files left by the CLI cannot pass for the window's.
    std::filesystem::rename(folder->path() / "tile.bin", folder->path() / "cli.bin");
    std::filesystem::rename(folder->path() / "tile.hdr", folder->path() / "cli.hdr");

    clickConvert();
    // The run has only begun when the key press returns, and the button is off so that a second
    // one cannot be started on top of it.
    QVERIFY(dialog->converting());
    QVERIFY(!dialog->control(ui::kConvertButton)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->converting(), 30000);
    QVERIFY(messageBoxes.shown.empty());
    QCOMPARE(testing::readFileBytes(folder->path() / "tile.bin"), testing::readFileBytes(folder->path() / "cli.bin"));
    QCOMPARE(testing::readFileBytes(folder->path() / "tile.hdr"), testing::readFileBytes(folder->path() / "cli.hdr"));
    // The label holds the same text as the CLI's output but without the line break at its end.
    QCOMPARE(summary() + "\n", QString::fromStdString(run.out));
    QCOMPARE(item<QProgressBar>(ui::kProgressBar)->value(), 1000);
    QVERIFY(!item<QLabel>(ui::kPreviewPicture)->pixmap().isNull());
    QVERIFY(item<QLabel>(ui::kOpenItLabel)->text().contains("Read DEM Matrix"));
    QVERIFY(dialog->control(ui::kConvertButton)->isEnabled());
}

// The conversion is held at its first progress step until the window asks it
// to stop, so that Cancel lands mid-run every time.
void ConvertDlgTest::cancelMidRunLeavesTheEarlierPairAndNothingElse()
{
    // Set on the conversion's thread and read on the test's, hence atomic. It is shared because
    // the wrapper keeps its own copy of the pointer.
    auto held = std::make_shared<std::atomic<bool>>(false);
    calls.convert = [convert = module.convert, held](const dem::ConversionOptions& options,
                                                     const ProgressReport& progress, dem::ConversionResult& result) {
        convert(
            options,
            [&](double fraction) {
                // exchange() returns the old value, which is false only at the first step. So the
                // first step waits for the stop signal, and any later one goes straight on.
                if (!held->exchange(true)) {
                    while (options.interruptingSignal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                progress(fraction);
            },
            result);
    };
    addInputs({tile});
    fillIn(testing::outputFields("earlier.bin"));
    // An earlier pair under the output's name: a cancelled run must leave it as it was, so the new
    // files may not be written over it before the end.
    testing::writeTextFile(folder->path() / "earlier.bin", "earlier matrix");
    testing::writeTextFile(folder->path() / "earlier.hdr", "earlier header");
    auto before = namesIn(folder->path());

    clickConvert();
    // Escape must come only once the conversion is inside its first step. Pressed sooner, it would
    // not test a cancel in mid-run.
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), 10000);
    QVERIFY(dialog->converting());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->converting(), 10000);
    // During a run Escape stops the conversion and leaves the window open; in an idle window it
    // closes it.
    QVERIFY(dialog->isVisible());
    QVERIFY(messageBoxes.shown.empty());
    QVERIFY2(summary().contains("interrupted"), qPrintable(summary()));
    // The snapshot includes the earlier pair, so a half-written file under any other name would
    // show up here.
    QCOMPARE(namesIn(folder->path()), before);
    QCOMPARE(testing::readFileBytes(folder->path() / "earlier.bin"),
             std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'a', 't', 'r', 'i', 'x'}));
    QCOMPARE(testing::readFileBytes(folder->path() / "earlier.hdr"),
             std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'h', 'e', 'a', 'd', 'e', 'r'}));
    QVERIFY(item<QLabel>(ui::kOpenItLabel)->text().isEmpty());
}

// No stops nothing; Yes stops the conversion and closes once it has stopped.
void ConvertDlgTest::closingMidRunAsksFirst()
{
    auto held = std::make_shared<std::atomic<bool>>(false);
    // Unlike the wrapper in the cancel test, this one waits at every step and passes no progress
    // on. The conversion cannot finish until the window asks it to stop.
    calls.convert = [convert = module.convert, held](const dem::ConversionOptions& options, const ProgressReport&,
                                                     dem::ConversionResult& result) {
        convert(
            options,
            [&](double) {
                held->store(true);
                while (options.interruptingSignal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            result);
    };
    addInputs({tile});
    clickConvert();
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), 10000);

    questions.answer = false;
    dialog->close();
    QCOMPARE(questions.asked, 1);
    // Lets events run for a moment, so that a stop or a close wrongly set off by the answer No has
    // time to show.
    QTest::qWait(50);
    QVERIFY(dialog->converting());
    QVERIFY(dialog->isVisible());

    questions.answer = true;
    dialog->close();
    QCOMPARE(questions.asked, 2);
    // close() itself returns with the conversion still stopping; the window disappears later, from
    // the event loop, so this has to poll.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
    QVERIFY(!dialog->converting());
    // No output was typed, so tile.bin is the proposed name, and the stopped run must not have
    // left it behind.
    QVERIFY(!std::filesystem::exists(folder->path() / "tile.bin"));
}

// A file GDAL cannot read is told as terrafold-cli tells it, and not listed.
void ConvertDlgTest::unreadableInputIsToldInTheCliWords()
{
    std::string junk = (folder->path() / "junk.tif").string();
    testing::writeTextFile(junk, "not a raster");
    addInputs({junk});
    // The box appears on adding the file, before any Convert.
    QCOMPARE(messageBoxes.shown.size(), std::size_t{1});
    auto run = testing::runProgram(TERRAFOLD_CLI_PATH, {"convert", junk, "-o", "out.bin"}, folder->path());
    // The exit code is 1 for a file that cannot be read, against 2 for the refused options above.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE("terrafold-cli: " + messageBoxes.shown[0].text + "\n", run.err);
    QCOMPARE(item<QListWidget>(ui::kInputList)->count(), 0);
    QVERIFY(dialog->inputs().empty());
}

void ConvertDlgTest::removeTakesTheSelectedInputsAndTheirLines()
{
    auto second = testing::degreeTile(8, 47, 31, [](int, int) { return 100.0; });
    std::string secondPath = (folder->path() / "second.tif").string();
    testing::writeRaster(secondPath, second);
    addInputs({tile, secondPath});
    QCOMPARE(item<QListWidget>(ui::kInputList)->count(), 2);
    // The edges lie half a sample step outside the outer samples. With 61 samples to a degree the
    // step is 1/60 degree, or 60 arc seconds, so the west edge is 7 - 1/120 = 6.991667. With 31
    // samples it is 120 arc seconds, and the west edge is 8 - 1/60 = 7.983333.
    QCOMPARE(item<QLabel>(ui::kCoverageLabel)->text(),
             QString::fromStdString(tile +
                                    ": west 6.991667, south 45.99167, east 8.008333, north 47.00833 (edges), 60 arc "
                                    "seconds, WGS 84\n" +
                                    secondPath +
                                    ": west 7.983333, south 45.98333, east 9.016667, north 47.01667 (edges), 120 arc "
                                    "seconds, WGS 84"));
    item<QListWidget>(ui::kInputList)->item(0)->setSelected(true);
    item<QPushButton>(ui::kRemoveInputsButton)->click();
    QCOMPARE(dialog->inputs(), std::vector<std::string>{secondPath});
    // The label now begins with the second file, so the removed tile's line went along with its
    // list entry.
    QVERIFY(item<QLabel>(ui::kCoverageLabel)->text().startsWith(QString::fromStdString(secondPath + ": west")));
}

void ConvertDlgTest::escapeClosesAnIdleWindow()
{
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

}  // namespace terrafold

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(terrafold::ConvertDlgTest)
#include "convert_dlg_test.moc"
