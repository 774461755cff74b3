/*
 * Drives the main dialog as a user does, with clicks, keys and typed text, then checks the fields,
 * the Workspace and what the faked services were asked. init() shows a new dialog over a new
 * Workspace for every test; cleanup() takes it down and restores the working directory, which
 * choosing a file changes. UpdateData(true) takes the fields into the Workspace, UpdateData(false)
 * shows the Workspace in the fields. A read ends by showing, so values typed but not taken in are
 * lost. willChoose() or willCancel() must come before the click, because the click runs the whole
 * read.
 */
#include "ui/terrafold_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/matrix_loading.h"
#include "core/workspace.h"
#include "platform_layer/system_menu.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/field_text_cases.h"
#include "ui/about_dlg.h"
#include "ui/resource_ids.h"

using namespace terrafold;
using namespace terrafold::ui;

// The main dialog on a Workspace of its own, its services faked, shown as
// the program shows it.
class TerrafoldDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithZeroFieldsAndFocusOnReadButton();
    void readFillsFieldsFromHeaderAndOverwritesTypedValues();
    void failedReadStillDerivesScaleAndRefreshesFields();
    void cancelledChooserChangesNothing();
    void workingDirectoryFollowsEachChoice();
    void chosenNameLongerThan127BytesIsRefused();
    void takingInAcceptsOrRefusesFieldText_data();
    void takingInAcceptsOrRefusesFieldText();
    void refusedFieldStopsTheExchange();
    void showsValuesAndReplacesOnlyTextThatDiffers();
    void enterOnButtonClicksIt();
    void enterInFieldTakesValuesInAndCloses();
    void enterInFieldWithRefusedTextStaysOpen();
    void escapeAndCloseBoxCloseWithoutExchange();
    void systemMenuOpensAboutBox();

private:
    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(dialog->control(id)); }
    QCheckBox* greyscaleBox() const { return qobject_cast<QCheckBox*>(dialog->control(kGreyscaleCheckBox)); }
    QPushButton* readButton() const { return qobject_cast<QPushButton*>(dialog->control(kReadMatrixButton)); }
    void typeInto(int id, const QString& text);
    std::string choosable(const std::string& name) const;

    std::filesystem::path startFolder;
    std::unique_ptr<testing::TempFolder> folder;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<testing::FakeServices> fakes;
    std::unique_ptr<CTerrafoldDlg> dialog;
};

void TerrafoldDlgTest::initTestCase()
{
    // As when run as the terrafold executable, whose name gives the title.
    QCoreApplication::setApplicationName(QStringLiteral("terrafold"));
}

void TerrafoldDlgTest::init()
{
    startFolder = std::filesystem::current_path();
    folder = std::make_unique<testing::TempFolder>();
    workspace = std::make_unique<Workspace>();
    fakes = std::make_unique<testing::FakeServices>();
    dialog = std::make_unique<CTerrafoldDlg>(*workspace, fakes->services());
    dialog->show();
}

void TerrafoldDlgTest::cleanup()
{
    // The dialog goes first, before the next init() replaces the Workspace it refers to. The
    // working directory is put back before the temporary folder goes, since a test may have moved
    // into it and some systems will not remove a directory in use.
    dialog.reset();
    std::filesystem::current_path(startFolder);
    folder.reset();
}

// The keys go through the edit as a user's would, so they leave an undo history, which setText()
// would clear. Without clear() the typed characters would join the 0 already in the field.
void TerrafoldDlgTest::typeInto(int id, const QString& text)
{
    edit(id)->clear();
    QTest::keyClicks(edit(id), text);
}

std::string TerrafoldDlgTest::choosable(const std::string& name) const { return (folder->path() / name).string(); }

void TerrafoldDlgTest::startsWithZeroFieldsAndFocusOnReadButton()
{
    for (int id : {kScaleEdit, kHeightMaxEdit, kHeightMinEdit, kOffsetEdit, kColumnsEdit, kRowsEdit}) {
        // The test makes no call to UpdateData(): the dialog shows the Workspace's values by
        // itself as it opens.
        QCOMPARE(edit(id)->text(), QStringLiteral("0"));
    }
    QVERIFY(!greyscaleBox()->isChecked());
    QCOMPARE(dialog->focusWidget(), readButton());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Terrafold - with projection"));
    QCOMPARE(dialog->windowIcon().availableSizes().value(0), QSize(32, 32));
}

