/*
 * Asks for one existing file through a modal QFileDialog that starts in the process's current
 * directory, and returns its path in UTF-8, or nothing when the user cancels.
 */
#include "ui/platform/qt/file_chooser.h"

#include <QDir>
#include <QFileDialog>

namespace terrafold::platform {

std::optional<std::string> QtFileChooser::chooseExistingFile(QWidget* owner, const OpenFileSettings& settings)
{
    QFileDialog dialog(owner, QString::fromStdString(settings.title), QDir::currentPath(),
                       QString::fromStdString(settings.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(settings.defaultSuffix));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first().toStdString();
}

FileChooser& systemFileChooser()
{
    // Built on the first call and shared by later ones, so the reference stays valid after the
    // function returns.
    static QtFileChooser chooser;
    return chooser;
}

}  // namespace terrafold::platform
