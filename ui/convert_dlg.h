#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ui/convert_fields.h"
#include "ui/convert_services.h"
#include "ui/dialog_core/template_dialog.h"

namespace terrafold::ui {

// The convert window: input rasters in, a matrix out, through the same
// library call as terrafold-cli's convert. The conversion runs on a thread
// of its own while the window shows its progress; Cancel or Escape stops it
// through the conversion's stop check, which leaves any earlier matrix as
// it was.
class CConvertDlg : public TemplateDialog {
public:
    explicit CConvertDlg(ConvertServices services, TemplateDialog* owner = nullptr);
    ~CConvertDlg() override;

    bool converting() const { return worker_.joinable(); }
    // The inputs in the list, as the conversion is given them.
    const std::vector<std::string>& inputs() const { return inputs_; }

protected:
    bool OnInitDialog() override;
    // Escape and Cancel: stop a conversion, or close when none runs.
    void OnCancel() override;
    // The close box: a conversion is stopped only once the user agrees.
    void OnClose() override;

private:
    void connectMessageMap();
    void OnAddInputs();
    void OnRemoveInputs();
    void OnSaveAs();
    void OnConvert();

    void addInput(const std::string& path);
    void showCoverage();
    void enableFields();
    ConvertFieldTexts fieldTexts() const;
    void startConversion(dem::ConversionOptions options);
    void reportProgress(double fractionDone);
    void conversionEnded(const dem::ConversionOptions& options, const dem::ConversionResult& result,
                         const platform::Picture& preview);
    void showMessage(const std::string& text);

    ConvertServices services_;
    std::vector<std::string> inputs_;
    std::vector<std::string> coverageLines_;
    std::thread worker_;
    std::atomic<bool> stopAsked_ = false;
    std::atomic<int> progressShown_ = -1;
    bool closeOnceStopped_ = false;
};

}  // namespace terrafold::ui