void TerrafoldDlgTest::readFillsFieldsFromHeaderAndOverwritesTypedValues()
{
    testing::HeaderValues header;
    header.heightMin = "210";
    header.heightMax = "4807";
    testing::writeMatrix(folder->path(), "alps", 3, 4, std::vector<std::int16_t>(12, 1000), header);
    typeInto(kOffsetEdit, QStringLiteral("12"));
    greyscaleBox()->setChecked(true);
    fakes->chooser.willChoose(choosable("alps.bin"));

    QTest::mouseClick(readButton(), Qt::LeftButton);

    QCOMPARE(fakes->chooser.calls.size(), std::size_t{1});
    QCOMPARE(fakes->chooser.calls[0].owner, dialog.get());
    QCOMPARE(fakes->chooser.calls[0].settings.title, std::string("Select matrix file to load"));
    QCOMPARE(fakes->chooser.calls[0].settings.filter, std::string("Matrix Files (*.bin)"));
    // Only the file's name is kept; its folder becomes the working directory.
    QCOMPARE(workspace->matrixFileName, std::string("alps.bin"));
    QCOMPARE(edit(kHeightMinEdit)->text(), QStringLiteral("210"));
    QCOMPARE(edit(kHeightMaxEdit)->text(), QStringLiteral("4807"));
    QCOMPARE(edit(kColumnsEdit)->text(), QStringLiteral("4"));
    QCOMPARE(edit(kRowsEdit)->text(), QStringLiteral("3"));
    // Six significant digits of the scale, which is worked out from the heights.
    QCOMPARE(edit(kScaleEdit)->text(), QStringLiteral("18.851"));
    QCOMPARE(workspace->grid.at(0, 0), 1000.0f);
    // Typed but never taken in: the load's exchange shows the Workspace's.
    QCOMPARE(edit(kOffsetEdit)->text(), QStringLiteral("0"));
    QVERIFY(!greyscaleBox()->isChecked());
    QCOMPARE(fakes->beeper.beeps, 0);
    QVERIFY(fakes->title.titles.empty());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Terrafold - with projection"));
}

void TerrafoldDlgTest::failedReadStillDerivesScaleAndRefreshesFields()
{
    testing::writeSamples(folder->path() / "lonely.bin", {1, 2, 3, 4});  // no header beside it
    // With no header to read, the heights and rows set here survive the failed load, and the scale
    // is still worked out from these heights, not from the samples 1 to 4.
    workspace->heightMin = -300;
    workspace->heightMax = 720;
    workspace->rows = 17;
    fakes->chooser.willChoose(choosable("lonely.bin"));

    QTest::mouseClick(readButton(), Qt::LeftButton);

    QCOMPARE(workspace->matrixFileName, std::string("lonely.bin"));
    QCOMPARE(workspace->scale, heightScaleFor(-300, 720));
    QCOMPARE(edit(kScaleEdit)->text(), QStringLiteral("4"));
    QCOMPARE(edit(kHeightMinEdit)->text(), QStringLiteral("-300"));
    QCOMPARE(edit(kHeightMaxEdit)->text(), QStringLiteral("720"));
    QCOMPARE(edit(kRowsEdit)->text(), QStringLiteral("17"));
}

void TerrafoldDlgTest::cancelledChooserChangesNothing()
{
    workspace->matrixFileName = "earlier.bin";
    typeInto(kOffsetEdit, QStringLiteral("5"));
    fakes->chooser.willCancel();

    QTest::mouseClick(readButton(), Qt::LeftButton);

    QCOMPARE(fakes->chooser.calls.size(), std::size_t{1});
    QCOMPARE(workspace->matrixFileName, std::string("earlier.bin"));
    // Still 0: unlike a failed read, a cancelled one does not work out the scale.
    QCOMPARE(workspace->scale, 0.0f);
    // With no exchange the typed text stays, where a completed choice would have put the
    // Workspace's 0 back.
    QCOMPARE(edit(kOffsetEdit)->text(), QStringLiteral("5"));
    QCOMPARE(std::filesystem::current_path(), startFolder);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Terrafold - with projection"));
    QVERIFY(fakes->title.titles.empty());
}

