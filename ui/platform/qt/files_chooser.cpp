/*
 * Runs a modal QFileDialog, either to open several existing files or to name one to save. Both
 * methods take title, filters, suffix and proposed path through applySettings, and a cancelled
 * dialog comes back as an empty result.
 */
#include "ui/platform/qt/files_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace terrafold::platform {
namespace {

QStringList filterList(const FilesChooserSettings& settings)
{
    QStringList filters;
    for (const auto& filter : settings.filters) filters.append(QString::fromStdString(filter));
    return filters;
}

void applySettings(QFileDialog& dialog, const FilesChooserSettings& settings)
{
    dialog.setWindowTitle(QString::fromStdString(settings.title));
    dialog.setNameFilters(filterList(settings));
    dialog.setDefaultSuffix(QString::fromStdString(settings.defaultSuffix));
    // With no proposal, the name field is left as the dialog sets it up.
    if (!settings.proposedPath.empty()) dialog.selectFile(QString::fromStdString(settings.proposedPath));
}

}  // namespace

std::vector<std::string> QtFilesChooser::chooseExistingFiles(QWidget* owner, const FilesChooserSettings& settings)
{
    QFileDialog dialog(owner);
    // Comes before applySettings, because selecting an absolute proposed path moves the dialog to
    // that path's directory; in the other order this call would move it back.
    dialog.setDirectory(QDir::currentPath());
    applySettings(dialog, settings);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> chosen;
    for (const QString& path : dialog.selectedFiles()) chosen.push_back(path.toStdString());
    return chosen;
}

std::optional<std::string> QtFilesChooser::chooseFileToSave(QWidget* owner, const FilesChooserSettings& settings)
{
    QFileDialog dialog(owner);
    applySettings(dialog, settings);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace terrafold::platform
