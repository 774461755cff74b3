/*
 * Runs the convert window, from the list of inputs to the finished matrix and its preview.
 * OnConvert turns the fields into options through conversionOptionsFrom, and startConversion
 * passes them to a worker thread. The worker touches the controls only through postToDialog:
 * reportProgress posts bar steps, and a last post runs conversionEnded, which joins the thread. A
 * joinable worker_ is what marks a conversion as running, so the moment of the join decides when
 * the fields come back. Stopping goes the other way, through the atomic stopAsked_, which the
 * conversion polls.
 */
#include "ui/convert_dlg.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <variant>

#include "core/io/utf8_paths.h"
#include "dem/conversion_option_rules.h"
#include "dem/conversion_summary.h"
#include "ui/convert_resource_ids.h"
#include "ui/matrix_preview.h"
#include "ui/platform/application_name.h"
#include "ui/platform/message_boxes.h"

namespace terrafold::ui {
namespace {

// The controls that take the conversion's options: all of them wait while
// one runs.
constexpr int kOptionControls[] = {
    kInputList,        kAddInputsButton,   kRemoveInputsButton, kAreaChoice,  kWestEdit,     kSouthEdit,
    kEastEdit,         kNorthEdit,         kGridChoice,         kSpacingEdit, kColumnsEdit,  kRowsEdit,
    kResamplingChoice, kFillVoidsCheckBox, kFillDistanceEdit,   kOutputEdit,  kSaveAsButton, kConvertButton};

// The picture fits its control on any font: it is scaled down to it.
constexpr int kPreviewLongestSide = 256;

const platform::FilesChooserSettings kInputChooser{
    "Select elevation rasters to convert",
    {"Elevation rasters (*.tif *.tiff *.hgt *.asc *.dem *.bil *.flt *.img *.vrt *.nc *.grd *.dt0 *.dt1 *.dt2 "
     "*.zip *.gz)",
     "All files (*)"},
    "",
    "",
};

const platform::FilesChooserSettings kOutputChooser{
    "Save the matrix as",
    {"Matrix Files (*.bin)"},
    "bin",
    "",
};

// OUT beside the first input, named after it.
std::string proposedOutput(const std::string& firstInput)
{
    // Only the last extension is replaced: "dem/N46E006.hgt.gz" gives "dem/N46E006.hgt.bin".
    std::filesystem::path input = pathFromUtf8(firstInput);
    return utf8FromPath(input.parent_path() / (utf8FromPath(input.stem()) + ".bin"));
}

std::string failureText(const dem::ConversionStatus& status) { return status.file + ": " + status.reason; }

}  // namespace

// The base is built before services_, so it takes messageBoxes from the parameter before that is
// moved from.
CConvertDlg::CConvertDlg(ConvertServices services, TemplateDialog* owner)
    : TemplateDialog(kConvertDialogTemplate, services.messageBoxes, owner),
      services_(std::move(services))
{
    connectMessageMap();
}

// A window closed while its conversion still runs (the program ending)
// stops it and waits: the conversion then removes what it began.
CConvertDlg::~CConvertDlg()
{
    // The flag has to be set before the join, or the join would wait for the whole conversion. The
    // join itself can't be left out: destroying a joinable std::thread terminates the program.
    stopAsked_ = true;
    if (worker_.joinable()) worker_.join();
}

void CConvertDlg::connectMessageMap()
{
    onClicked(kAddInputsButton, [this] { OnAddInputs(); });
    onClicked(kRemoveInputsButton, [this] { OnRemoveInputs(); });
    onClicked(kSaveAsButton, [this] { OnSaveAs(); });
    onClicked(kConvertButton, [this] { OnConvert(); });
    onClicked(kCancelRunButton, [this] { OnCancel(); });
    onSelectionChanged(kAreaChoice, [this] { enableFields(); });
    onSelectionChanged(kGridChoice, [this] { enableFields(); });
}

bool CConvertDlg::OnInitDialog()
{
    TemplateDialog::OnInitDialog();
    for (const char* choice : kAreaChoices) addComboItem(kAreaChoice, choice);
    for (const char* choice : kGridChoices) addComboItem(kGridChoice, choice);
    for (const char* word : kResamplingWords) addComboItem(kResamplingChoice, word);
    setComboSelection(kAreaChoice, 0);
    setComboSelection(kGridChoice, 0);
    // The preselected word follows the library's default rather than a fixed position, so a
    // changed default or order needs no edit here.
    for (int index = 0; index < static_cast<int>(std::size(kResamplingOrder)); ++index) {
        if (kResamplingOrder[index] == dem::ConversionOptions{}.resampling) setComboSelection(kResamplingChoice, index);
    }
    setItemText(kFillDistanceEdit, dem::shortestNumberText(dem::ConversionOptions{}.fillDistance));
    // This button is not among kOptionControls, so enableFields leaves it alone and it works in
    // both states: it stops a running conversion or closes an idle window.
    enableItem(kCancelRunButton, true);
    // Comes after the combo selections are set, because it reads them to decide which edits are
    // open.
    enableFields();
    setIconResource(kConvertIcon);
    return true;
}

// Each field is enabled only while its choice asks for it.
void CConvertDlg::enableFields()
{
    // converting() stays true until worker_ is joined, even if the thread's work is over. Callers
    // therefore start or join the thread first and call this afterwards.
    bool idle = !converting();
    for (int control : kOptionControls) enableItem(control, idle);
    if (!idle) return;
    // The cast relies on the combo's rows standing in the order of the enum: row 1 is
    // AreaChoice::degrees. The same holds for GridChoice below.
    bool degrees = comboSelection(kAreaChoice) == static_cast<int>(AreaChoice::degrees);
    for (int edit : {kWestEdit, kSouthEdit, kEastEdit, kNorthEdit}) enableItem(edit, degrees);
    enableItem(kSpacingEdit, comboSelection(kGridChoice) == static_cast<int>(GridChoice::spacing));
    bool size = comboSelection(kGridChoice) == static_cast<int>(GridChoice::size);
    enableItem(kColumnsEdit, size);
    enableItem(kRowsEdit, size);
}

void CConvertDlg::OnAddInputs()
{
    for (const std::string& path : services_.chooser.chooseExistingFiles(&nativeWindow(), kInputChooser)) {
        addInput(path);
    }
    showCoverage();
}

// An input the conversion cannot read is told at once, in the conversion's
// own words, and is not listed.
void CConvertDlg::addInput(const std::string& path)
{
    dem::InputCoverage coverage;
    services_.conversion.describe(path, coverage);
    if (!coverage) {
        showMessage(failureText(coverage.status));
        return;
    }
    // inputs_, coverageLines_ and the rows of the list run in parallel: one index means the same
    // raster in all three, so they must grow and shrink together.
    inputs_.push_back(path);
    coverageLines_.push_back(dem::coverageLine(path, coverage));
    addListItem(kInputList, path);
    // A name is proposed only while the field is empty, so later inputs never overwrite a name
    // that was typed or chosen.
    if (itemText(kOutputEdit).empty()) setItemText(kOutputEdit, proposedOutput(inputs_.front()));
}

// From the last selected up, so that the positions still to remove stay put.
void CConvertDlg::OnRemoveInputs()
{
    std::vector<int> selected = selectedListItems(kInputList);
    // With rows 1 and 3 selected, 3 goes first and then 1. The other way round, removing 1 would
    // shift the old row 3 to 2 and the wrong raster would go.
    for (auto index = selected.rbegin(); index != selected.rend(); ++index) {
        removeListItem(kInputList, *index);
        inputs_.erase(inputs_.begin() + *index);
        coverageLines_.erase(coverageLines_.begin() + *index);
    }
    showCoverage();
}

void CConvertDlg::showCoverage()
{
    std::string text;
    for (const auto& line : coverageLines_) text += (text.empty() ? "" : "\n") + line;
    setLabelText(kCoverageLabel, text);
}

void CConvertDlg::OnSaveAs()
{
    // Works on a copy, since the proposed path changes from call to call. When no file is chosen,
    // the output field keeps its text.
    platform::FilesChooserSettings settings = kOutputChooser;
    settings.proposedPath = itemText(kOutputEdit);
    if (settings.proposedPath.empty() && !inputs_.empty()) settings.proposedPath = proposedOutput(inputs_.front());
    if (auto chosen = services_.chooser.chooseFileToSave(&nativeWindow(), settings)) setItemText(kOutputEdit, *chosen);
}

ConvertFieldTexts CConvertDlg::fieldTexts() const
{
    ConvertFieldTexts texts;
    texts.inputs = inputs_;
    texts.area = static_cast<AreaChoice>(comboSelection(kAreaChoice));
    texts.west = itemText(kWestEdit);
    texts.south = itemText(kSouthEdit);
    texts.east = itemText(kEastEdit);
    texts.north = itemText(kNorthEdit);
    texts.grid = static_cast<GridChoice>(comboSelection(kGridChoice));
    texts.spacing = itemText(kSpacingEdit);
    texts.columns = itemText(kColumnsEdit);
    texts.rows = itemText(kRowsEdit);
    // The selection is used as an index unchecked, so the combo must always have one; OnInitDialog
    // makes the first.
    texts.resampling = kResamplingOrder[comboSelection(kResamplingChoice)];
    texts.fillVoids = isItemChecked(kFillVoidsCheckBox);
    texts.fillDistance = itemText(kFillDistanceEdit);
    texts.output = itemText(kOutputEdit);
    return texts;
}

void CConvertDlg::OnConvert()
{
    if (converting()) return;
    auto options = conversionOptionsFrom(fieldTexts());
    if (auto* refusal = std::get_if<FieldRefusal>(&options)) {
        showMessage(refusal->words);
        // The list has no text to select, so it only takes the focus; the other refusing controls
        // also get their text selected for retyping.
        if (refusal->controlId == kInputList) {
            focusItem(kInputList);
        } else {
            focusAndSelectItem(refusal->controlId);
        }
        return;
    }
    startConversion(std::get<dem::ConversionOptions>(std::move(options)));
}

void CConvertDlg::startConversion(dem::ConversionOptions options)
{
    // Both are reset before the thread exists, because it reads them. A stop left from the last
    // run would end this one at once, and -1 equals no bar step, so even a first report of 0 is
    // passed on.
    stopAsked_ = false;
    progressShown_ = -1;
    // The stop check asks for a signal's number; Cancel asks as Ctrl+C would.
    options.interruptingSignal = [this] { return stopAsked_ ? SIGINT : 0; };
    setLabelText(kSummaryLabel, "Converting...");
    setLabelText(kOpenItLabel, "");
    setPicture(kPreviewPicture, {});
    setProgress(kProgressBar, 0);
    // The options are captured by copy because the parameter is gone once this method returns,
    // while the thread runs on. The captured `this` stays valid because the destructor joins.
    worker_ = std::thread([this, options] {
        dem::ConversionResult result;
        services_.conversion.convert(
            options, [this](double fraction) { reportProgress(fraction); }, result);
        platform::Picture preview;
        // The preview is made here, on the worker, so that the window stays responsive; after a
        // failure it stays empty.
        if (result) preview = matrixPreview(options, result, kPreviewLongestSide);
        // Posted rather than called: conversionEnded joins this very thread, and a thread cannot
        // join itself. It is the worker's last act, so that join is short.
        postToDialog([this, options, result, preview] { conversionEnded(options, result, preview); });
    });
    // Must follow the assignment to worker_; before it, converting() would be false and the fields
    // would stay open.
    enableFields();
    focusItem(kCancelRunButton);
}

// On the conversion's thread: only a step the bar shows is passed on.
void CConvertDlg::reportProgress(double fractionDone)
{
    // Steps are thousandths, cut down to whole ones: 0.4567 and 0.4569 both give 456, so the
    // second finds 456 already stored and posts nothing. This keeps a conversion that reports
    // often from flooding the dialog's queue.
    int perMille = static_cast<int>(std::clamp(fractionDone, 0.0, 1.0) * 1000);
    if (progressShown_.exchange(perMille) == perMille) return;
    postToDialog([this, perMille] { setProgress(kProgressBar, perMille); });
}

void CConvertDlg::conversionEnded(const dem::ConversionOptions& options, const dem::ConversionResult& result,
                                  const platform::Picture& preview)
{
    // The join comes first because it turns converting() false; without it enableFields would keep
    // the options disabled and OnConvert would refuse to start again.
    worker_.join();
    enableFields();
    focusItem(kConvertButton);
    // Set by OnClose. The result is dropped unseen, even if the conversion finished before it
    // noticed the stop. The base's OnCancel closes the window directly.
    if (closeOnceStopped_) {
        TemplateDialog::OnCancel();
        return;
    }
    if (!result) {
        setProgress(kProgressBar, 0);
        setLabelText(kSummaryLabel, failureText(result.status));
        // An interrupted run is told in the label only, since a message box would merely repeat
        // what the user asked for.
        if (result.status.outcome != dem::ConversionOutcome::interrupted) showMessage(failureText(result.status));
        return;
    }
    setProgress(kProgressBar, 1000);
    std::string summary = dem::conversionSummary(options, result);
    for (const auto& warning : dem::conversionWarnings(options, result)) {
        summary += "warning: " + warning.subject + ": " + warning.message + "\n";
    }
    // Each warning ends in a line break, so the last one is cut to keep an empty line out of the
    // label.
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    setLabelText(kSummaryLabel, summary);
    setPicture(kPreviewPicture, preview);
    setLabelText(kOpenItLabel, "Open it in Terrafold with \"Read DEM Matrix\".");
}

// Stopping only raises the flag and returns. The window stays open and its fields disabled until
// conversionEnded arrives, so pressing again meanwhile changes nothing.
void CConvertDlg::OnCancel()
{
    if (converting()) {
        stopAsked_ = true;
        return;
    }
    TemplateDialog::OnCancel();
}

void CConvertDlg::OnClose()
{
    if (!converting()) {
        TemplateDialog::OnCancel();
        return;
    }
    if (!services_.questions.yesNo(nativeWindow(), platform::applicationName(),
                                   "A conversion is running. Stop it and close the window?")) {
        return;
    }
    closeOnceStopped_ = true;
    stopAsked_ = true;
}

void CConvertDlg::showMessage(const std::string& text)
{
    services_.messageBoxes.exclamation(nativeWindow(), platform::applicationName(), text);
}

}  // namespace terrafold::ui