void TerrafoldDlgTest::workingDirectoryFollowsEachChoice()
{
    std::filesystem::create_directories(folder->path() / "north");
    std::filesystem::create_directories(folder->path() / "south");
    testing::writeMatrix(folder->path() / "north", "peak", 2, 2, {10, 20, 30, 40});
    testing::writeMatrix(folder->path() / "south", "vale", 2, 3, {1, 2, 3, 4, 5, 6});

    fakes->chooser.willChoose(choosable("north/peak.bin"));
    QTest::mouseClick(readButton(), Qt::LeftButton);
    QCOMPARE(std::filesystem::current_path(), folder->path() / "north");
    QCOMPARE(edit(kColumnsEdit)->text(), QStringLiteral("2"));

    fakes->chooser.willChoose(choosable("south/vale.bin"));
    QTest::mouseClick(readButton(), Qt::LeftButton);
    QCOMPARE(std::filesystem::current_path(), folder->path() / "south");
    QCOMPARE(workspace->matrixFileName, std::string("vale.bin"));
    QCOMPARE(edit(kColumnsEdit)->text(), QStringLiteral("3"));
}

void TerrafoldDlgTest::chosenNameLongerThan127BytesIsRefused()
{
    std::string longest = std::string(123, 'a') + ".bin";  // 127 bytes
    std::string tooLong = std::string(124, 'b') + ".bin";  // 128 bytes
    std::filesystem::create_directories(folder->path() / "first");
    // No header is written for either file. As with any failed load the name is recorded all the
    // same, which is enough to tell taken from refused.
    testing::writeSamples(folder->path() / "first" / longest, {1});
    testing::writeSamples(folder->path() / tooLong, {1});

    // The limit is on the file's name alone: with its folder in front this path is longer than 127
    // bytes and is still taken.
    fakes->chooser.willChoose(choosable("first/" + longest));
    QTest::mouseClick(readButton(), Qt::LeftButton);
    QCOMPARE(workspace->matrixFileName, longest);

    fakes->chooser.willChoose(choosable(tooLong));
    QTest::mouseClick(readButton(), Qt::LeftButton);
    QCOMPARE(workspace->matrixFileName, longest);
    QCOMPARE(std::filesystem::current_path(), folder->path() / "first");
}

void TerrafoldDlgTest::takingInAcceptsOrRefusesFieldText_data()
{
    QTest::addColumn<int>("editId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    for (const auto& c : testing::kFieldTextCases) {
        QTest::addRow("%s \"%s\"", testing::fieldName(c.editId).c_str(), c.text)
            << c.editId << QString::fromUtf8(c.text) << c.accepted << c.value;
    }
}

void TerrafoldDlgTest::takingInAcceptsOrRefusesFieldText()
{
    QFETCH(int, editId);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    // Gives the Workspace a known value to keep on a refusal. It is not shown, so the other fields
    // still hold their 0, which is taken in without a message.
    testing::setNumericFields(*workspace, testing::kValueBeforeCase);
    edit(editId)->setText(text);

    QCOMPARE(dialog->UpdateData(true), accepted);

    QCOMPARE(testing::fieldValue(*workspace, editId), accepted ? value : testing::kValueBeforeCase);
    if (accepted) {
        QVERIFY(fakes->messageBoxes.shown.empty());
        return;
    }
    QCOMPARE(fakes->messageBoxes.shown.size(), std::size_t{1});
    const auto& box = fakes->messageBoxes.shown[0];
    QCOMPARE(box.text, testing::refusalOf(editId));
    QCOMPARE(box.caption, std::string("terrafold"));
    QCOMPARE(box.owner, dialog.get());
    QCOMPARE(dialog->focusWidget(), edit(editId));
    // The whole text is selected, so the next key typed replaces it; for an empty text both sides
    // are empty.
    QCOMPARE(edit(editId)->selectedText(), text);
}

void TerrafoldDlgTest::refusedFieldStopsTheExchange()
{
    // Each differs from what is typed below, so a write after the refused field would show. Height
    // min is third in the exchange: scale and height max come before it, offset, columns, rows and
    // the check box after.
    workspace->heightMin = -5;
    workspace->offset = 1;
    workspace->columns = 2;
    workspace->rows = 3;
    typeInto(kScaleEdit, QStringLiteral("2.5"));
    typeInto(kHeightMaxEdit, QStringLiteral("900"));
    typeInto(kHeightMinEdit, QStringLiteral("low"));
    typeInto(kOffsetEdit, QStringLiteral("7"));
    typeInto(kColumnsEdit, QStringLiteral("11"));
    typeInto(kRowsEdit, QStringLiteral("12"));
    greyscaleBox()->setChecked(true);

    QVERIFY(!dialog->UpdateData(true));

    // Values taken in before the refusal stay in the Workspace; nothing is rolled back.
    QCOMPARE(workspace->scale, 2.5f);
    QCOMPARE(workspace->heightMax, 900.0f);
    QCOMPARE(workspace->heightMin, -5.0f);
    QCOMPARE(workspace->offset, 1.0f);
    QCOMPARE(workspace->columns, 2);
    QCOMPARE(workspace->rows, 3);
    QCOMPARE(workspace->greyscale, 0);
    QCOMPARE(fakes->messageBoxes.shown.size(), std::size_t{1});
    QCOMPARE(dialog->focusWidget(), edit(kHeightMinEdit));
    QCOMPARE(edit(kHeightMinEdit)->selectedText(), QStringLiteral("low"));
    // What was typed stays for the user to correct.
    QCOMPARE(edit(kOffsetEdit)->text(), QStringLiteral("7"));
}

void TerrafoldDlgTest::showsValuesAndReplacesOnlyTextThatDiffers()
{
    typeInto(kRowsEdit, QStringLiteral("1201"));
    typeInto(kColumnsEdit, QStringLiteral("5"));
    workspace->scale = 18.850981f;
    workspace->heightMax = -1234567;
    workspace->heightMin = -0.5f;
    workspace->offset = 0.00001f;
    // The lowest int is written as a difference because 2147483648 does not fit an int, so
    // -2147483648 would have a wider type.
    workspace->columns = -2147483647 - 1;
    workspace->rows = 1201;
    workspace->greyscale = 1;

    QVERIFY(dialog->UpdateData(false));

    // Floats show six significant digits and switch to an exponent when very large or small:
    // -1234567 becomes -1.23457e+06, 0.00001 becomes 1e-05. Integers show in full.
    QCOMPARE(edit(kScaleEdit)->text(), QStringLiteral("18.851"));
    QCOMPARE(edit(kHeightMaxEdit)->text(), QStringLiteral("-1.23457e+06"));
    QCOMPARE(edit(kHeightMinEdit)->text(), QStringLiteral("-0.5"));
    QCOMPARE(edit(kOffsetEdit)->text(), QStringLiteral("1e-05"));
    QCOMPARE(edit(kColumnsEdit)->text(), QStringLiteral("-2147483648"));
    QVERIFY(greyscaleBox()->isChecked());
    // Equal text is left alone, typing history and all; other text is replaced.
    QCOMPARE(edit(kRowsEdit)->text(), QStringLiteral("1201"));
    // setText() clears the undo history, so history that is still there proves the equal text was
    // not set again, and its absence that the 5 was replaced.
    QVERIFY(edit(kRowsEdit)->isUndoAvailable());
    QVERIFY(!edit(kColumnsEdit)->isUndoAvailable());
    // Text set by the program is shown from its start, sign and leading
    // digits, even where it is wider than its field.
    for (int id : {kHeightMaxEdit, kColumnsEdit}) {
        QLineEdit* field = edit(id);
        // Makes sure the text really overflows; in a field with room, the cursor's place would not
        // decide which end is seen.
        QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) > field->contentsRect().width());
        // setText() leaves the cursor at the end, which would scroll the sign out of view.
        QCOMPARE(field->cursorPosition(), 0);
    }
}

void TerrafoldDlgTest::enterOnButtonClicksIt()
{
    // Cancelling keeps the click free of other effects; one recorded call shows one click for one
    // key.
    fakes->chooser.willCancel();
    readButton()->setFocus();

    QTest::keyClick(readButton(), Qt::Key_Return);

    QCOMPARE(fakes->chooser.calls.size(), std::size_t{1});
    QVERIFY(dialog->isVisible());
}

void TerrafoldDlgTest::enterInFieldTakesValuesInAndCloses()
{
    typeInto(kOffsetEdit, QStringLiteral("3.5"));
    edit(kOffsetEdit)->setFocus();

    QTest::keyClick(edit(kOffsetEdit), Qt::Key_Return);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int{QDialog::Accepted});
    QCOMPARE(workspace->offset, 3.5f);
    // Enter went to the dialog and did not press the read button, the first in tab order.
    QVERIFY(fakes->chooser.calls.empty());
}

void TerrafoldDlgTest::enterInFieldWithRefusedTextStaysOpen()
{
    typeInto(kRowsEdit, QStringLiteral("many"));
    edit(kRowsEdit)->setFocus();

    // Key_Enter is the keypad's key, Key_Return the main one; between them these tests cover both.
    QTest::keyClick(edit(kRowsEdit), Qt::Key_Enter);

    // The dialog closes on Enter only once the fields have been taken in, and the refused rows
    // text stops that.
    QVERIFY(dialog->isVisible());
    QCOMPARE(fakes->messageBoxes.shown.size(), std::size_t{1});
    QCOMPARE(fakes->messageBoxes.shown[0].text, std::string("Please enter an integer."));
}

void TerrafoldDlgTest::escapeAndCloseBoxCloseWithoutExchange()
{
    typeInto(kOffsetEdit, QStringLiteral("9"));
    edit(kOffsetEdit)->setFocus();
    QTest::keyClick(edit(kOffsetEdit), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int{QDialog::Rejected});
    QCOMPARE(workspace->offset, 0.0f);

    dialog->show();
    typeInto(kOffsetEdit, QStringLiteral("9"));
    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(workspace->offset, 0.0f);
}

void TerrafoldDlgTest::systemMenuOpensAboutBox()
{
    QList<QAction*> items = dialog->GetSystemMenu()->menu().actions();
    // Keeps the index size() - 2 below from going negative.
    QVERIFY(items.size() >= 2);
    QVERIFY(items[items.size() - 2]->isSeparator());
    QCOMPARE(items.last()->text(), QStringLiteral("&About terrafold..."));

    // Filled in while the box is open, since it is closed by the time of the checks below. The
    // defaults fail those checks if the box never came up.
    struct {
        bool isAboutBox = false;
        bool blocksMainDialog = false;
        QString title;
        QWidget* owner = nullptr;
    } seen;
    // Queued first, because trigger() does not return until the box closes; the timer fires in the
    // box's own event loop, and the click on its button is what closes it.
    QTimer::singleShot(0, this, [&] {
        QWidget* about = QApplication::activeModalWidget();
        // The main dialog can itself be the active modal widget, so finding it does not mean that
        // the box is open.
        if (!about || about == dialog.get()) return;
        seen = {dynamic_cast<CAboutDlg*>(about) != nullptr, about->isModal(), about->windowTitle(),
                about->parentWidget()};
        about->findChild<QPushButton*>()->click();
    });
    items.last()->trigger();

    QVERIFY(seen.isAboutBox);
    QVERIFY(seen.blocksMainDialog);
    QCOMPARE(seen.title, QStringLiteral("About terrafold"));
    QCOMPARE(seen.owner, dialog.get());
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog.get());
    QVERIFY(dialog->isVisible());
}

QTEST_MAIN(TerrafoldDlgTest)
#include "terrafold_dlg_test.moc"
